/*
 * Keeps the Messages table as a flat two-column Qt table model of (key, text) pairs, with a
 * case-folded hash from each key to its first row kept beside the list. The constructor and
 * setRows fill the list and then rebuild the hash. setText and setData change only texts, so the
 * hash stays valid without a rebuild. Views read both columns through data and may edit only the
 * text column, while findKey serves lookups by key without regard to case. Keys can repeat, and a
 * lookup then always lands on the earliest such row.
 */
#include "foundation/text/MessagesTable.h"

// The rows are set in the initializer list, so the hash built below sees all of them. No reset is
// announced, since no view can be attached to an object still under construction.
MessagesTable::MessagesTable(QObject *parent)
    : QAbstractTableModel(parent)
    , m_rows(defaultRows())
{
    // Without this call findKey would answer -1 for every key until the first setRows.
    rebuildIndex();
}

// Each pair is (key, text): the key is the wording code looks up, the text what is shown. They
// mostly match but can differ, as "Enter filename" shows "Enter file name" and " New " shows "
// New". Some keys appear more than once, such as "Enter name", "Information" and "Complete.";
// findKey reaches only the first of each, and the later copies stay as ordinary rows that views
// still list.
QList<std::pair<QString, QString>> MessagesTable::defaultRows()
{
    // Returned by value, so each call builds a fresh list and the caller owns its copy.
    return {
        {QStringLiteral("Close"), QStringLiteral("Close")},
        {QStringLiteral("Enter type name"), QStringLiteral("Enter type name")},
        {QStringLiteral("Drop type"), QStringLiteral("Drop type")},
        {QStringLiteral("Enter schema name"), QStringLiteral("Enter schema name")},
        {QStringLiteral("Drop schema"), QStringLiteral("Drop schema")},
        {QStringLiteral("Set tab name"), QStringLiteral("Set tab name")},
        {QStringLiteral("New tab name :"), QStringLiteral("New tab name :")},
        {QStringLiteral(" Size :"), QStringLiteral(" Size :")},
        {QStringLiteral("No update is available!"), QStringLiteral("No update is available!")},
        {QStringLiteral("An error occurred while checking for updates! Check connection."),
         QStringLiteral("An error occurred while checking for updates! Check connection.")},
        {QStringLiteral("Enter filename"), QStringLiteral("Enter file name")},
        {QStringLiteral("Example : Sample"), QStringLiteral("Example : Sample")},
        {QStringLiteral("Rename connection"), QStringLiteral("Rename connection")},
        {QStringLiteral("Connection is exists"), QStringLiteral("Connection is exists!")},
        {QStringLiteral("Database connection error."), QStringLiteral("Database connection error.")},
        {QStringLiteral("Enter template name"), QStringLiteral("Enter template name")},
        {QStringLiteral("Delete selected connection?"), QStringLiteral("Delete selected connection?")},
        {QStringLiteral("Duplicate"), QStringLiteral("Duplicate")},
        {QStringLiteral("Enter name to duplicate"), QStringLiteral("Enter name to duplicate")},
        {QStringLiteral("EMPTY"), QStringLiteral("EMPTY")},
        {QStringLiteral("Description : "), QStringLiteral("Description :")},
        {QStringLiteral("Connection : "), QStringLiteral("Connection :")},
        {QStringLiteral("Group : "), QStringLiteral("Group :")},
        {QStringLiteral("Selected :"), QStringLiteral("Selected :")},
        {QStringLiteral("Enter new name"), QStringLiteral("Enter new name")},
        {QStringLiteral("Rename"), QStringLiteral("Rename")},
        {QStringLiteral("Success!"), QStringLiteral("Success!")},
        {QStringLiteral("Provider is not selected!"), QStringLiteral("Provider is not selected!")},
        {QStringLiteral("Enter filter string. Example: Access"),
         QStringLiteral("Enter filter string. Example: Access")},
        {QStringLiteral("Set provider filter"), QStringLiteral("Set provider filter")},
        {QStringLiteral("Password mismatch!"), QStringLiteral("Password mismatch!")},
        {QStringLiteral("Tables"), QStringLiteral("Tables")},
        {QStringLiteral("Count"), QStringLiteral("Count :")},
        {QStringLiteral(" Records :"), QStringLiteral(" Records :")},
        {QStringLiteral(" Fields :"), QStringLiteral(" Fields :")},
        {QStringLiteral(" Fields list :"), QStringLiteral(" Fields list :")},
        {QStringLiteral("Information"), QStringLiteral("Information")},
        {QStringLiteral(" Search complete."), QStringLiteral(" Search complete.")},
        {QStringLiteral("Search in "), QStringLiteral("Search in")},
        {QStringLiteral("Enter value"), QStringLiteral("Enter value")},
        {QStringLiteral("Value"), QStringLiteral("Value")},
        {QStringLiteral("Enter name"), QStringLiteral("Enter name")},
        {QStringLiteral("New Param"), QStringLiteral("New Param")},
        {QStringLiteral("Enter text to find"), QStringLiteral("Enter text to find")},
        {QStringLiteral("Find in table"), QStringLiteral("Find in table")},
        {QStringLiteral("Table is too big! Open?"), QStringLiteral("Table is too big! Open?")},
        {QStringLiteral("Clear history?"), QStringLiteral("Clear history?")},
        {QStringLiteral("Set symbol to delete"), QStringLiteral("Set symbol to delete")},
        {QStringLiteral("Enter symbol"), QStringLiteral("Enter symbol")},
        {QStringLiteral(" New "), QStringLiteral(" New")},
        {QStringLiteral("Unknown report"), QStringLiteral("Unknown report")},
        {QStringLiteral("Enter report file name"), QStringLiteral("Enter report file name")},
        {QStringLiteral("Error"), QStringLiteral("Error")},
        {QStringLiteral("Noname"), QStringLiteral("Noname")},
        {QStringLiteral("Send message failed ! Code : "), QStringLiteral("Send message failed ! Code :")},
        {QStringLiteral("This is \"DELETE\", \"DROP\" or \"ALTER\" command! Execute?"),
         QStringLiteral("This is \"DELETE\", \"DROP\" or \"ALTER\" command! Execute?")},
        {QStringLiteral("Version : "), QStringLiteral("Version :")},
        {QStringLiteral("x64 edition"), QStringLiteral("x64 edition")},
        {QStringLiteral("x86 edition"), QStringLiteral("x86 edition")},
        {QStringLiteral("Are you sure create new table?"), QStringLiteral("Are you sure create new table?")},
        {QStringLiteral("Confirm"), QStringLiteral("Confirm")},
        {QStringLiteral("Find in tree"), QStringLiteral("Find in tree")},
        {QStringLiteral("Enter text to find"), QStringLiteral("Enter text to find")},
        {QStringLiteral("New item"), QStringLiteral("New item")},
        {QStringLiteral("Enter name"), QStringLiteral("Enter name")},
        {QStringLiteral("Clear all?"), QStringLiteral("Clear all?")},
        {QStringLiteral("Add template"), QStringLiteral("Add template")},
        {QStringLiteral("Enter file name:"), QStringLiteral("Enter file name:")},
        {QStringLiteral("Snapshot "), QStringLiteral("Snapshot")},
        {QStringLiteral(" created!"), QStringLiteral(" created!")},
        {QStringLiteral("Delete selected?"), QStringLiteral("Delete selected?")},
        {QStringLiteral("Enter a comment string"), QStringLiteral("Enter a comment string")},
        {QStringLiteral("Example : SQL query"), QStringLiteral("Example : SQL query")},
        {QStringLiteral("Custom command"), QStringLiteral("Custom command")},
        {QStringLiteral("Enter a command:"), QStringLiteral("Enter a command:")},
        {QStringLiteral("Clear chart?"), QStringLiteral("Clear chart?")},
        {QStringLiteral("Delete selected chart?"), QStringLiteral("Delete selected chart?")},
        {QStringLiteral(" Windows count : "), QStringLiteral(" Windows count :")},
        {QStringLiteral("Exception "), QStringLiteral("Exception")},
        {QStringLiteral("Report"), QStringLiteral("Report")},
        {QStringLiteral("Success. Error code : "), QStringLiteral("Success. Error code :")},
        {QStringLiteral(" Blob size : "), QStringLiteral(" Blob size :")},
        {QStringLiteral("Fields information is empty !"), QStringLiteral("Fields information is empty !")},
        {QStringLiteral("Generate sql script :"), QStringLiteral("Generate sql script :")},
        {QStringLiteral("Complete."), QStringLiteral("Complete.")},
        {QStringLiteral("Error!"), QStringLiteral("Error!")},
        {QStringLiteral("Error."), QStringLiteral("Error.")},
        {QStringLiteral("Fields is empty !"), QStringLiteral("Fields is empty !")},
        {QStringLiteral("Sql script is generated. Count :"), QStringLiteral("Sql script is generated. Count :")},
        {QStringLiteral("Complete."), QStringLiteral("Complete.")},
        {QStringLiteral("info"), QStringLiteral("info")},
        {QStringLiteral("All supported"), QStringLiteral("All supported")},
        {QStringLiteral("All files"), QStringLiteral("All files")},
        {QStringLiteral("Add param "), QStringLiteral("Add param")},
        {QStringLiteral(" Name : "), QStringLiteral(" Name :")},
        {QStringLiteral(" Value : "), QStringLiteral(" Value :")},
        {QStringLiteral("Information"), QStringLiteral("Information")},
        {QStringLiteral("Create table"), QStringLiteral("Create table")},
        {QStringLiteral("Create"), QStringLiteral("Create")},
        {QStringLiteral("Alter table"), QStringLiteral("Alter table")},
        {QStringLiteral("Alter"), QStringLiteral("Alter")},
        {QStringLiteral("Choose version control :"), QStringLiteral("Choose version control :")},
        {QStringLiteral("Portable"), QStringLiteral("Portable")},
        {QStringLiteral("Path :"), QStringLiteral("Path :")},
        {QStringLiteral("Status :"), QStringLiteral("Status :")},
        {QStringLiteral("Active"), QStringLiteral("Active")},
        {QStringLiteral("Deactive"), QStringLiteral("Deactive")},
        {QStringLiteral("Save to"), QStringLiteral("Save to")},
    };
}

