#pragma once

#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TADOTable.h"
#include "shell/IDocumentForm.h"
#include "workbench/table/TableEditor.h"
#include "workbench/table/TableScripts.h"

#include <QWidget>

class ActionTable;
class DataGrid;
class QAction;
class QComboBox;
class QMenu;
class QTableWidget;
class QTimer;
class QToolBar;

// A table tab: one table of a stored connection in a data grid with a record navigator. It sorts and
// searches the table, writes the table's select, insert, update and delete scripts into an SQL editor tab and
// posts the records edited in its record panel back to the table.
class TTblForm : public QWidget, public IDocumentForm
{
    Q_OBJECT

public:
    explicit TTblForm(QWidget *parent = nullptr);
    ~TTblForm() override;

    // The creator FormFactory calls for table tabs.
    static IDocumentForm *create(const DocumentArgs &args);
    static void registerCreator();

    DocumentKind kind() const override { return DocumentKind::Table; }
    QWidget *widget() override { return this; }
    QString text() const override;
    void setText(const QString &text) override;
    QString connectionName() const override { return GetDBName(); }
    QString note() const override { return m_note; }
    void setNote(const QString &note) override { SetNote(note); }
    void open() override;
    void updateConnectionList() override { UpdateConnection(); }
    TADOConnection *connection() override;
    TCustomADODataSet *dataSet() override { return &ADOTable; }

    void OpenTable(const QString &table, const QString &schema = QString());
    void UpdateConnection();
    void UpdateConnectionWithoutOpen();
    // Builds a statement (TableScripts::Kind) for the table with the grid's fields and current record (grid may
    // be nullptr) and sends it to an SQL editor tab on the connection pane's connection.
    static void GenerateCommand(int kind, DataGrid *grid, const QString &table);
    QString GetDBName() const;
    QString GetNote() const { return m_note; }
    void SetNote(const QString &note);
    void UpdateTabCaption();
    // "Record count %d" after a size check.
    QString hint() const { return m_hint; }

    // Commands.
    void UpdateTable();
    void GenerateSelect() { GenerateCommand(TableScripts::Select, DGrid, text()); }
    void GenerateInsert() { GenerateCommand(TableScripts::Insert, DGrid, text()); }
    void GenerateUpdate() { GenerateCommand(TableScripts::Update, DGrid, text()); }
    void GenerateDelete() { GenerateCommand(TableScripts::Delete, DGrid, text()); }
    void MinimizeFields();
    void SortAsc() { sortBySelected(QStringLiteral(" ASC")); }
    void SortDesc() { sortBySelected(QStringLiteral(" DESC")); }
    void AlterTable();
    void GetInfo();
    void ShowFields();
    void UpdateTimerEnable();
    void FindText();
    void Export();
    // Exact, case-sensitive search of a whole value in every field; true when a record became current.
    bool findValue(const QString &value);

    // The record navigator.
    void NavFirst();
    void NavPrior();
    void NavNext();
    void NavLast();
    void NavInsert();
    void NavDelete();
    void NavEdit();
    void NavPost();
    void NavCancel();
    // True while the record panel holds an edit or a new record.
    bool editing() const { return m_editMode != EditMode::None; }
    // The record panel's value of a field (by index); a null QVariant for a null value.
    void setEditValue(int field, const QVariant &value);

    // Parts of the window.
    QComboBox *ConnectLst = nullptr;
    QComboBox *TabName = nullptr;
    DataGrid *DGrid = nullptr;
    QToolBar *dbNAV = nullptr;
    // One row per field while editing: name, value, null mark.
    QTableWidget *RecordEdit = nullptr;
    QTimer *UpdTimer = nullptr;
    QMenu *GridMenu = nullptr;
    TADOConnection Selected;
    TADOTable ADOTable;
    TADOQuery qry;

    QAction *action(const QString &name) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class EditMode { None, Edit, Insert };

    void createActions();
    void sortBySelected(const QString &direction);
    // The grid's current cell follows the table's current record, and the other way round.
    void showCurrentRecord();
    // A click on another record while one is edited posts the edit first, as data-aware grids do.
    void takeGridRecord();
    void beginEdit(EditMode mode, int focusField);
    void endEdit();
    void commitRecordEditor();
    // Writes the record panel's values to the current record (the one being edited) and returns what finds it
    // again.
    TableEditor::RecordId postEdit();
    // Posts a pending edit, then shows the posted record; nothing while browsing.
    void leaveRecord();
    // Reopens the table and makes the record current: the one found by its id, else the one at the same
    // position (or the last one).
    void reopen(qint64 recNo, const TableEditor::RecordId &record);
    TableScripts::Dialect dialect() const;

    ActionTable *m_actions = nullptr;
    QToolBar *m_toolBar = nullptr;
    QString m_note;
    QString m_hint;
    QString m_tableName;
    QString m_pendingTable;
    EditMode m_editMode = EditMode::None;
    // The physical row of the record being edited; -1 for none or a new record.
    qint64 m_editRow = -1;
    bool m_syncing = false;
};
