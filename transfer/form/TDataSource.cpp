/*
 * Holds the edit state of one form over an ADO table. Typed values collect in m_values by field
 * index and are shown instead of the table's own values until post writes them through
 * TableEditor, cancel drops them, or a move posts them first through checkBrowseMode. After a
 * write or delete, reopen closes the table, opens it again and repositions it. Each change of
 * state or value emits dataChanged for the bound controls.
 */
#include "transfer/form/TDataSource.h"

#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOTable.h"
#include "platform/ado/TField.h"
#include "workbench/table/TableEditor.h"

namespace {

bool isTextBlob(TFieldType type)
{
    return type == TFieldType::ftMemo || type == TFieldType::ftFmtMemo || type == TFieldType::ftWideMemo;
}

} // namespace

TDataSource::TDataSource(TADOConnection &connection, TADOTable &table, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_table(table)
{
    connect(&m_table, &TCustomADODataSet::recordChanged, this, [this] {
        // While editing, the table's record changes are not passed on, so the controls keep
        // showing the pending values.
        if (!editing())
            emit dataChanged();
    });
}

TDataSource::State TDataSource::state() const
{
    return m_table.active() ? m_state : State::Inactive;
}

const TField *TDataSource::field(int index) const
{
    return m_table.active() && index >= 0 && index < m_table.fieldCount() ? m_table.fields(index) : nullptr;
}

QString TDataSource::text(int index) const
{
    const TField *f = field(index);
    if (!f)
        return QString();
    if (m_values.contains(index))
        return m_values.value(index).toString();
    // A new record, or a table with no current row, has no stored value to show.
    if (m_state == State::Insert || m_table.currentRow() < 0)
        return QString();
    // Binary blobs show only their display text and cannot be edited (see canEdit); memo types are
    // edited as text.
    if (f->isBlob() && !isTextBlob(f->dataType()))
        return f->displayText();
    return TableEditor::editText(*f);
}

bool TDataSource::isNull(int index) const
{
    const TField *f = field(index);
    if (!f)
        return false;
    if (m_values.contains(index))
        return m_values.value(index).isNull();
    return m_state != State::Insert && m_table.currentRow() >= 0 && f->isNull();
}

bool TDataSource::canEdit(int index) const
{
    const TField *f = field(index);
    return f && (!f->isBlob() || isTextBlob(f->dataType()));
}

void TDataSource::setText(int index, const QString &text)
{
    if (!canEdit(index))
        return;
    if (!editing()) {
        // Typing into the form of an empty table starts a new record.
        m_values.clear();
        // With no current row, as in an empty table, the first typed value starts an insert rather
        // than an edit.
        m_state = m_table.currentRow() < 0 ? State::Insert : State::Edit;
    }
    m_values.insert(index, TableEditor::typedValue(*field(index), text));
    // The typed value is in place before the controls read again, so the typing control keeps its text.
    emit dataChanged();
}

void TDataSource::edit()
{
    if (state() != State::Browse || m_table.currentRow() < 0)
        return;
    m_values.clear();
    m_state = State::Edit;
    emit dataChanged();
}

void TDataSource::insert()
{
    if (!m_table.active())
        return;
    // Any pending edit is posted before the new record starts.
    checkBrowseMode();
    m_values.clear();
    m_state = State::Insert;
    emit dataChanged();
}

void TDataSource::post()
{
    if (!editing() || !m_table.active())
        return;
    TableEditor editor(m_connection, m_table.tableName());
    const bool inserting = m_state == State::Insert;
    const qint64 recNo = m_table.recNo();
    TableEditor::RecordId posted;
    if (inserting) {
        // The record id is taken from the pending values before the write, so reopen can find the
        // record again afterwards.
        posted = editor.recordId(m_table, -1, m_values);
        editor.insertRecord(m_table, m_values);
    } else if (!m_values.isEmpty()) {
        posted = editor.recordId(m_table, m_table.currentRow(), m_values);
        editor.updateRecord(m_table, m_values);
    }
    m_values.clear();
    m_state = State::Browse;
    // An insert passes -1 as the fallback, so when locate fails the table moves to its last
    // record.
    reopen(inserting ? -1 : recNo, posted);
}

void TDataSource::cancel()
{
    if (!editing())
        return;
    m_values.clear();
    m_state = State::Browse;
    emit dataChanged();
}

void TDataSource::remove()
{
    if (!m_table.active())
        return;
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_table.currentRow() < 0)
        return;
    m_values.clear();
    m_state = State::Browse;
    const qint64 recNo = m_table.recNo();
    TableEditor(m_connection, m_table.tableName()).deleteRecord(m_table);
    // With no record id, the row after a deletion is chosen by its old number.
    reopen(recNo, {});
}

void TDataSource::checkBrowseMode()
{
    if (editing())
        post();
}

void TDataSource::first()
{
    checkBrowseMode();
    m_table.first();
}

void TDataSource::prior()
{
    checkBrowseMode();
    m_table.prior();
}

void TDataSource::next()
{
    checkBrowseMode();
    m_table.next();
}

void TDataSource::last()
{
    checkBrowseMode();
    m_table.last();
}

void TDataSource::refresh()
{
    if (!m_table.active())
        return;
    m_values.clear();
    m_state = State::Browse;
    reopen(m_table.recNo(), {});
}

void TDataSource::reset()
{
    m_values.clear();
    m_state = State::Browse;
    emit dataChanged();
}

void TDataSource::reopen(qint64 recNo, const TableEditor::RecordId &record)
{
    m_table.close();
    m_table.open();
    // When locate fails, the old record number is used if it is still in range; otherwise the
    // table moves to the last record. With 10 records left, a recNo of 4 goes to record 4, while
    // 11 or 0 goes to the last.
    if (m_table.recordCount() > 0 && !TableEditor::locate(m_table, record)) {
        if (recNo < 1 || recNo > m_table.recordCount())
            m_table.last();
        else
            m_table.setRecNo(recNo);
    }
    emit dataChanged();
}