// Replaces all rows at once; passing defaultRows() brings back the built-in texts.
void MessagesTable::setRows(const QList<std::pair<QString, QString>> &rows)
{
    // The reset brackets both the list swap and the index rebuild. Attached views drop every
    // cached index and row count before the list changes, and re-read only once the hash matches
    // the new rows.
    beginResetModel();
    m_rows = rows;
    // Needed here because row numbers taken from the old list would otherwise point at wrong or
    // missing rows.
    rebuildIndex();
    endResetModel();
}

// row must lie in 0..rowCount()-1. Only the text changes, so m_firstRow still holds and is not
// rebuilt.
void MessagesTable::setText(int row, const QString &text)
{
    m_rows[row].second = text;
    // Only the text cell of that row is reported as changed, so views repaint that one cell.
    const QModelIndex changed = index(row, TextColumn);
    emit dataChanged(changed, changed);
}

// Looks up the case-folded key, so "close", "CLOSE" and "Close" all give row 0 of the default
// rows. A key with no row gives -1.
int MessagesTable::findKey(const QString &key) const
{
    return m_firstRow.value(key.toCaseFolded(), -1);
}

// The table is flat: a valid parent asks for the children of a cell, and a cell never has any.
int MessagesTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

// Same rule as rowCount; ColumnCount is 2, the key and the text.
int MessagesTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Display and edit roles give the same string, so an editor opens on the current text. Every other
// role gives an empty QVariant.
QVariant MessagesTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const auto &row = m_rows.at(index.row());
    // Any column other than KeyColumn reads as the text.
    return index.column() == KeyColumn ? row.first : row.second;
}

// Accepts only edit-role writes to the text column. Writes to the key column are refused, so keys,
// and with them m_firstRow, never change through a view. The value is stored in its string form.
bool MessagesTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != TextColumn || role != Qt::EditRole)
        return false;
    setText(index.row(), value.toString());
    return true;
}

// Keeps the base flags and adds editability to the text column only, matching what setData
// accepts.
Qt::ItemFlags MessagesTable::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == TextColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

// Maps each case-folded key to the lowest row holding it. Rows are visited in order and a key
// already present is skipped, so for "Information", which appears twice, the earlier row stays.
void MessagesTable::rebuildIndex()
{
    m_firstRow.clear();
    for (int i = 0; i < m_rows.size(); ++i) {
        // The folding here and in findKey must match; folding only one side would make lookups
        // miss.
        const QString folded = m_rows.at(i).first.toCaseFolded();
        if (!m_firstRow.contains(folded))
            m_firstRow.insert(folded, i);
    }
}
