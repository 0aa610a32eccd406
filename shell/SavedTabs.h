#pragma once

// The document tabs of the main window's strip kept in the user's registry under "SAVE\QEL\Fault", so that
// the next start finds the work of this run again. The key is always the registry's, also in portable mode.

#include <QList>
#include <QString>
#include <QStringList>

class QTabWidget;

class SavedTabs
{
public:
    SavedTabs() = delete;

    // One value name per entry, each written and read with this spelling.
    static inline const QString CountValue = QStringLiteral("Count");
    static inline const QString SqlValue = QStringLiteral("SQL");
    static inline const QString ConnectionValue = QStringLiteral("CS");
    static inline const QString NoteValue = QStringLiteral("NOTE");
    static inline const QString FileNameValue = QStringLiteral("FILENAME");
    static inline const QString TableValue = QStringLiteral("TABLE");
    static inline const QString DescriptionValue = QStringLiteral("Desc");
    static inline const QString ChartValue = QStringLiteral("CHART");

    // A saved tab: kindValue is one of SqlValue, TableValue, DescriptionValue, ChartValue.
    struct Entry
    {
        QString kindValue;
        QString text;
        QString connection;
        QString note;
        QString fileName;

        bool operator==(const Entry &) const = default;
    };

    // Replaces the saved state by the documents of tabs in one transaction: when anything fails the old
    // state stays whole. Entries that could not be re-created at start are written after the documents.
    // While the saved tabs could not be read at start, nothing is written over them: false. Once they read, they
    // are written after the documents.
    static bool save(QTabWidget *tabs);
    // Re-creates every saved tab it can. Tabs that fail are reported together at the end, and their
    // entries are kept for the next save. Returns the failure lines (also reported). A store that cannot be
    // read is reported once.
    static QStringList load();
    static void deleteKey();

    // What the key holds now, in position order (positions without an entry are left out).
    static QList<Entry> readEntries();
    // Entries that failed at load and no tab holds; save() writes them again.
    static QList<Entry> keptEntries();
    // Forgets them, and that the saved tabs could not be read.
    static void forgetKeptEntries();
};
