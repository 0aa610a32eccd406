#pragma once

#include <QString>
#include <QStringList>

// Hides passwords before a statement is recorded: the literal after IDENTIFIED BY (AS, USING), a quoted literal
// after PASSWORD (also SET PASSWORD FOR account = ...), and the old one after REPLACE become "***". Literals are
// read with the shared lexer, so every quoting form of the engines counts, and comments may stand between.
class PasswordMask
{
public:
    PasswordMask() = delete;

    // secrets receives the hidden literals without their quotes, so texts that echo them can be masked too.
    static QString maskStatement(const QString &statement, QStringList *secrets = nullptr);
    // Replaces each secret of three or more characters in text by "***".
    static QString maskSecrets(const QString &text, const QStringList &secrets);
};
