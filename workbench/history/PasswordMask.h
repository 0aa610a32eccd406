#pragma once

#include <QString>
#include <QStringList>

// Hides passwords before a statement is recorded or shown: the literal after IDENTIFIED BY (AS, USING), a quoted
// literal after PASSWORD or an option ending in _PASSWORD (MASTER_PASSWORD = '...'; also SET PASSWORD FOR account =
// ..., N'...' and introducers), the old one after REPLACE, and the value of a connection-string attribute PWD= or
// PASSWORD= anywhere, inside literals too, become "***". Literals are read with the shared lexer, so every quoting
// form of the engines counts, and comments may stand between.
class PasswordMask
{
public:
    PasswordMask() = delete;

    // secrets receives the hidden literals without their quotes, so texts that echo them can be masked too.
    static QString maskStatement(const QString &statement, QStringList *secrets = nullptr);
    // Masks text by the statement rules, then replaces each secret of three or more characters in it by "***".
    static QString maskSecrets(const QString &text, const QStringList &secrets);
    // Makes the error box mask what it shows by the same rules.
    static void install();
};
