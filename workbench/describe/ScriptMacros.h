#pragma once

// The script macros of template texts (%version%, %author%, %table% ...). Values are written so that they
// stay what they are in the SQL around them: a name from the catalogue is quoted as an identifier in code,
// and any value inside a string literal, a quoted name or a comment cannot close it.

#include "connections/SqlNames.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class ScriptMacros
{
public:
    ScriptMacros() = delete;

    // What the macros stand for at one moment.
    struct Values
    {
        QString version;
        QString app;
        QString author;
        QDateTime now;
        // The table and the tablespace selected in the connection tree, each as owner (may be empty) and name.
        QString tableOwner;
        QString tableName;
        QString tablespaceOwner;
        QString tablespaceName;
        QString database;
        QString provider;
    };

    // The SQL rules of the connection the text is meant for.
    using SqlRules = SqlNames;

    // The macros in the order they are replaced.
    static const QStringList &macroNames();

    // The text with every macro replaced, in macroNames() order; text a replacement inserted is not searched
    // again, and anything else, other "%" signs included, stays.
    static QString expand(const QString &text, const Values &values, const SqlRules &rules);
    // The date and time texts of %date%, %time% and %datetime%: the system's short date and long time formats.
    static QString dateText(const QDateTime &when);
    static QString timeText(const QDateTime &when);

    // The values of now: the program's version and title, the "Author" setting, the tree's selection and
    // the connection names of the document strip.
    static Values currentValues();
    // The rules of the connection pane's connection while it is open, else the standard ones.
    static SqlRules currentRules();

    // expand() over the values and rules of now.
    static QString PrepareScript(const QString &text);
};
