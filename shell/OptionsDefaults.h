#pragma once

// The ordinary settings of the Options dialog with their stored form and default. The table is the
// contract between the dialog and every reader: it is primed into the settings store's cache at start-up,
// so each reader sees the dialog's default until the user saves another value.

#include <QList>
#include <QString>

class OptionsDefaults
{
public:
    OptionsDefaults() = delete;

    // Boolean: "TRUE"/"FALSE"; Index: position in a fixed list (-1 none chosen); Text; Integer.
    enum class Kind { Boolean, Index, Text, Integer };

    struct Setting
    {
        QString page;
        QString key;
        Kind kind;
        QString defaultText;  // Text settings
        qint32 defaultNumber; // Boolean (0/1), Index and Integer settings
    };

    static const QList<Setting> &table();
    static const Setting *find(const QString &key);

    // Reads every setting of the table with its default, so the store caches the default until a save.
    static void PrimeDefaults();

    static QString DefaultCopyText();
    static QString DefaultComText();
    static QString DefaultSearch();
};
