/*
 * A document tab shows one database table in a grid, with a connection chooser, an editable
 * table-name box, a toolbar, a navigator bar and a record editor below the grid. Opening runs
 * UpdateConnection and then OpenTable, which can count the rows first and ask before opening a big
 * table, then opens ADOTable and feeds its columns to SQL completion. The grid's current cell and
 * ADOTable's cursor follow each other through showCurrentRecord and takeGridRecord, and m_syncing
 * keeps either one from echoing the other back. Values are typed into RecordEdit rather than the
 * grid; leaveRecord posts the changed ones through TableEditor, and reopen then reads the table
 * anew and finds the posted record again.
 */
#include "workbench/table/TTblForm.h"

#include "connections/ConnectionFillers.h"
#include "connections/ConnectionStore.h"
#include "connections/designer/TableDesignerWindow.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/settings/SelectionKind.h"
#include "foundation/text/Translation.h"
#include "platform/ado/DriverCall.h"
#include "platform/ado/EADOError.h"
#include "shell/ActionTable.h"
#include "shell/FormFactory.h"
#include "shell/SlotGuard.h"
#include "shell/services/IConnectionServices.h"
#include "shell/services/IDialogs.h"
#include "shell/services/IStatus.h"
#include "shell/services/IToolServices.h"
#include "workbench/results/DataGrid.h"
#include "workbench/results/DataSetModel.h"
#include "workbench/results/DatasetHelpers.h"
#include "workbench/results/GridHelpers.h"
#include "workbench/results/GridSettings.h"
#include "workbench/results/TExForm.h"
#include "workbench/services/IDocumentServices.h"
#include "workbench/services/ISqlEditorServices.h"
#include "workbench/table/TableEditor.h"
#include "workbench/table/TableSettings.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

namespace {

QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromLatin1(text));
}

// RecordEdit's columns: 0 holds the field name, ValueColumn the text and NullColumn the null mark.
constexpr int ValueColumn = 1;
constexpr int NullColumn = 2;

} // namespace

