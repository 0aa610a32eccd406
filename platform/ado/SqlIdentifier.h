#pragma once

#include <QString>
#include <QStringList>

// Quoting of names for generated SQL: a qualified name is split into owner and name, and each part is
// quoted with the driver's identifier quote, inner quotes doubled, when it needs it.
class SqlIdentifier
{
public:
    // How the server folds unquoted names (SQL_IDENTIFIER_CASE).
    enum class Folding { Upper, Lower, None };

    struct Part
    {
        QString text;
        bool quoted = false;
    };

    // Splits at dots outside quotes; quotes are taken off the parts and remembered.
    static QList<Part> split(const QString &qualifiedName, const QString &quote);
    // True when a part would not be read back as written without quotes.
    static bool needsQuotes(const QString &part, Folding folding);
    // The qualified name with every part quoted where it needs it or was quoted already. A quote of " "
    // (the driver has none) leaves the name as it is.
    static QString quote(const QString &qualifiedName, const QString &quote, Folding folding);
    // One raw name part (as the catalogue gives it), quoted where it needs it.
    static QString quotePart(const QString &part, const QString &quote, Folding folding);
};
