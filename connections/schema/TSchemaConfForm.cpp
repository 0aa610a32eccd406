/*
 * The schema builder dialog: a list of schema files on the left and, on the right, a category grid
 * with plan, direct-access, delimiter and SQL editor controls. Opening a file copies it into the
 * settings through TConnectCenter::LoadSchema, and the widgets are then filled from those
 * settings. Saving reads the widgets back into a SchemaFile::Content and writes the file. Category
 * SQL lives only in the settings: selecting a row loads it into R1, and SaveEditor stores it back.
 * Grid row 0 is the header, and rows 1..Count hold category k, which maps to
 * content.categories[k-1].
 */
#include "connections/schema/TSchemaConfForm.h"

#include "connections/ConnectionError.h"
#include "connections/schema/SchemaSettings.h"
#include "connections/tree/TConnectCenter.h"
#include "foundation/settings/Cfg.h"
#include "foundation/text/TextFiles.h"
#include "foundation/text/Translation.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/SlotGuard.h"
#include "shell/services/IDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

namespace {

// Passes UTF-8 text through Translation::TranslateText, so every caption is translated once, when
// its widget or action is created.
QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

// The full column list of plan_table, offered as the first choice of the plan-view combo; the
// constructor preselects the second choice.
const QString planTableSelect = QStringLiteral(
    "select PLAN_ID, TIMESTAMP, OPERATION, OPTIONS, OBJECT_NODE, OBJECT_OWNER, OBJECT_NAME, OBJECT_ALIAS, "
    "OBJECT_INSTANCE, OBJECT_TYPE, OPTIMIZER, SEARCH_COLUMNS, ID, PARENT_ID, DEPTH, POSITION, COST, CARDINALITY, "
    "BYTES, PARTITION_START, PARTITION_STOP, PARTITION_ID, OTHER, DISTRIBUTION, CPU_COST, IO_COST, TEMP_SPACE, "
    "ACCESS_PREDICATES, FILTER_PREDICATES, PROJECTION, TIME, QBLOCK_NAME from plan_table");

// Dynamic property on each category check box holding its grid row, which UpdateTreeConfig reads
// back to find the cells to fill.
constexpr const char *TagProperty = "tag";

} // namespace