TTblForm::TTblForm(QWidget *parent)
    : QWidget(parent)
    , ConnectLst(new QComboBox(this))
    , TabName(new QComboBox(this))
    , DGrid(new DataGrid(this))
    , dbNAV(new QToolBar(this))
    , RecordEdit(new QTableWidget(this))
    , UpdTimer(new QTimer(this))
    , GridMenu(new QMenu(this))
    , m_toolBar(new QToolBar(this))
{
    setObjectName(QStringLiteral("TTblForm"));
    setWindowTitle(translated("Table"));
    ConnectLst->setObjectName(QStringLiteral("ConnectLst"));
    TabName->setObjectName(QStringLiteral("TabName"));
    TabName->setEditable(true);
    TabName->setInsertPolicy(QComboBox::NoInsert);
    TabName->setMinimumContentsLength(24);
    DGrid->setObjectName(QStringLiteral("DGrid"));
    // The grid shows ADOTable's rows, so moving ADOTable's cursor and refilling it both show up in
    // DGrid.
    DGrid->setDataSet(&ADOTable);
    dbNAV->setObjectName(QStringLiteral("dbNAV"));
    RecordEdit->setObjectName(QStringLiteral("RecordEdit"));
    RecordEdit->setColumnCount(3);
    RecordEdit->setHorizontalHeaderLabels({translated("Field"), translated("Value"), translated("Null")});
    RecordEdit->horizontalHeader()->setSectionResizeMode(ValueColumn, QHeaderView::Stretch);
    RecordEdit->verticalHeader()->setVisible(false);
    RecordEdit->setVisible(false);
    UpdTimer->setObjectName(QStringLiteral("UpdTimer"));
    // A 5000 ms interval; the timer only runs while the UpdateTimerEnable action is checked.
    UpdTimer->setInterval(5000);
    GridMenu->setObjectName(QStringLiteral("GridMenu"));
    ADOTable.setObjectName(QStringLiteral("ADOTable"));
    // The table and the read-only counting query share the Selected connection, so a change of
    // connection reaches both.
    ADOTable.setConnection(&Selected);
    qry.setObjectName(QStringLiteral("qry"));
    qry.setConnection(&Selected);
    qry.setLockType(TLockType::ltReadOnly);
    Selected.setObjectName(QStringLiteral("Selected"));

    auto *top = new QHBoxLayout;
    top->setContentsMargins(2, 2, 2, 2);
    top->addWidget(ConnectLst);
    top->addWidget(TabName, 1);
    top->addWidget(m_toolBar);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(dbNAV);
    layout->addWidget(DGrid, 1);
    layout->addWidget(RecordEdit);
    createActions();

    // The tab starts on the connection used last.
    FillConnectionCombo(ConnectLst, FormFactory::GetLastConnection());
    connect(ConnectLst, &QComboBox::activated, this, guarded([this] { UpdateConnection(); }));
    // Enter is taken before the combo box sees it: the box would report it a second time.
    TabName->lineEdit()->installEventFilter(this);
    // Reading the table anew would end the edit and lose what was typed: a tick during an edit waits, and so does
    // a tick while a statement runs, since the connection is busy.
    connect(UpdTimer, &QTimer::timeout, this, guarded([this] {
                if (!editing() && !DriverCall::running())
                    UpdateTable();
            }));
    connect(DGrid, &QAbstractItemView::doubleClicked, this, guarded([this](const QModelIndex &index) {
                // The record is taken first so that selectedField and beginEdit act on the clicked
                // row; a blob field opens its viewer and any other field opens the record editor
                // on the clicked column.
                takeGridRecord();
                TField *field = DGrid->selectedField();
                if (field && field->isBlob()) {
                    TExForm::BlobBySender(*DGrid);
                } else if (field) {
                    beginEdit(EditMode::Edit, index.column());
                }
            }));
    // Moving the grid's current cell moves ADOTable's cursor too, posting any edit on the way.
    connect(DGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, guarded([this] { takeGridRecord(); }));
    // Typing a value clears its null mark.
    connect(RecordEdit, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Only a nonempty value clears the mark: emptying a value leaves the mark as it is, and a
        // row whose null cell is not set yet is skipped.
        QTableWidgetItem *null = RecordEdit->item(item->row(), NullColumn);
        if (item->column() == ValueColumn && !item->text().isEmpty() && null)
            null->setCheckState(Qt::Unchecked);
    });
    // When ADOTable's cursor moves, the grid's current cell follows.
    connect(&ADOTable, &TCustomADODataSet::recordChanged, this, guarded([this] { showCurrentRecord(); }));
    DGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { GridMenu->popup(DGrid->viewport()->mapToGlobal(pos)); });
    UpdateTabCaption();
}

TTblForm::~TTblForm()
{
    // The timer stops first so that no tick reads a dataset that is closing; both datasets close
    // before the connection they share.
    UpdTimer->stop();
    ADOTable.close();
    qry.close();
    Selected.close();
}

IDocumentForm *TTblForm::create(const DocumentArgs &args)
{
    auto *form = new TTblForm;
    if (!args.connection.isEmpty()) {
        // MatchFixedString compares case-insensitively; a connection name that is not listed
        // leaves the combo on its default.
        const int index = form->ConnectLst->findText(args.connection, Qt::MatchFixedString);
        if (index >= 0)
            form->ConnectLst->setCurrentIndex(index);
    }
    form->SetNote(args.note);
    // The table is only remembered here; open() reads it later, after the connection is chosen.
    form->m_pendingTable = args.text;
    form->TabName->setEditText(args.text);
    return form;
}

