#include "shell/SavedTabs.h"

#include "foundation/text/TextFiles.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/RegistryStore.h"
#include "shell/FormFactory.h"
#include "shell/services/IDialogs.h"

#include <QSet>
#include <QTabWidget>

#include <optional>
#include <utility>

namespace {

QList<SavedTabs::Entry> &kept()
{
    static QList<SavedTabs::Entry> entries;
    return entries;
}

// The saved tabs could not be read at start: they are still stored, and must not be written over.
bool &unread()
{
    static bool value = false;
    return value;
}

// The saved entries, and whether the store could be read for them (a missing store reads as holding none).
std::pair<QList<SavedTabs::Entry>, bool> readStored()
{
    const quint64 failures = RegistryStore::readFailureCount();
    QList<SavedTabs::Entry> entries = SavedTabs::readEntries();
    return {std::move(entries), RegistryStore::readFailureCount() == failures};
}

QString kindValueOf(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::SqlEditor:
        return SavedTabs::SqlValue;
    case DocumentKind::Table:
        return SavedTabs::TableValue;
    case DocumentKind::Description:
        return SavedTabs::DescriptionValue;
    case DocumentKind::Chart:
        return SavedTabs::ChartValue;
    default:
        return QString();
    }
}

SavedTabs::Entry entryOf(const IDocumentForm &document)
{
    SavedTabs::Entry entry;
    entry.kindValue = kindValueOf(document.kind());
    if (entry.kindValue.isEmpty())
        return entry;
    entry.text = document.text();
    entry.note = document.note();
    if (document.kind() == DocumentKind::SqlEditor || document.kind() == DocumentKind::Table)
        entry.connection = document.connectionName();
    if (document.kind() == DocumentKind::SqlEditor)
        entry.fileName = document.fileName();
    // Chart tabs never carry a note.
    if (document.kind() == DocumentKind::Chart)
        entry.note.clear();
    return entry;
}

void writeEntry(Registry &registry, int position, const SavedTabs::Entry &entry)
{
    const QString i = QString::number(position);
    registry.writeString(entry.kindValue + i, entry.text);
    if (entry.kindValue == SavedTabs::SqlValue || entry.kindValue == SavedTabs::TableValue)
        registry.writeString(SavedTabs::ConnectionValue + i, entry.connection);
    registry.writeString(SavedTabs::NoteValue + i, entry.note);
    if (entry.kindValue == SavedTabs::SqlValue)
        registry.writeString(SavedTabs::FileNameValue + i, entry.fileName);
}

QString readText(const Registry &registry, const QString &name)
{
    try {
        return registry.readString(name);
    } catch (const RegistryError &) {
        // A value of another type is treated as missing, as a damaged entry should not stop the start.
        return QString();
    }
}

qint32 readCount(const Registry &registry)
{
    try {
        return registry.valueExists(SavedTabs::CountValue) ? registry.readInteger(SavedTabs::CountValue) : 0;
    } catch (const RegistryError &) {
        return 0;
    }
}

const QStringList &kindValues()
{
    // The order in which a position's kinds are tried.
    static const QStringList values{SavedTabs::SqlValue, SavedTabs::ChartValue, SavedTabs::TableValue,
                                    SavedTabs::DescriptionValue};
    return values;
}

QString kindCaption(const QString &kindValue)
{
    if (kindValue == SavedTabs::SqlValue)
        return QStringLiteral("SQL editor");
    if (kindValue == SavedTabs::ChartValue)
        return QStringLiteral("chart");
    if (kindValue == SavedTabs::TableValue)
        return QStringLiteral("table");
    return QStringLiteral("description");
}

void recreate(const SavedTabs::Entry &entry)
{
    if (entry.kindValue == SavedTabs::SqlValue)
        FormFactory::RestoreSQLForm(entry.text, entry.connection, entry.note, entry.fileName);
    else if (entry.kindValue == SavedTabs::ChartValue)
        FormFactory::CreateNewBIForm(entry.text, entry.connection, entry.note, entry.fileName);
    else if (entry.kindValue == SavedTabs::TableValue)
        FormFactory::CreateNewTableForm(entry.text, entry.connection, entry.note);
    else
        FormFactory::CreateDescFormNote(entry.text, entry.note);
}

} // namespace