TSchemaConfForm::TSchemaConfForm(TConnectCenter *center, QWidget *parent)
    : QDialog(parent)
    , m_center(center)
{
    setObjectName(QStringLiteral("SchemaConfForm"));
    setWindowTitle(translated("Schema builder"));
    resize(900, 600);

    // Left: the schema files.
    auto *listBar = new QToolBar(this);
    listBar->addAction(command("New schema", &TSchemaConfForm::NewSchema));
    listBar->addAction(command("Save", &TSchemaConfForm::SaveSchema));
    listBar->addAction(command("Save as ...", &TSchemaConfForm::SaveSchemaAs));
    listBar->addAction(command("Delete", &TSchemaConfForm::DeleteSchema));
    listBar->addAction(command("Reload schema list", &TSchemaConfForm::ReloadSchemaList));
    // Created without a handler because CheckAll returns the report and so does not fit the void
    // member pointer that command takes; the lambda discards the report.
    QAction *checkAll = command("Check all", nullptr);
    connect(checkAll, &QAction::triggered, this, guarded([this] { CheckAll(); }));
    listBar->addAction(checkAll);
    SchemaX = new QListWidget(this);
    SchemaX->setObjectName(QStringLiteral("SchemaX"));
    Desc = new QPlainTextEdit(this);
    Desc->setObjectName(QStringLiteral("Desc"));
    Desc->setReadOnly(true);
    Desc->setMaximumHeight(80);
    AllSearch = new QLineEdit(this);
    AllSearch->setObjectName(QStringLiteral("AllSearch"));
    AllSearch->setPlaceholderText(translated("Search scheme ..."));
    QAction *search =
        AllSearch->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(listBar);
    leftLayout->addWidget(SchemaX, 1);
    leftLayout->addWidget(Desc);
    leftLayout->addWidget(AllSearch);

    // Right: the categories, plan, direct access, delimiter and the SQL editor.
    TreeCfg = new QTableWidget(SchemaCategories::Count + 1, 4, this);
    TreeCfg->setObjectName(QStringLiteral("TreeCfg"));
    TreeCfg->horizontalHeader()->hide();
    TreeCfg->verticalHeader()->hide();
    TreeCfg->horizontalHeader()->setStretchLastSection(true);
    TreeCfg->setColumnWidth(0, 130);
    TreeCfg->setContextMenuPolicy(Qt::CustomContextMenu);
    for (int k = 1; k <= SchemaCategories::Count; ++k) {
        auto *box = new QCheckBox(SchemaCategories::GetObjName(k), TreeCfg);
        // UpdateTreeConfig finds a category by this object name, so the name must stay in the form
        // OpenSelected builds.
        box->setObjectName(SchemaCategories::checkBoxName(k));
        box->setProperty(TagProperty, k);
        // One pixel narrower than column 0 so the box sits inside its cell.
        box->setFixedWidth(TreeCfg->columnWidth(0) - 1);
        TreeCfg->setCellWidget(k, 0, box);
        // Empty items are created up front so UpdateTreeConfig and SaveTreeConfig can call
        // item(...)->setText/text without meeting a null item.
        for (int c = 1; c < 4; ++c)
            TreeCfg->setItem(k, c, new QTableWidgetItem);
    }
    auto *gridMenu = new QMenu(this);
    const char *selections[] = {"Select all", "Unselect all", "Invert selection"};
    // Tags 1 to 3 are the codes SetSelection takes: select, unselect, invert.
    for (int tag = 1; tag <= 3; ++tag) {
        QAction *action = gridMenu->addAction(translated(selections[tag - 1]));
        connect(action, &QAction::triggered, this, [this, tag] { SetSelection(tag); });
    }
    connect(TreeCfg, &QWidget::customContextMenuRequested, this,
            [this, gridMenu](const QPoint &pos) { gridMenu->popup(TreeCfg->viewport()->mapToGlobal(pos)); });
    connect(TreeCfg, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // Row 0 is the header row and has no category, so moving onto it leaves SelTag and R1
        // unchanged.
        if (row >= 1)
            SelectRow(row);
    });

    PlanCommand = new QComboBox(this);
    PlanCommand->setObjectName(QStringLiteral("PlanCommand"));
    PlanCommand->setEditable(true);
    PlanCommand->addItems({QStringLiteral("delete plan_table; explain plan into plan_table for %s;"),
                           QStringLiteral("delete SYSTEM.HTMLDB_PLAN_TABLE; explain plan into "
                                          "SYSTEM.HTMLDB_PLAN_TABLE for %s;")});
    // Index 1 is the SYSTEM.HTMLDB_PLAN_TABLE pair. OpenSelected overwrites the edit text of both
    // combos from the settings.
    PlanCommand->setCurrentIndex(1);
    PlanTable = new QComboBox(this);
    PlanTable->setObjectName(QStringLiteral("PlanTable"));
    PlanTable->setEditable(true);
    PlanTable->addItems({planTableSelect, QStringLiteral("select * from SYSTEM.HTMLDB_PLAN_TABLE;")});
    PlanTable->setCurrentIndex(1);
    auto *plan = new QGroupBox(translated(" Plan "), this);
    auto *planLayout = new QGridLayout(plan);
    planLayout->addWidget(new QLabel(translated("Explain plan command "), plan), 0, 0);
    planLayout->addWidget(PlanCommand, 0, 1);
    planLayout->addWidget(new QLabel(translated("View plan table"), plan), 1, 0);
    planLayout->addWidget(PlanTable, 1, 1);
    planLayout->setColumnStretch(1, 1);

    TablesDirect = new QCheckBox(translated("Access to tables"), this);
    TablesDirect->setObjectName(QStringLiteral("TablesDirect"));
    DAProc = new QCheckBox(translated("Access to procedures "), this);
    DAProc->setObjectName(QStringLiteral("DAProc"));
    systab = new QCheckBox(translated("Show system tables"), this);
    systab->setObjectName(QStringLiteral("systab"));
    // All three switches start ticked; NewSchema clears them, and OpenSelected sets them from the
    // file.
    for (QCheckBox *box : {TablesDirect, DAProc, systab})
        box->setChecked(true);
    auto *direct = new QGroupBox(translated(" Direct access "), this);
    auto *directLayout = new QVBoxLayout(direct);
    directLayout->addWidget(TablesDirect);
    directLayout->addWidget(DAProc);
    directLayout->addWidget(systab);
    SQLDelimiter = new QComboBox(this);
    SQLDelimiter->setObjectName(QStringLiteral("SQLDelimiter"));
    SQLDelimiter->setEditable(true);
    SQLDelimiter->addItems({QStringLiteral(";"), QStringLiteral("go"), QStringLiteral("/")});
    SQLDelimiter->setEditText(QStringLiteral(";"));
    auto *delimiter = new QGroupBox(translated(" SQL delimiter "), this);
    (new QVBoxLayout(delimiter))->addWidget(SQLDelimiter);

    auto *editorBar = new QToolBar(this);
    EditorSave = command("Save", &TSchemaConfForm::SaveEditor);
    EditorSave->setObjectName(QStringLiteral("EditorSave"));
    // Until a category row is chosen there is no category to save the text for.
    EditorSave->setEnabled(false);
    editorBar->addAction(EditorSave);
    editorBar->addAction(command("Load from file", &TSchemaConfForm::LoadFromFile));
    editorBar->addAction(command("Open in SQL Editor", &TSchemaConfForm::OpenInSqlEditor));
    editorBar->addAction(command("Load SQL from SQL Editor", &TSchemaConfForm::LoadFromSqlEditor));
    R1 = new QPlainTextEdit(this);
    R1->setObjectName(QStringLiteral("R1"));
    R1->setFont(QFont(QStringLiteral("Monospace")));

    auto *right = new QWidget(this);
    auto *rightLayout = new QGridLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(TreeCfg, 0, 0, 1, 3);
    rightLayout->addWidget(plan, 1, 0);
    rightLayout->addWidget(direct, 1, 1);
    rightLayout->addWidget(delimiter, 1, 2);
    rightLayout->addWidget(editorBar, 2, 0, 1, 3);
    rightLayout->addWidget(R1, 3, 0, 1, 3);
    rightLayout->setColumnStretch(0, 1);
    rightLayout->setRowStretch(0, 2);
    rightLayout->setRowStretch(3, 1);

    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 3);
    (new QVBoxLayout(this))->addWidget(split);

    connect(SchemaX, &QListWidget::itemClicked, this, guarded([this] { OpenSelected(); }));
    connect(AllSearch, &QLineEdit::returnPressed, this, guarded([this] { Search(AllSearch->text()); }));
    connect(search, &QAction::triggered, this, guarded([this] { Search(AllSearch->text()); }));

    // Both run last because they need TreeCfg and SchemaX to exist. setCurrentRow does not emit
    // itemClicked, so no file is opened until the user clicks one.
    BuildTreeConfig();
    ReloadSchemaList();
}

