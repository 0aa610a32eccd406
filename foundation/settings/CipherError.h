#pragma once

#include <QString>

#include <stdexcept>

// A stored secret that could not be enciphered or deciphered. The message never holds the secret.
class CipherError : public std::runtime_error
{
public:
    explicit CipherError(const QString &reason);
};
