#pragma once

#include <QByteArray>
#include <QString>

// Enciphers the passwords and connection fields that the program stores: AES-128-CBC with a zero IV and
// PKCS #7 padding over the text's UTF-16LE bytes, the key being the first 16 bytes of SHA-256 of the pass
// phrase's UTF-16LE bytes, stored as Base64. The fixed IV makes equal texts give equal ciphertexts, which the
// stored form requires.
class StoredSecrets
{
public:
    StoredSecrets() = delete;

    // Both raise CipherError on an empty pass phrase and on any failing cipher step.
    static QString EncryptString(const QString &text, const QString &passPhrase);
    static QString DecryptString(const QString &text, const QString &passPhrase);

    // With StoredValuePassPhrase; every failure gives empty text.
    static QString EncryptValue(const QString &text);
    // With StoredValuePassPhrase, for values that must not be stored empty by mistake: raises CipherError, or
    // the error of the key file, when the value cannot be enciphered.
    static QString EncryptStoredValue(const QString &text);
    static QString DecryptValue(const QString &text);

    static QString BytesToBase64(const QByteArray &bytes);
    // Raises CipherError for text that is not standard Base64.
    static QByteArray Base64ToBytes(const QString &text);

    // TEVRANDI_SECRET when set, else the setting "StoredValuePassPhrase" of the per-user key file, which is
    // created with a random phrase on first use.
    static QString StoredValuePassPhrase();
    // $XDG_CONFIG_HOME/tevrandi/secret.key
    static QString KeyFilePath();
};