// With a null handler nothing is connected and the caller wires the action itself. The caption
// goes through UTF-8 only because translated takes a char pointer.
QAction *TSchemaConfForm::command(const QString &caption, void (TSchemaConfForm::*handler)())
{
    auto *action = new QAction(translated(caption.toUtf8().constData()), this);
    if (handler)
        connect(action, &QAction::triggered, this, guarded(this, handler));
    return action;
}

QString TSchemaConfForm::GetSQLDelimiter()
{
    // An empty delimiter is replaced in the combo itself, so the field shows ";" from then on as
    // well as returning it.
    if (SQLDelimiter->currentText().isEmpty())
        SQLDelimiter->setEditText(SchemaSettings::DefaultDelimiter);
    return SQLDelimiter->currentText();
}

// Returns the first row whose text equals Schema ignoring case, and also makes that row current;
// returns -1 with the selection untouched when none matches.
int TSchemaConfForm::IndexOfSchema(const QString &Schema)
{
    for (int i = 0; i < SchemaX->count(); ++i) {
        if (SchemaX->item(i)->text().compare(Schema, Qt::CaseInsensitive) == 0) {
            SchemaX->setCurrentRow(i);
            return i;
        }
    }
    return -1;
}

QCheckBox *TSchemaConfForm::categoryBox(int k) const
{
    // Null for a cell without a QCheckBox, such as row 0; rows 1..Count always hold one.
    return qobject_cast<QCheckBox *>(TreeCfg->cellWidget(k, 0));
}

