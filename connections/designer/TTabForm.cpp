/*
 * Runs the table designer over a TableDesign whose row 0 is the header, so grid row r shows Design
 * row r + 1. Typing in the grid, name or comment writes into Design and rebuilds the preview.
 * Toolbar commands change Design and then call renderGrid and refreshPreview, while m_rendering
 * stops the grid's own signals from writing back during a render. AlterTable fills Design from a
 * live table, and applyMode empties it in create mode. GenerateClick checks refusals and warnings
 * before the script goes to an SQL editor, and the static Host can replace the confirmation box
 * and the type naming.
 */
#include "connections/designer/TTabForm.h"

#include "connections/ConnectionError.h"
#include "connections/designer/SqlPreviewHighlighter.h"
#include "connections/designer/TDForm.h"
#include "connections/keys/TableColumns.h"
#include "connections/tree/SchemaBrowser.h"
#include "foundation/settings/Cfg.h"
#include "foundation/text/Translation.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TField.h"
#include "shell/ActionTable.h"
#include "shell/FormFactory.h"
#include "shell/SlotGuard.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

// The low byte is red, the next is green and the third is blue: 0xF0FBFF gives red 255, green 251,
// blue 240.
QColor fromColorRef(qint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Paints the rows in the grid colours and gives the data-type column its drop-down. Enter, Esc, Shift+Down
// and Left at the start of the text all write the drop-down's text into the cell.
class DesignerDelegate : public QStyledItemDelegate
{
public:
    // The two row colours are read from the settings once, when the delegate is made.
    DesignerDelegate(std::function<void()> addRow, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_addRow(std::move(addRow))
        , m_first(fromColorRef(Cfg::GetInt(QStringLiteral("Firstrowcolor"), 0xFFFFFF)))
        , m_second(fromColorRef(Cfg::GetInt(QStringLiteral("Secondrowcolor"), 0xF0FBFF)))
    {}

    // Only the data-type column gets a drop-down. It is editable so any type can be typed, and
    // NoInsert keeps typed text out of the list.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() != TableDesign::TypeColumn)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("Item"));
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(TableDesign::Item());
        // Keys go to the line edit rather than to the combo, so the filter is installed there.
        combo->lineEdit()->installEventFilter(const_cast<DesignerDelegate *>(this));
        return combo;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            combo->setCurrentText(index.data().toString());
            // All the text is selected, so typing replaces the old type.
            combo->lineEdit()->selectAll();
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // The current text is stored rather than the chosen item, so a typed type that is not
            // in the list is kept.
            model->setData(index, combo->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    // Grid row 0 is data row 1, which is odd and so takes m_second; grid row 1 takes m_first.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Data rows count from 1 under the header.
        option->backgroundBrush = (index.row() + 1) % 2 == 0 ? m_first : m_second;
        // Moves the cell's content two pixels in from its left edge.
        option->rect.adjust(2, 0, 0, 0);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *line = qobject_cast<QLineEdit *>(watched);
        // The watched object is either the combo's line edit, whose parent is the combo, or the
        // combo itself.
        auto *combo = line ? qobject_cast<QComboBox *>(line->parentWidget()) : qobject_cast<QComboBox *>(watched);
        if (!combo || event->type() != QEvent::KeyPress)
            return QStyledItemDelegate::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        const bool shiftDown = key->key() == Qt::Key_Down && key->modifiers() & Qt::ShiftModifier;
        const bool leftAtStart = key->key() == Qt::Key_Left && combo->lineEdit()->cursorPosition() == 0;
        const bool done = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape;
        if (!shiftDown && !leftAtStart && !done)
            return QStyledItemDelegate::eventFilter(watched, event);
        // The text is committed before the editor is closed, so it reaches the cell before the
        // editor goes away.
        emit const_cast<DesignerDelegate *>(this)->commitData(combo);
        emit const_cast<DesignerDelegate *>(this)->closeEditor(combo, QAbstractItemDelegate::NoHint);
        // Shift+Down then adds a row; returning true keeps the key from reaching the line edit.
        if (shiftDown && m_addRow)
            SlotGuard::run(m_addRow);
        return true;
    }

private:
    std::function<void()> m_addRow;
    QColor m_first;
    QColor m_second;
};

} // namespace

// One Host is shared by all designers and made on first use; a hook left empty means the built-in
// behaviour is used.
TTabForm::Host &TTabForm::host()
{
    static Host instance;
    return instance;
}

TTabForm::TTabForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TabForm"));
    setModal(true);
    resize(860, 600);
    Selected = new TADOConnection(this);
    qry = new TADOQuery(this);
    qry->setConnection(Selected);
    // The column query only reads.
    qry->setLockType(TLockType::ltReadOnly);

    TBLName = new QLineEdit(DefaultName(), this);
    TBLName->setObjectName(QStringLiteral("TBLName"));
    TBLName->setToolTip(translated("Name space and table name"));
    Comment = new QLineEdit(this);
    Comment->setObjectName(QStringLiteral("Comment"));
    Comment->setToolTip(translated("Table description"));
    Comment->setPlaceholderText(translated("Set comment for table ..."));
    auto *names = new QFormLayout;
    names->addRow(translated("Table"), TBLName);
    names->addRow(translated("Comment"), Comment);

    TableGrid = new QTableWidget(0, TableDesign::ColumnCount, this);
    TableGrid->setObjectName(QStringLiteral("TableGrid"));
    TableGrid->setHorizontalHeaderLabels(TableDesign::headerTexts());
    TableGrid->verticalHeader()->setDefaultSectionSize(TableGrid->fontMetrics().height() + 8);
    TableGrid->setColumnWidth(TableDesign::PkColumn, 40);
    TableGrid->setColumnWidth(TableDesign::TypeColumn, 120);
    TableGrid->setColumnWidth(TableDesign::LengthColumn, 45);
    TableGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    TableGrid->setTabKeyNavigation(true);
    // Typing in a cell starts editing it without a double-click first.
    TableGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    // After Shift+Down in the type drop-down, the cursor lands on the new last row's type column,
    // and the currentCellChanged handler then opens that row's drop-down.
    TableGrid->setItemDelegate(new DesignerDelegate(
        [this] {
            AddItemExecute();
            TableGrid->setCurrentCell(TableGrid->rowCount() - 1, TableDesign::TypeColumn);
        },
        TableGrid));
    // The form watches the grid's keys for Delete and Down; see eventFilter.
    TableGrid->installEventFilter(this);

    Preview = new QPlainTextEdit(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    Preview->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The highlighter is parented to the preview's document and lives as long as that document
    // does.
    new SqlPreviewHighlighter(Preview->document());

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(TableGrid);
    split->addWidget(Preview);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    Generate = new QPushButton(translated("Create"), this);
    Generate->setObjectName(QStringLiteral("Generate"));
    Generate->setDefault(false);
    Generate->setAutoDefault(false);
    connect(Generate, &QPushButton::clicked, this, guarded(this, &TTabForm::GenerateClick));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Generate);

    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    createActions();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addWidget(toolBar);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    connect(TableGrid, &QTableWidget::cellChanged, this, guarded([this](int row, int column) {
                if (m_rendering)
                    return;
                // Grid row r is Design row r + 1: an edit in grid row 0 goes to Design row 1,
                // because row 0 is the header.
                Design.setCell(row + 1, column, TableGrid->item(row, column)->text());
                refreshPreview();
            }));
    connect(TableGrid, &QTableWidget::currentCellChanged, this, guarded([this](int row, int column, int, int) {
                // The row is -1 when the grid has no current cell.
                if (m_rendering || row < 0)
                    return;
                Design.setSelIndex(row + 1);
                refreshPreview();
                // Moving into the type column opens its drop-down at once.
                if (column == TableDesign::TypeColumn)
                    TableGrid->edit(TableGrid->model()->index(row, column));
            }));
    connect(TBLName, &QLineEdit::textChanged, this, guarded([this](const QString &text) {
                // The name and comment go straight into Design, and the preview follows each
                // keystroke.
                Design.TableName = text;
                refreshPreview();
            }));
    connect(Comment, &QLineEdit::textChanged, this, guarded([this](const QString &text) {
                Design.Comment = text;
                refreshPreview();
            }));

    // The grid is drawn before applyMode, which builds the preview.
    renderGrid();
    applyMode();
}

