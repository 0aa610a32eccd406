#pragma once

// The data source of a generated form: it reads the table dataset's current record for the form's controls,
// keeps the values typed into them while a record is edited or inserted, and writes the record back when it
// is posted (one INSERT or UPDATE with the values bound as parameters), then shows the record just posted.
// Typing into a control of a browsed record starts an edit (a new record when the table is empty); moving to
// another record posts a pending edit first.

#include "workbench/table/TableEditor.h"

#include <QHash>
#include <QObject>
#include <QVariant>

class TADOConnection;
class TADOTable;
class TField;

class TDataSource : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };

    TDataSource(TADOConnection &connection, TADOTable &table, QObject *parent = nullptr);

    State state() const;
    bool editing() const { return m_state == State::Edit || m_state == State::Insert; }
    TADOTable &table() const { return m_table; }

    // The text a control shows for a field: the typed value while editing, else the current record's.
    QString text(int field) const;
    // A typed value. Empty text writes NULL, but for text fields, where it writes an empty text.
    void setText(int field, const QString &text);
    // True when the field's value is NULL, typed or stored; then the controls show it apart from empty text.
    bool isNull(int field) const;
    // True when the field can be typed into (not binary).
    bool canEdit(int field) const;

    void edit();
    void insert();
    // Writes the pending record; nothing while browsing. Errors leave the edit pending.
    void post();
    void cancel();
    // Deletes the current record.
    void remove();
    void first();
    void prior();
    void next();
    void last();
    // Reads the table again, keeping the position.
    void refresh();

    // Called when the dataset opened or closed: leaves any edit and tells the controls.
    void reset();

signals:
    // The values the controls show changed (another record, a new state).
    void dataChanged();

private:
    void checkBrowseMode();
    // Reads the table again and shows the record found by its id, else the one at the same position.
    void reopen(qint64 recNo, const TableEditor::RecordId &record);
    const TField *field(int index) const;

    TADOConnection &m_connection;
    TADOTable &m_table;
    State m_state = State::Browse;
    QHash<int, QVariant> m_values;
};