// Fills the row whose check box name equals Objtype ignoring case. When no box matches, the grid
// stays unchanged; the loop stops at the first match.
void TSchemaConfForm::UpdateTreeConfig(const QString &Objtype, const QString &Rowner, const QString &Rname,
                                       const QString &Rsource, bool Needcheck)
{
    for (int k = 1; k <= SchemaCategories::Count; ++k) {
        QCheckBox *box = categoryBox(k);
        if (box->objectName().compare(Objtype, Qt::CaseInsensitive) != 0)
            continue;
        box->setChecked(Needcheck);
        const int row = box->property(TagProperty).toInt();
        TreeCfg->item(row, 1)->setText(Rowner);
        TreeCfg->item(row, 2)->setText(Rname);
        TreeCfg->item(row, 3)->setText(Rsource);
        return;
    }
}

// Index is a grid row from 1 to Count and maps to categories[Index-1]. For example, Index 1 fills
// categories[0], with SQL from GetObjName(1) + "_sql". Owner, name and source come from the grid,
// but sql and table come from the settings, so the SQL written is what SaveEditor last stored, not
// the current text of R1.
void TSchemaConfForm::SaveTreeConfig(int Index, bool Check, SchemaFile::Content &content) const
{
    SchemaFile::Category &category = content.categories[size_t(Index - 1)];
    category.owner = TreeCfg->item(Index, 1)->text();
    category.name = TreeCfg->item(Index, 2)->text();
    category.source = TreeCfg->item(Index, 3)->text();
    category.sql = Cfg::GetString(SchemaCategories::GetObjName(Index) + SchemaSettings::SqlSuffix);
    category.table = Cfg::GetString(SchemaCategories::GetObjName(Index) + SchemaSettings::TableSuffix);
    category.open = Check;
}

// Header cells get only ItemIsEnabled, so they cannot be edited or selected; they stand in for the
// hidden horizontal header.
void TSchemaConfForm::BuildTreeConfig()
{
    const char *headers[] = {" Object ", " Owner ", " Name ", " Source "};
    for (int c = 0; c < 4; ++c) {
        auto *item = new QTableWidgetItem(translated(headers[c]));
        item->setFlags(Qt::ItemIsEnabled);
        TreeCfg->setItem(0, c, item);
    }
}

// validateName throws before anything is collected, so a bad name writes nothing. The name must
// come without extension, since ".scm" is appended here.
void TSchemaConfForm::WriteSchemaFile(const QString &name)
{
    SchemaFile::validateName(name);
    SchemaFile::Content content;
    content.tableDirect = TablesDirect->isChecked();
    content.sysTables = systab->isChecked();
    content.procDirect = DAProc->isChecked();
    content.delimiter = SQLDelimiter->currentText();
    content.description = Desc->toPlainText();
    content.planExplain = PlanCommand->currentText();
    content.planView = PlanTable->currentText();
    for (int k = 1; k <= SchemaCategories::Count; ++k)
        SaveTreeConfig(k, categoryBox(k)->isChecked(), content);
    SchemaFile::write(SchemaFile::folder() + name + SchemaFile::Extension, content);
}