TTabForm::~TTabForm() = default;

QString TTabForm::DefaultName()
{
    return TableDesign::DefaultTableName;
}

void TTabForm::createActions()
{
    auto *table = new ActionTable(this);
    table->addPlace(QStringLiteral("toolbar"), toolBar);
    // Builds one ActionSpec whose handler calls the given member function on this form; every
    // action is placed on the toolbar.
    const auto row = [this](const char *name, const char *caption, const char *hint, void (TTabForm::*handler)(),
                            QStyle::StandardPixmap icon) {
        return ActionSpec{.name = QString::fromUtf8(name),
                          .caption = translated(caption),
                          .hint = translated(hint),
                          .handler = [this, handler](QAction *) { (this->*handler)(); },
                          .places = {QStringLiteral("toolbar")},
                          .styleIcon = icon};
    };
    table->addAll({
        row("AddItem", "Add", "Adds a column at the end", &TTabForm::AddItemExecute, QStyle::SP_FileDialogNewFolder),
        row("DeleteOneRow", "Delete", "Deletes the selected column", &TTabForm::DeleteOneRowExecute,
            QStyle::SP_TrashIcon),
        row("Clear", "Clear", "Starts a new table", &TTabForm::ClearExecute, QStyle::SP_DialogResetButton),
        row("PK", "Set primary key", "Makes the selected column the primary key", &TTabForm::PKExecute,
            QStyle::SP_DialogApplyButton),
        row("FieldTOP", "Move up", "Moves the selected column up", &TTabForm::FieldTOPExecute, QStyle::SP_ArrowUp),
        row("FieldDOWN", "Move down", "Moves the selected column down", &TTabForm::FieldDOWNExecute,
            QStyle::SP_ArrowDown),
        row("Template", "Type templates", "Inserts a column from the type templates", &TTabForm::TemplateExecute,
            QStyle::SP_FileDialogContentsView),
        row("SaveTemplate", "Save as template", "Saves the selected column as a type template",
            &TTabForm::SaveTemplateExecute, QStyle::SP_DialogSaveButton),
    });
}