bool SavedTabs::save(QTabWidget *tabs)
{
    if (!tabs)
        return true;
    if (unread()) {
        auto [entries, readable] = readStored();
        if (!readable)
            return false;
        // The tabs of the last run that were never opened follow this run's.
        kept().append(entries);
        unread() = false;
    }
    RegistryBatch batch;
    Registry registry;
    registry.deleteKey(FormFactory::FaultKey);
    if (!registry.openKey(FormFactory::FaultKey, true))
        throw RegistryError(QStringLiteral("The saved tabs cannot be written to %1").arg(FormFactory::FaultKey));

    QList<const IDocumentForm *> documents;
    for (int i = 0; i < tabs->count(); ++i) {
        if (const IDocumentForm *document = FormFactory::documentAt(tabs, i))
            documents.append(document);
    }
    const int positions = int(documents.size() + kept().size());
    registry.writeInteger(CountValue, tabs->count() == 0 && kept().isEmpty() ? -1 : positions);

    int position = 0;
    for (const IDocumentForm *document : documents) {
        // Kinds that are not saved still take their position.
        const Entry entry = entryOf(*document);
        if (!entry.kindValue.isEmpty())
            writeEntry(registry, position, entry);
        ++position;
    }
    for (const Entry &entry : kept())
        writeEntry(registry, position++, entry);
    batch.commit();
    return true;
}

QList<SavedTabs::Entry> SavedTabs::readEntries()
{
    QList<Entry> entries;
    // One transaction for all the reads: fifty tabs are hundreds of values.
    std::optional<RegistryBatch> batch;
    try {
        batch.emplace();
    } catch (const RegistryError &) {
        // A store that cannot be written is still read, value by value.
    }
    Registry registry;
    if (!registry.openKeyReadOnly(FormFactory::FaultKey))
        return entries;
    const qint32 count = readCount(registry);
    // Value names compare without regard to case, as the registry's do.
    QSet<QString> names;
    for (const QString &name : registry.valueNames())
        names.insert(name.toCaseFolded());
    for (qint32 position = 0; position < count; ++position) {
        const QString i = QString::number(position);
        for (const QString &kindValue : kindValues()) {
            if (!names.contains((kindValue + i).toCaseFolded()))
                continue;
            Entry entry;
            entry.kindValue = kindValue;
            entry.text = readText(registry, kindValue + i);
            entry.note = readText(registry, NoteValue + i);
            entry.connection = readText(registry, ConnectionValue + i);
            entry.fileName = readText(registry, FileNameValue + i);
            entries.append(entry);
        }
    }
    return entries;
}

QStringList SavedTabs::load()
{
    QStringList failures;
    int number = 0;
    const auto [entries, readable] = readStored();
    if (!readable) {
        unread() = true;
        Registry::reportUnreadable(RegistryStore::lastReadFailure());
    }
    for (const Entry &entry : entries) {
        ++number;
        const qsizetype before = FormFactory::documents().size();
        try {
            recreate(entry);
        } catch (const std::exception &e) {
            failures.append(QStringLiteral("Tab %1 (%2): %3")
                                .arg(number)
                                .arg(kindCaption(entry.kindValue), QString::fromUtf8(e.what())));
            // A tab that stayed open (a table window that could not open its table) is saved with the strip.
            if (FormFactory::documents().size() == before)
                kept().append(entry);
        }
    }
    if (!failures.isEmpty()) {
        const QString message = QStringLiteral("Some saved tabs could not be opened; they are kept for the next "
                                               "start.\r\n") +
                                failures.join(TextFiles::LineEnd);
        dialogs().reportError(message, QString());
    }
    return failures;
}

void SavedTabs::deleteKey()
{
    try {
        Registry().deleteKey(FormFactory::FaultKey);
    } catch (const std::exception &) {
        // Clearing the saved tabs is best effort: a store that cannot be written keeps the old ones.
    }
}

QList<SavedTabs::Entry> SavedTabs::keptEntries()
{
    return kept();
}

void SavedTabs::forgetKeptEntries()
{
    kept().clear();
    unread() = false;
}
