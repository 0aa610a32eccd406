/*
 * Gathers completion candidates from files in the data folder, from elements that other windows
 * add, and from two optional callbacks. installShipped puts the bundled word list into the data
 * folder only when none is there. InitForm then reads that list sorted and clears the elements.
 * LoadTemplate keeps candidates whose text begins with the filter, letter case aside, and appends
 * them by source: template words, column elements, other elements, snippet names, modules, then
 * pane tables. modules() rereads "Modules.lst" on each call, and LoadFromFile uses it to find a
 * module's file in the data folder.
 */
#include "workbench/completion/CompletionList.h"

#include "foundation/settings/DataDir.h"
#include "foundation/settings/DataEntry.h"
#include "foundation/text/TextFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

QString dataFile(const QString &entry)
{
    return DataDir::FindEntry(DataDir::GetDataDir(), entry);
}

} // namespace

void CompletionList::installShipped()
{
    // Registers the "words" resource so that ":/words/Template.lst" can be read.
    Q_INIT_RESOURCE(words);
    const QString folder = DataDir::GetDataDir();
    // An existing list is never overwritten; if the data folder cannot be created, nothing is
    // copied.
    if (QFileInfo::exists(dataFile(DataEntry::TemplateList)) || !DataDir::ForceFolder(folder))
        return;
    const QString destination = DataDir::AddTrailingBackslash(folder) + DataEntry::TemplateList;
    // Without the list completion still offers keywords, tables and the script's words.
    if (QFile::copy(QStringLiteral(":/words/Template.lst"), destination))
        QFile::setPermissions(destination, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void CompletionList::InitForm()
{
    TemplatesList = readTemplateWords(dataFile(DataEntry::TemplateList));
    // Elements added before this call are lost, so windows must add theirs afterwards.
    m_elements.clear();
}

QStringList CompletionList::readTemplateWords(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return {};
    QStringList words = TextFiles::readLines(fileName);
    // A blank line would be a blank candidate.
    words.removeIf([](const QString &word) { return word.trimmed().isEmpty(); });
    // For "select", "Alter" and "DELETE" the order is "Alter", "DELETE", "select"; the sort is
    // stable, so "abc" and "ABC" stay in file order.
    std::stable_sort(words.begin(), words.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return words;
}

void CompletionList::AddElement(const QString &caption, const QString &subItem, int image)
{
    m_elements.append({caption, subItem, image, QString()});
}

void CompletionList::DeleteElement(int image)
{
    // Removes every element with that image, so a window can replace its group by deleting it and
    // then adding the new elements.
    m_elements.removeIf([image](const CompletionItem &item) { return item.image == image; });
}

bool CompletionList::matches(const QString &text, const QString &filter)
{
    // Full case folding: the editor upper-cases the typed text beyond ASCII.
    return filter.isEmpty() || text.startsWith(filter, Qt::CaseInsensitive);
}

QList<CompletionItem> CompletionList::LoadTemplate(const QString &filter) const
{
    QList<CompletionItem> rows;
    for (const QString &word : TemplatesList) {
        if (matches(word, filter))
            rows.append({word, QString(), CompletionImage::TemplateWord, QString()});
    }
    // The first pass takes the table columns (image 163) and the second takes all other elements,
    // each in the order they were added.
    for (const bool columns : {true, false}) {
        for (const CompletionItem &element : m_elements) {
            if ((element.image == CompletionImage::TableColumn) == columns && matches(element.caption, filter))
                rows.append(element);
        }
    }
    // An unset callback contributes no rows.
    if (m_sources.snippetNames) {
        for (const QString &name : m_sources.snippetNames()) {
            if (matches(name, filter))
                rows.append({name, QStringLiteral("Template"), CompletionImage::Snippet, QString()});
        }
    }
    for (const Module &module : modules()) {
        // A line without a colon has an empty name, so it is never offered.
        if (!module.name.isEmpty() && matches(module.name, filter))
            rows.append({module.name, QStringLiteral("Module"), CompletionImage::Module, QString()});
    }
    // Without a connection set, no tables are offered.
    if (m_sources.paneTables && !m_connection.isEmpty()) {
        for (const QString &table : m_sources.paneTables(m_connection)) {
            if (matches(table, filter))
                rows.append({table, QString(), CompletionImage::Table, QString()});
        }
    }
    return rows;
}

QStringList CompletionList::tablesOfTree(const QTreeWidget &tree, const QString &connection)
{
    // The iterator takes a non-const tree; the nodes are only read.
    QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(&tree));
    // Finds the top-level node whose text equals the connection name exactly.
    while (*it && !((*it)->parent() == nullptr && (*it)->text(0) == connection))
        ++it;
    if (!*it)
        return {};
    // The search for the "Tables" group continues in tree order from the node after the
    // connection.
    ++it;
    while (*it && !(*it)->text(0).contains(QLatin1String("Tables")))
        ++it;
    if (!*it)
        return {};
    QStringList tables;
    const QTreeWidgetItem *group = *it;
    for (int i = 0; i < group->childCount(); ++i) {
        const QString text = group->child(i)->text(0);
        const qsizetype dot = text.indexOf(u'.');
        // "dbo.Orders" gives "Orders", "a.b.c" gives "b.c", and a text without a dot is kept
        // whole.
        tables.append(dot < 0 ? text : text.mid(dot + 1));
    }
    return tables;
}

QList<CompletionList::Module> CompletionList::modules()
{
    const QString fileName = dataFile(DataEntry::ModuleList);
    if (!QFileInfo::exists(fileName))
        return {};
    QList<Module> list;
    for (const QString &line : TextFiles::readLines(fileName)) {
        // "Reports:rep.sql" gives name "Reports" and file "rep.sql"; the split is at the first
        // colon, so "a:b:c" gives "a" and "b:c".
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            list.append({QString(), line});
        else
            list.append({line.left(colon), line.mid(colon + 1)});
    }
    return list;
}

QString CompletionList::LoadFromFile(const QString &caption)
{
    for (const Module &module : modules()) {
        const QString file = DataDir::AddTrailingBackslash(DataDir::GetDataDir()) + module.fileName;
        // A module of that name whose file is missing is skipped, so a later line with the same
        // name can still match.
        if (module.name == caption && QFileInfo(file).isFile())
            return TextFiles::ReadTextFile(file);
    }
    return QString();
}