// Empty when there is no current item or it is not selected, so commands that need a file do
// nothing. The text includes the ".scm" extension as listed.
QString TSchemaConfForm::selectedFileName() const
{
    const QListWidgetItem *item = SchemaX->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

// The old selection is remembered as a position, not a name. For example, with a, b, c and b
// selected, remembered is 1; after b is deleted, the list is a, c and row 1 selects c. Without a
// usable position, row 0 is selected.
void TSchemaConfForm::ReloadSchemaList()
{
    const QString selected = selectedFileName();
    const int remembered = selected.isEmpty() ? -1 : IndexOfSchema(selected);
    SchemaX->clear();
    for (const QString &file : SchemaFile::list())
        SchemaX->addItem(new QListWidgetItem(style()->standardIcon(QStyle::SP_FileIcon), file));
    if (SchemaX->count() > 0)
        SchemaX->setCurrentRow(0);
    if (remembered >= 0 && remembered < SchemaX->count())
        SchemaX->setCurrentRow(remembered);
}

void TSchemaConfForm::OpenSelected()
{
    // Write-through caching is switched on before loading, so later Cfg::SetString calls from
    // SaveEditor reach the store the same way.
    Cfg::CacheOnSet = true;
    const QString file = selectedFileName();
    if (file.isEmpty())
        return;
    setWindowTitle(translated("Schema builder - ") + file);
    TConnectCenter::LoadSchema(file);
    // Missing keys fall back to unticked switches and ";"; an empty plan setting blanks the
    // combo's edit text.
    TablesDirect->setChecked(Cfg::GetBool(SchemaSettings::TableDirect, false));
    DAProc->setChecked(Cfg::GetBool(SchemaSettings::ProcDirect, false));
    systab->setChecked(Cfg::GetBool(SchemaSettings::SysTables, false));
    SQLDelimiter->setEditText(Cfg::GetString(SchemaSettings::Delimiter, SchemaSettings::DefaultDelimiter));
    Desc->setPlainText(Cfg::GetString(SchemaSettings::Description));
    PlanCommand->setEditText(Cfg::GetString(SchemaSettings::PlanExplain));
    PlanTable->setEditText(Cfg::GetString(SchemaSettings::PlanView));
    for (int k = 1; k <= SchemaCategories::Count; ++k) {
        const QString caption = SchemaCategories::GetObjName(k);
        // The check box name is "SQL" plus the caption without spaces; for a caption "Foo Bar"
        // that is "SQLFooBar".
        UpdateTreeConfig(QStringLiteral("SQL") + QString(caption).remove(QLatin1Char(' ')),
                         Cfg::GetString(caption + SchemaSettings::OwnerSuffix),
                         Cfg::GetString(caption + SchemaSettings::NameSuffix),
                         Cfg::GetString(caption + SchemaSettings::SourceSuffix),
                         Cfg::GetBool(caption + SchemaSettings::OpenSuffix, false));
    }
    // SelTag survives switching files, so the previously chosen category's SQL is shown from the
    // newly loaded settings; any unsaved R1 text is replaced.
    if (SelTag > 0)
        R1->setPlainText(Cfg::GetString(SchemaCategories::GetObjName(SelTag) + SchemaSettings::SqlSuffix));
}

void TSchemaConfForm::SelectRow(int row)
{
    // Guards direct calls as well as the header row; only rows 1..Count select a category.
    if (row < 1 || row > SchemaCategories::Count)
        return;
    SelTag = row;
    EditorSave->setEnabled(true);
    // Replaces the editor text without saving it, so edits not stored with SaveEditor are dropped
    // when another row is chosen.
    R1->setPlainText(Cfg::GetString(SchemaCategories::GetObjName(row) + SchemaSettings::SqlSuffix));
}

void TSchemaConfForm::SaveEditor()
{
    // Does nothing until a row has been chosen, matching EditorSave being disabled until then.
    if (SelTag < 1)
        return;
    // Stores only into the settings; the schema file changes on the next Save, Save as or New
    // schema.
    Cfg::SetString(SchemaCategories::GetObjName(SelTag) + SchemaSettings::SqlSuffix, R1->toPlainText());
}

void TSchemaConfForm::LoadFromFile()
{
    FileDialogSetup setup;
    setup.parent = this;
    setup.filter = translated("All files (*.*)");
    const QString file = dialogs().openFileName(setup);
    // A cancelled dialog gives an empty name and leaves R1 as it is; loaded text is not stored
    // until SaveEditor.
    if (!file.isEmpty())
        R1->setPlainText(TextFiles::ReadTextFile(file));
}

void TSchemaConfForm::OpenInSqlEditor()
{
    // Hands R1's text to the SQL editor and closes the builder, so nothing else in the dialog is
    // saved on the way.
    FormFactory::SQLUpdate(R1->toPlainText(), QString(), false);
    close();
}

void TSchemaConfForm::LoadFromSqlEditor()
{
    R1->setPlainText(FormFactory::GetSQL());
}

namespace {

// value is both the proposal shown and the result. It is changed only when the user confirms, and
// false means cancelled. Empty text is accepted here, and callers validate it.
bool askName(QWidget *parent, QString &value)
{
    const QString title = Translation::TranslateText(QStringLiteral("New schema"));
    const QString prompt = Translation::TranslateText(QStringLiteral("Enter new schema name : "));
    const std::optional<QString> answer = dialogs().askText(title, prompt, value, parent);
    if (answer)
        value = *answer;
    return answer.has_value();
}

} // namespace

void TSchemaConfForm::NewSchema()
{
    QString name;
    if (!askName(this, name))
        return;
    // Validated before any widget is reset, so a rejected name leaves the form as it was.
    SchemaFile::validateName(name);
    // Only the check boxes are cleared; grid owner, name and source, plan, delimiter, description
    // and the category SQL in the settings carry into the new file.
    for (int k = 1; k <= SchemaCategories::Count; ++k)
        categoryBox(k)->setChecked(false);
    for (QCheckBox *box : {TablesDirect, DAProc, systab})
        box->setChecked(false);
    WriteSchemaFile(name);
    ReloadSchemaList();
}

void TSchemaConfForm::SaveSchema()
{
    const QString file = selectedFileName();
    if (file.isEmpty())
        return;
    // Drops everything from the last dot, for example "oracle.scm" becomes "oracle", because
    // WriteSchemaFile appends ".scm" again.
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    WriteSchemaFile(dot < 0 ? file : file.left(dot));
}

void TSchemaConfForm::SaveSchemaAs()
{
    const QString file = selectedFileName();
    // Proposes the selected name minus its last four characters (".scm") plus " (2)", for example
    // "oracle.scm" becomes "oracle (2)"; with nothing selected the proposal is empty.
    QString name = file.isEmpty() ? QString() : file.left(file.size() - 4) + QStringLiteral(" (2)");
    if (!askName(this, name))
        return;
    // The new file is written from the current widgets and settings, but the list selection stays
    // on the old file after reloading.
    WriteSchemaFile(name);
    ReloadSchemaList();
}

void TSchemaConfForm::DeleteSchema()
{
    const QString file = selectedFileName();
    if (file.isEmpty())
        return;
    const QString question = translated("Are you sure?");
    const bool yes = dialogs().askQuestion(windowTitle(), question, this);
    bool failed = false;
    // The file is removed only after a yes answer; otherwise failed stays false and the list is
    // just reloaded.
    if (yes) {
        QFile target(SchemaFile::folder() + file);
        failed = !target.remove();
    }
    // The list is reloaded before throwing, so it matches the folder even when removal failed.
    ReloadSchemaList();
    if (failed)
        throw ConnectionError(translated("The schema file \"%1\" could not be deleted.").arg(file));
}

void TSchemaConfForm::SetSelection(int Tag)
{
    for (int k = 1; k <= SchemaCategories::Count; ++k) {
        QCheckBox *box = categoryBox(k);
        // Any Tag other than 1 or 2 inverts, so 3 and any other value behave alike.
        box->setChecked(Tag == 1 ? true : Tag == 2 ? false : !box->isChecked());
    }
}

void TSchemaConfForm::Search(const QString &text)
{
    for (int i = 0; i < SchemaX->count(); ++i) {
        // The first file containing the text ignoring case is opened. An empty text matches the
        // first file, and no match leaves selection and widgets unchanged.
        if (SchemaX->item(i)->text().contains(text, Qt::CaseInsensitive)) {
            SchemaX->setCurrentRow(i);
            OpenSelected();
            return;
        }
    }
}

// Checks the SQL now in the settings: the opened file plus anything stored with SaveEditor. Each
// category adds Name, SQL and Work lines. Only exceptions raise the error count; a query that runs
// but yields FALSE is not counted.
QString TSchemaConfForm::CheckAll()
{
    const QString rule = QStringLiteral("-------------------");
    QString report;
    int errors = 0;
    for (int k = 1; k <= SchemaCategories::Count; ++k) {
        const QString caption = SchemaCategories::GetObjName(k);
        const QString sql = Cfg::GetString(caption + SchemaSettings::SqlSuffix);
        report += TextFiles::LineEnd + QStringLiteral("Name : ") + SchemaCategories::GenerateName(caption) +
                  TextFiles::LineEnd + QStringLiteral("SQL : ") + sql;
        // A category without SQL is not shown in the tree and has nothing to run.
        if (sql.trimmed().isEmpty()) {
            report += TextFiles::LineEnd + QStringLiteral("Work : FALSE");
            continue;
        }
        try {
            // Run as the tree runs it, so what works in the tree passes here.
            const bool works = m_center->browser().opens(SchemaBrowser::prepareScript(sql));
            report += TextFiles::LineEnd + QStringLiteral("Work : ") +
                      (works ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        } catch (const std::exception &e) {
            report += TextFiles::LineEnd + rule + TextFiles::LineEnd + QStringLiteral("Error : ") +
                      QString::fromUtf8(e.what());
            ++errors;
        }
    }
    report +=
        TextFiles::LineEnd + rule + TextFiles::LineEnd + QStringLiteral("Error count : ") + QString::number(errors);
    FormFactory::CreateDescFormNote(report, translated("Check sql result"));
    return report;
}