QAction *TTabForm::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

// The dialog is made on first use and kept as a child of the form, so FormCreate loads its list
// only once here.
TDForm *TTabForm::templates()
{
    if (!m_templates) {
        m_templates = new TDForm(this, this);
        m_templates->FormCreate();
    }
    return m_templates;
}

bool TTabForm::ask(const QString &question, const QString &caption)
{
    // A confirm hook on Host answers in place of the message box; an empty caption falls back to
    // the window title.
    if (host().confirm)
        return host().confirm(question);
    return QMessageBox::question(this, caption.isEmpty() ? windowTitle() : caption, question,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Quoting is set into Design before each build, so the preview and the script that is run quote
// names the same way.
TableDesign::Quoting TTabForm::quoting() const
{
    // A new table is written for the connection the script is likely to run on.
    return Design.IsCreate ? SqlNames::current() : SqlNames::of(Selected);
}

void TTabForm::setCreateMode()
{
    Design.IsCreate = true;
    applyMode();
}

void TTabForm::applyMode()
{
    // Create mode starts from an empty Design on every call, so a create dialog shown again does
    // not keep the last table.
    if (Design.IsCreate) {
        Design.Reset();
        renderGrid();
    }
    setWindowTitle(translated(Design.IsCreate ? "Create table" : "Alter table"));
    Generate->setText(translated(Design.IsCreate ? "Create" : "Alter"));
    refreshPreview();
}

void TTabForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored from minimized is shown again by the system: the grid keeps what was typed.
    if (!event->spontaneous())
        SlotGuard::run([this] { applyMode(); });
}

void TTabForm::AlterTable(const QString &TableName)
{
    // A blank name raises an error before the connection is touched.
    if (TableName.trimmed().isEmpty())
        throw ConnectionError(translated("No table is selected."));
    // Selected is closed and reopened on the current connection string, so each call reads the
    // connection in use at that moment.
    Selected->close();
    Selected->setConnectionString(FormFactory::GetCString());
    Selected->open();
    // Each catalogue column becomes a loaded column: NOT NULL is the opposite of nullable, and the
    // key flag comes from the primary key's column list.
    QList<TableDesign::LoadedColumn> columns;
    const TableColumns::PrimaryKey key = TableColumns::primaryKey(*Selected, TableName);
    for (const TableColumns::Column &column : TableColumns::read(*Selected, TableName))
        columns.append({column.name, column.type, 0, QString(), column.defaultText, !column.nullable, column.comment,
                        key.columns.contains(column.name), column.collation, column.extra});
    if (columns.isEmpty()) {
        // A driver without a catalogue of its own: the columns of an empty result, no row fetched.
        qry->close();
        // The where 1=0 condition returns no rows, so only the field list is read.
        qry->setSql(QStringLiteral("select * from ") + Selected->quoteIdentifier(TableName) +
                    QStringLiteral(" where 1=0"));
        qry->open();
        for (int i = 0; i < qry->fieldCount(); ++i) {
            const TField *field = qry->fields(i);
            // Without a typeName hook on Host the type stays empty; the length is taken from the
            // field's size.
            columns.append(
                {field->fieldName(), host().typeName ? host().typeName(field->dataType()) : QString(), field->size()});
        }
        qry->close();
    }
    Design.loadTable(TableName, columns, TableColumns::tableComment(*Selected, TableName));
    Design.AlterKeyName = key.name;
    {
        // Signals are blocked so the textChanged handlers do not rebuild the preview before the
        // grid is rendered.
        const QSignalBlocker blocker(TBLName);
        TBLName->setText(TableName);
    }
    {
        const QSignalBlocker blocker(Comment);
        Comment->setText(Design.Comment);
    }
    // The grid is rendered before applyMode, so the preview is built from the loaded rows.
    renderGrid();
    applyMode();
}

QString TTabForm::BuildScript()
{
    // Quoting is set again on every build, because the mode or the connection may have changed
    // since the last one.
    Design.quoting = quoting();
    return Design.BuildScript();
}

void TTabForm::refreshPreview()
{
    const QString script = BuildScript();
    const QString refusal = Design.refusal();
    // A refusal replaces the script with a single comment line, so nothing runnable is shown.
    Preview->setPlainText(refusal.isEmpty() ? script : QStringLiteral("-- ") + refusal);
    // The preview is marked unmodified, so GenerateClick uses hand edits only when they were typed
    // after the last rebuild; any later rebuild replaces them.
    Preview->document()->setModified(false);
}

void TTabForm::commitEditor()
{
    // An open editor holds text the grid has not seen yet.
    if (QWidget *editor = TableGrid->indexWidget(TableGrid->currentIndex())) {
        // Committing goes through the delegate's setModelData, which fires cellChanged and so
        // updates Design and the preview.
        emit TableGrid->itemDelegate()->commitData(editor);
        emit TableGrid->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TTabForm::GenerateClick()
{
    // The open cell is written first, so the last typed value counts in the checks and in the
    // script.
    commitEditor();
    Design.quoting = quoting();
    // Nothing is handed on that the server would carry out only in part.
    if (const QString refusal = Design.refusal(); !refusal.isEmpty())
        throw ConnectionError(refusal);
    // A change that may cut or round stored values is made only when the user says so.
    if (const QString warning = Design.warning(); !warning.isEmpty() && !ask(warning))
        return;
    // Text typed into the preview since the last rebuild is run as it stands; otherwise the script
    // is built again.
    const QString script = Preview->document()->isModified() ? Preview->toPlainText() : BuildScript();
    SQLScript = script;
    // SQLScript keeps the text as it was before prepareScript; the prepared text goes to the SQL
    // editor, and then the dialog closes.
    FormFactory::SQLUpdate(SchemaBrowser::prepareScript(script), QString(), false);
    accept();
}

void TTabForm::renderGrid()
{
    // While this is true the grid's change signals are ignored, so filling the cells does not
    // write back into Design.
    m_rendering = true;
    // Design's count includes the header row, so 4 Design rows give 3 grid rows.
    const int rows = Design.rowCount() - 1;
    TableGrid->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < TableDesign::ColumnCount; ++column) {
            QTableWidgetItem *item = TableGrid->item(row, column);
            // Existing items are reused; only a missing cell gets a new item.
            if (!item) {
                item = new QTableWidgetItem;
                TableGrid->setItem(row, column, item);
            }
            item->setText(Design.cell(row + 1, column));
            // The key marker is set only by the PK command.
            if (column == TableDesign::PkColumn)
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
    }
    // The current column is -1 when there is no current cell; the max keeps the cursor at least on
    // the name column.
    const int column = std::max(int(TableDesign::NameColumn), TableGrid->currentColumn());
    // SelIndex counts the header row, so it maps to grid row SelIndex - 1.
    TableGrid->setCurrentCell(Design.SelIndex - 1, column);
    m_rendering = false;
}

void TTabForm::AddItemExecute()
{
    // The open editor is committed first, so its text reaches Design before the row is added.
    commitEditor();
    Design.AddItem();
    renderGrid();
    refreshPreview();
}

void TTabForm::DeleteOneRowExecute()
{
    Design.DeleteOneRow();
    renderGrid();
    refreshPreview();
}

void TTabForm::ClearExecute()
{
    // Reset runs only after the user answers yes.
    if (!ask(translated("Are you sure create new table?"), translated("Confirm")))
        return;
    Design.Reset();
    renderGrid();
    refreshPreview();
}

void TTabForm::PKExecute()
{
    commitEditor();
    Design.SetPrimaryKey();
    renderGrid();
    refreshPreview();
}

void TTabForm::FieldTOPExecute()
{
    commitEditor();
    Design.FieldTOP();
    renderGrid();
    refreshPreview();
}

void TTabForm::FieldDOWNExecute()
{
    commitEditor();
    Design.FieldDOWN();
    renderGrid();
    refreshPreview();
}

// Runs the template dialog modally; an inserted template redraws the grid from within TDForm.
void TTabForm::TemplateExecute()
{
    commitEditor();
    templates()->exec();
}

void TTabForm::SaveTemplateExecute()
{
    commitEditor();
    // Saves the selected column as a template without showing the dialog.
    templates()->CreateFieldTemplete();
}

void TTabForm::reject()
{
    // Esc and the window's close button both reach this through QDialog and ask first; accept does
    // not.
    if (ask(translated("Close. Are you sure?")))
        QDialog::reject();
}

bool TTabForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only keys pressed on the grid itself are handled here, and only while no editor is open in
    // the current cell; with an editor open, the delegate handles the keys.
    if (watched != TableGrid || event->type() != QEvent::KeyPress || TableGrid->indexWidget(TableGrid->currentIndex()))
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // A plain Delete removes the selected row.
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
        SlotGuard::run([this] { DeleteOneRowExecute(); });
        return true;
    }
    // A plain Down on the last row adds a row and keeps the same column: on a grid of 3 rows with
    // the cursor on row 2, the cursor moves to the new row 3.
    if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier &&
        TableGrid->currentRow() == TableGrid->rowCount() - 1) {
        SlotGuard::run([this] {
            const int column = TableGrid->currentColumn();
            AddItemExecute();
            TableGrid->setCurrentCell(TableGrid->rowCount() - 1, column);
        });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