bool TTblForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TabName->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SlotGuard::run([this] { UpdateTable(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TTblForm::registerCreator()
{
    FormFactory::registerCreator(DocumentKind::Table, &TTblForm::create);
}

void TTblForm::createActions()
{
    m_actions = new ActionTable(this);
    m_actions->addPlace(QStringLiteral("toolbar"), m_toolBar);
    m_actions->addPlace(QStringLiteral("grid"), GridMenu);
    m_actions->addPlace(QStringLiteral("navigator"), dbNAV);
    const auto row = [this](const char *name, const char *caption, void (TTblForm::*handler)(),
                            const QStringList &places, const QKeySequence &shortcut = {}) {
        return ActionSpec{.name = QString::fromLatin1(name),
                          .caption = translated(caption),
                          .shortcut = shortcut,
                          .handler = [this, handler](QAction *) { (this->*handler)(); },
                          .places = places,
                          // Keys of this tab work only while the tab has the focus, not in the other tabs.
                          .shortcutContext = Qt::WidgetWithChildrenShortcut};
    };
    const QStringList bar{QStringLiteral("toolbar")};
    const QStringList grid{QStringLiteral("grid")};
    const QStringList nav{QStringLiteral("navigator")};
    // The action is checkable so that UpdateTimerEnable can read its checked state.
    ActionSpec timer = row("UpdateTimerEnable", "Enable or disable update timer...", &TTblForm::UpdateTimerEnable, bar);
    timer.checkable = true;
    m_actions->addAll({
        row("UpdateTable", "Update table", &TTblForm::UpdateTable, bar, QKeySequence(Qt::Key_F5)),
        row("GenerateSelect", "Generate \"select\" script", &TTblForm::GenerateSelect, grid),
        row("GenerateInsert", "Generate \"insert\" script", &TTblForm::GenerateInsert, grid),
        row("GenerateUpdate", "Generate \"update\" script", &TTblForm::GenerateUpdate, grid),
        row("GenerateDelete", "Generate \"delete\" script", &TTblForm::GenerateDelete, grid),
        ActionSpec::separator(grid),
        row("MinimizeFields", "Minimize fields size", &TTblForm::MinimizeFields, bar + grid),
        row("SortAsc", "Sort table asc", &TTblForm::SortAsc, bar),
        row("SortDesc", "Sort table desc", &TTblForm::SortDesc, bar),
        row("AlterTable", "Alter table", &TTblForm::AlterTable, bar),
        row("GetInfo", "Get info", &TTblForm::GetInfo, bar),
        row("ShowFields", "Show or hide fields", &TTblForm::ShowFields, bar),
        timer,
        row("FindText", "Find text", &TTblForm::FindText, bar),
        row("Export", "Export", &TTblForm::Export, bar),
        row("NavFirst", "First record", &TTblForm::NavFirst, nav),
        row("NavPrior", "Prior record", &TTblForm::NavPrior, nav),
        row("NavNext", "Next record", &TTblForm::NavNext, nav),
        row("NavLast", "Last record", &TTblForm::NavLast, nav),
        row("NavInsert", "Insert record", &TTblForm::NavInsert, nav),
        row("NavDelete", "Delete record", &TTblForm::NavDelete, nav),
        row("NavEdit", "Edit record", &TTblForm::NavEdit, nav),
        row("NavPost", "Post edit", &TTblForm::NavPost, nav),
        row("NavCancel", "Cancel edit", &TTblForm::NavCancel, nav),
    });
}

QAction *TTblForm::action(const QString &name) const
{
    return m_actions->action(name);
}

QString TTblForm::text() const
{
    return TabName->currentText();
}

void TTblForm::setText(const QString &text)
{
    TabName->setEditText(text);
}

void TTblForm::open()
{
    UpdateConnection();
    // The pending name is cleared before OpenTable, so a second open() does not open the table
    // again, even if the first OpenTable threw.
    const QString table = m_pendingTable;
    m_pendingTable.clear();
    if (!table.isEmpty())
        OpenTable(table);
}

TADOConnection *TTblForm::connection()
{
    // The connection is brought in line with the combo's current choice and opened, when it has a
    // connection string, before it is handed out.
    UpdateConnection();
    return &Selected;
}

QString TTblForm::GetDBName() const
{
    // With an empty combo (index -1) the name is empty.
    return ConnectLst->currentIndex() >= 0 ? ConnectLst->currentText() : QString();
}

void TTblForm::UpdateConnectionWithoutOpen()
{
    const QString wanted = GetConnectionString(GetDBName());
    // The same connection string means nothing to do, so an edit in progress survives.
    if (wanted == Selected.connectionString())
        return;
    // On a real change the unposted edit is dropped, not posted, and the connection is left closed
    // with its new string.
    endEdit();
    Selected.close();
    Selected.setConnectionString(wanted);
}

void TTblForm::UpdateConnection()
{
    UpdateConnectionWithoutOpen();
    // An empty connection string leaves Selected closed.
    if (!Selected.connected() && !Selected.connectionString().isEmpty())
        Selected.open();
}

void TTblForm::SetNote(const QString &note)
{
    m_note = note;
    UpdateTabCaption();
}

void TTblForm::UpdateTabCaption()
{
    // A note takes precedence over the connection and table names, which otherwise read like "Main
    // :: dbo.Orders  ".
    if (!m_note.isEmpty())
        setWindowTitle(m_note + QStringLiteral("  "));
    else
        setWindowTitle(QStringLiteral("%1 :: %2  ").arg(GetDBName(), m_tableName));
}

TableScripts::Dialect TTblForm::dialect() const
{
    return TableScripts::Dialect::of(&Selected);
}

void TTblForm::OpenTable(const QString &table, const QString &schema)
{
    UpdateConnection();
    endEdit();
    // The owner or schema is put in front of the table name only when the InsertOwnerName setting
    // asks for it.
    const QString name = TableScripts::QualifiedName(
        table, schema, dialect(), Cfg::GetBool(TableSettings::InsertOwnerName, TableSettings::InsertOwnerNameDefault));
    bool go = true;
    // The row count is only taken while the RecLimit setting is false.
    if (!Cfg::GetBool(TableSettings::RecLimit, TableSettings::RecLimitDefault)) {
        qint64 count = 0;
        try {
            qry.close();
            qry.setSql(QStringLiteral("select count(*) as val from ") + name);
            qry.open();
            count = qry.fieldByName(QStringLiteral("Val"))->asInteger();
            qry.close();
        } catch (const EADOCancelled &) {
            // The user stopped the open, not just the count.
            qry.close();
            throw;
        } catch (const std::exception &) {
            // The count only guards against huge tables; a table that cannot be counted opens unguarded.
            qry.close();
            count = 0;
        }
        // The tooltip shows the count, which is 0 when counting failed.
        m_hint = QStringLiteral("Record count ") + QString::number(count);
        setToolTip(m_hint);
        const int limit = Cfg::GetInt(TableSettings::RecLimit5, TableSettings::RecLimit5Default);
        // With a limit of 10000 and a count of 25000 the user is asked; declining leaves the table
        // that was open before, though the window list below is still refreshed.
        if (count > limit)
            go = dialogs().confirm(translated("Table is too big! Open?"));
    }
    if (go) {
        // The dataset is closed before its table name changes; the name box then shows the
        // qualified name.
        ADOTable.close();
        ADOTable.setTableName(name);
        m_tableName = name;
        TabName->setEditText(name);
        ADOTable.open();
        UpdateTabCaption();
        // Each field's name and code type goes to the SQL editor's completion list.
        QList<QPair<QString, QString>> columns;
        for (int i = 0; i < ADOTable.fieldCount(); ++i) {
            const TField *field = ADOTable.fields(i);
            columns.append({field->fieldName(), DatasetHelpers::FieldTypeToCodeType(field)});
        }
        sqlEditorServices().completionColumns(columns);
        if (Cfg::GetBool(GridSettings::AutoSize, GridSettings::AutoSizeDefault))
            MinimizeFields();
        showCurrentRecord();
    }
    mainStatus().refreshWindowList();
}

void TTblForm::GenerateCommand(int kind, DataGrid *grid, const QString &table)
{
    // The grid's own connection is preferred and the pane's connection is the fallback; it only
    // decides the script's dialect.
    TADOConnection *connection = grid && grid->dataSet() ? grid->dataSet()->connection() : nullptr;
    if (!connection)
        connection = connectionServices().paneConnection();
    if (grid && grid->dataSet() && grid->dataSet()->active()) {
        // The scripts read the record of the grid's current cell.
        const qint64 row = grid->selectedRow();
        if (row >= 0 && grid->dataSet()->currentRow() != row)
            grid->dataSet()->gotoBookmark(TBookmark{row});
    }
    const QString sql =
        TableScripts::statement(TableScripts::Kind(kind), grid, table, TableScripts::Dialect::of(connection));
    // The script opens in a SQL document on the last used connection, after which the main command
    // "RefSelectFields" runs by name.
    documentServices().openSql(sql, FormFactory::GetLastConnection(), true);
    documentServices().runMainCommand(QStringLiteral("RefSelectFields"));
}

void TTblForm::UpdateTable()
{
    const QString name = TabName->currentText();
    DataDir::SetSelectedObject(SelectionKind::Tables, QString(), name);
    // A name not yet in the drop-down list, compared exactly and case-sensitively, is added to it.
    if (TabName->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        TabName->addItem(name);
        TabName->setEditText(name);
    }
    // An empty name records the selection but opens nothing.
    if (name.isEmpty())
        return;
    OpenTable(name);
    sqlEditorServices().reloadCompletion(QString());
}

void TTblForm::MinimizeFields()
{
    GridHelpers::AutoSizeGridColumns(*DGrid,
                                     Cfg::GetBool(GridSettings::SizeOnlyFields, GridSettings::SizeOnlyFieldsDefault));
}

void TTblForm::sortBySelected(const QString &direction)
{
    const TField *field = DGrid->selectedField();
    if (!field || !ADOTable.active())
        return;
    // The sort is the field's display name followed by the direction text.
    const QString sort = field->displayName() + direction;
    // Any edit is posted before the table is read in a new order.
    leaveRecord();
    // The table is read anew in the server's order; the current record is found again there.
    TableEditor::RecordId current;
    try {
        if (ADOTable.currentRow() >= 0)
            current = TableEditor(Selected, ADOTable.tableName()).recordId(ADOTable, ADOTable.currentRow());
    } catch (const EADOError &) {
        // A table without comparable fields: the first record becomes current.
    }
    ADOTable.setSort(sort);
    // Without a record id, as after the catch above, the record the new sort puts first stays
    // current.
    if (!current.fields.isEmpty())
        TableEditor::locate(ADOTable, current);
    showCurrentRecord();
}

void TTblForm::AlterTable()
{
    TableDesignerWindow::showAlter(text());
}

void TTblForm::GetInfo()
{
    FormFactory::CreateDescForm(&ADOTable, text());
}

void TTblForm::ShowFields()
{
    if (DGrid)
        documentServices().showFieldDialog(*DGrid);
}

void TTblForm::UpdateTimerEnable()
{
    // A checked action starts the 5-second timer and an unchecked one stops it.
    if (action(QStringLiteral("UpdateTimerEnable"))->isChecked())
        UpdTimer->start();
    else
        UpdTimer->stop();
}

void TTblForm::FindText()
{
    const std::optional<QString> value =
        dialogs().askText(translated("Enter text to find"), translated("Find in table"), QString());
    // A cancelled prompt returns no value and nothing is searched; an empty text is still
    // searched.
    if (value)
        findValue(*value);
}

bool TTblForm::findValue(const QString &value)
{
    if (!ADOTable.active())
        return false;
    // Fields are tried in order and the search stops at the first field where Locate finds the
    // value, which leaves the cursor on that record.
    for (int i = 0; i < ADOTable.fieldCount(); ++i) {
        if (ADOTable.Locate(ADOTable.fields(i)->fieldName(), value))
            return true;
    }
    return false;
}

void TTblForm::Export()
{
    if (ADOTable.active())
        tools().exportWizard(ADOTable);
}

void TTblForm::showCurrentRecord()
{
    // setCurrentIndex below emits currentChanged, which reaches takeGridRecord; m_syncing makes it
    // return at once instead of moving the cursor again.
    if (m_syncing || !ADOTable.active())
        return;
    const qint64 row = ADOTable.currentRow();
    if (row < 0)
        return;
    const DataSetModel *model = DGrid->dataModel();
    int viewRow = -1;
    // The grid's rows can be ordered differently from the dataset's, so the view row is found by
    // mapping each one back: physical row 7 may be shown at view row 2.
    for (int r = 0; r < model->rowCount() && viewRow < 0; ++r) {
        if (model->physicalRow(r) == row)
            viewRow = r;
    }
    // A record the grid does not show leaves the grid's current cell alone.
    if (viewRow < 0)
        return;
    // The current column is kept; with no current cell (-1) the first column is used.
    const int column = qMax(0, DGrid->currentIndex().column());
    m_syncing = true;
    DGrid->setCurrentIndex(model->index(viewRow, column));
    m_syncing = false;
}

void TTblForm::takeGridRecord()
{
    if (m_syncing || !ADOTable.active())
        return;
    const qint64 row = DGrid->selectedRow();
    // A click on the record that is already current changes nothing, which also keeps an edit in
    // progress open.
    if (row < 0 || row == ADOTable.currentRow())
        return;
    if (editing()) {
        // The record chosen is found again after the post has read the table anew.
        TableEditor::RecordId chosen;
        try {
            // The chosen record's id is taken before the post, because posting reopens the table
            // and row numbers can change.
            chosen = TableEditor(Selected, ADOTable.tableName()).recordId(ADOTable, row);
        } catch (const EADOError &) {
            // A table without comparable fields: the posted record stays current instead.
        }
        try {
            leaveRecord();
        } catch (...) {
            // The edit stays, and so does the cursor on its record.
            showCurrentRecord();
            throw;
        }
        TableEditor::locate(ADOTable, chosen);
        return;
    }
    m_syncing = true;
    // m_syncing keeps the recordChanged signal from moving the grid back through
    // showCurrentRecord.
    ADOTable.gotoBookmark(TBookmark{row});
    m_syncing = false;
}

void TTblForm::leaveRecord()
{
    // Without an edit in progress there is nothing to post and the cursor stays put.
    if (!editing())
        return;
    const bool inserting = m_editMode == EditMode::Insert;
    if (!inserting && ADOTable.currentRow() != m_editRow) {
        // The post applies to the record that was edited, wherever the cursor went meanwhile.
        m_syncing = true;
        ADOTable.gotoBookmark(TBookmark{m_editRow});
        m_syncing = false;
    }
    // The record number is read before posting so that reopen can come back near it; an insert
    // passes -1, which sends a record that cannot be found to the last row.
    const qint64 recNo = ADOTable.recNo();
    const TableEditor::RecordId posted = postEdit();
    reopen(inserting ? -1 : recNo, posted);
}

void TTblForm::NavFirst()
{
    // Each move posts a pending edit first, so no typed value is left behind on a record the
    // cursor has left.
    leaveRecord();
    ADOTable.first();
}

void TTblForm::NavPrior()
{
    leaveRecord();
    ADOTable.prior();
}

void TTblForm::NavNext()
{
    leaveRecord();
    ADOTable.next();
}

void TTblForm::NavLast()
{
    leaveRecord();
    ADOTable.last();
}

void TTblForm::beginEdit(EditMode mode, int focusField)
{
    if (!ADOTable.active())
        return;
    // Editing needs a current record; inserting does not.
    if (mode == EditMode::Edit && ADOTable.currentRow() < 0)
        return;
    if (mode == EditMode::Edit && m_editMode == EditMode::Edit && m_editRow == ADOTable.currentRow()) {
        // Already editing this record: the values typed so far stay.
        if (focusField >= 0 && focusField < RecordEdit->rowCount())
            RecordEdit->setCurrentCell(focusField, ValueColumn);
        return;
    }
    // Any other edit is posted first; posting reopens the table, and the current row used below is
    // read after that.
    leaveRecord();
    RecordEdit->clearContents();
    RecordEdit->setRowCount(ADOTable.fieldCount());
    for (int i = 0; i < ADOTable.fieldCount(); ++i) {
        const TField *field = ADOTable.fields(i);
        auto *name = new QTableWidgetItem(field->fieldName());
        name->setFlags(Qt::ItemIsEnabled);
        RecordEdit->setItem(i, 0, name);
        // An insert starts every field empty and marked null.
        const bool isNull = mode == EditMode::Insert || field->isNull();
        auto *value = new QTableWidgetItem(mode == EditMode::Insert ? QString() : TableEditor::editText(*field));
        // The original text tells a changed value from an untouched one.
        value->setData(Qt::UserRole, value->text());
        // Blob values cannot be typed here; a double-click on a blob cell opens its viewer
        // instead.
        if (field->isBlob())
            value->setFlags(Qt::ItemIsEnabled);
        RecordEdit->setItem(i, ValueColumn, value);
        auto *null = new QTableWidgetItem;
        null->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        null->setCheckState(isNull ? Qt::Checked : Qt::Unchecked);
        // The starting null state is kept so that postEdit can tell whether the mark changed.
        null->setData(Qt::UserRole, isNull);
        RecordEdit->setItem(i, NullColumn, null);
    }
    m_editMode = mode;
    // An insert has no row of its own, so the edit row is -1.
    m_editRow = mode == EditMode::Edit ? ADOTable.currentRow() : -1;
    RecordEdit->setVisible(true);
    if (focusField >= 0 && focusField < RecordEdit->rowCount()) {
        RecordEdit->setCurrentCell(focusField, ValueColumn);
        RecordEdit->setFocus();
    }
}

void TTblForm::endEdit()
{
    // Ends the edit without posting anything: the typed values are dropped along with the editor's
    // rows.
    m_editMode = EditMode::None;
    m_editRow = -1;
    RecordEdit->setVisible(false);
    RecordEdit->setRowCount(0);
}

void TTblForm::setEditValue(int field, const QVariant &value)
{
    if (!editing() || field < 0 || field >= RecordEdit->rowCount())
        return;
    // An invalid or null value gives empty text and a checked null mark.
    const bool isNull = !value.isValid() || value.isNull();
    // Setting the text can clear the null mark through itemChanged; the next line sets the mark's
    // final state either way.
    RecordEdit->item(field, ValueColumn)->setText(isNull ? QString() : value.toString());
    RecordEdit->item(field, NullColumn)->setCheckState(isNull ? Qt::Checked : Qt::Unchecked);
}

void TTblForm::NavInsert()
{
    // An insert puts the focus on the first field.
    beginEdit(EditMode::Insert, 0);
}

void TTblForm::NavEdit()
{
    beginEdit(EditMode::Edit, qMax(0, DGrid->currentIndex().column()));
}

void TTblForm::NavCancel()
{
    endEdit();
}

void TTblForm::NavPost()
{
    leaveRecord();
}

void TTblForm::commitRecordEditor()
{
    // A cell editor still open (the navigator's buttons take no focus) hands its text over when the current
    // cell changes.
    const QModelIndex current = RecordEdit->currentIndex();
    if (!current.isValid())
        return;
    RecordEdit->setCurrentIndex(QModelIndex());
    RecordEdit->setCurrentIndex(current);
}

TableEditor::RecordId TTblForm::postEdit()
{
    commitRecordEditor();
    TableEditor::Values values;
    for (int i = 0; i < RecordEdit->rowCount(); ++i) {
        const QTableWidgetItem *value = RecordEdit->item(i, ValueColumn);
        const QTableWidgetItem *null = RecordEdit->item(i, NullColumn);
        const bool isNull = null->checkState() == Qt::Checked;
        // A field counts as changed when its null mark differs from the start or, when it is not
        // null, its text does: "5" retyped as "5" is skipped, while checking the mark on "5" posts
        // a null.
        const bool changed = isNull != null->data(Qt::UserRole).toBool() ||
                             (!isNull && value->text() != value->data(Qt::UserRole).toString());
        if (!changed)
            continue;
        // Values are keyed by field index, and text is converted to the field's type before
        // posting.
        values.insert(i, isNull ? QVariant() : TableEditor::typedValue(*ADOTable.fields(i), value->text()));
    }
    const bool inserting = m_editMode == EditMode::Insert;
    TableEditor editor(Selected, ADOTable.tableName());
    TableEditor::RecordId posted;
    // An insert always runs, even with no value typed, while an update runs only when some field
    // changed; either way the record id is taken from the values before the write.
    if (inserting) {
        posted = editor.recordId(ADOTable, -1, values);
        editor.insertRecord(ADOTable, values);
    } else if (!values.isEmpty()) {
        posted = editor.recordId(ADOTable, m_editRow, values);
        editor.updateRecord(ADOTable, values);
    }
    // The editor closes only after a write succeeds, so a write that throws leaves the typed
    // values in place.
    endEdit();
    return posted;
}

void TTblForm::NavDelete()
{
    // A delete needs an open table and a current record, and it runs without asking.
    if (!ADOTable.active() || ADOTable.currentRow() < 0)
        return;
    endEdit();
    TableEditor editor(Selected, ADOTable.tableName());
    // The record number is kept so the cursor lands near the deleted row; the empty record id
    // makes reopen go by number alone.
    const qint64 recNo = ADOTable.recNo();
    editor.deleteRecord(ADOTable);
    reopen(recNo, {});
}

void TTblForm::reopen(qint64 recNo, const TableEditor::RecordId &record)
{
    ADOTable.close();
    ADOTable.open();
    // An empty table has no record to put the cursor on.
    if (ADOTable.recordCount() == 0)
        return;
    // When the record is not found, the saved number is used; a number of -1 or past the end goes
    // to the last record, so deleting record 10 of 10 leaves the cursor on record 9.
    if (!TableEditor::locate(ADOTable, record)) {
        if (recNo < 0 || recNo > ADOTable.recordCount())
            ADOTable.last();
        else
            ADOTable.setRecNo(recNo);
    }
    showCurrentRecord();
}
