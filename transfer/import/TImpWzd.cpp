/*
 * A modal import wizard whose five tab pages (format, file, fields, target table, finish) are
 * walked with Back and Next, with the tab bar hidden. The pages only edit controls; readControls
 * copies them into m_logic, the ImportWizard that does the work, just before a header is generated
 * or an import runs. Stepping onto the last page starts the import, either executed through a
 * stack-held ImportRun on the open connection or written as script to the editor, and then closes
 * the dialog. The control values, the chosen format, the field list and the file list are restored
 * from Cfg when the dialog is built and written back in done, which every way of closing passes
 * through. Lists of file names and cell templates are kept as files in the data folder.
 */
#include "transfer/import/TImpWzd.h"

#include "foundation/controls/TGradient.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/CfgBatch.h"
#include "foundation/settings/DataDir.h"
#include "foundation/settings/FormState.h"
#include "foundation/text/ListViewFiles.h"
#include "foundation/text/TextFiles.h"
#include "foundation/text/Translation.h"
#include "platform/ado/TADOConnection.h"
#include "platform/desktop/Desktop.h"
#include "shell/FormFactory.h"
#include "shell/SingleWindow.h"
#include "shell/SlotGuard.h"
#include "shell/services/IDialogs.h"
#include "transfer/export/ExportWizard.h"
#include "transfer/import/ImportRun.h"
#include "workbench/services/ISqlEditorServices.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Every stored setting key is this prefix plus a control's objectName, so renaming a control's
// objectName loses the value stored under the old name.
const QString StatePrefix = QStringLiteral("ImpWzd.");

QString translated(const QString &text)
{
    return Translation::TranslateText(text);
}

// "Text files|*.txt|All files|*.*" as a file dialog's filter.
QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    // Auto-default is turned off so pressing Enter in an edit box does not click one of the
    // wizard's buttons.
    auto *result = new QPushButton(caption, parent);
    result->setObjectName(name);
    result->setAutoDefault(false);
    return result;
}

QCheckBox *checkBox(const QString &caption, const QString &name, QWidget *parent)
{
    auto *result = new QCheckBox(caption, parent);
    result->setObjectName(name);
    return result;
}

QLineEdit *lineEdit(const QString &text, const QString &name, QWidget *parent)
{
    auto *result = new QLineEdit(text, parent);
    result->setObjectName(name);
    return result;
}

QSpinBox *spinBox(int value, const QString &name, QWidget *parent)
{
    auto *result = new QSpinBox(parent);
    result->setObjectName(name);
    // Both the first-data-row and header-row boxes use this range. A stored value outside it is
    // pulled to the nearest bound by setValue.
    result->setRange(0, 1048576);
    result->setValue(value);
    return result;
}

QTreeWidgetItem *fieldItem(const ImportField &field)
{
    // Column 0 holds the table field name, and subItems fill the following columns (Cell Name,
    // Cell Number, Value) in order. The check box lives on column 0 only.
    auto *item = new QTreeWidgetItem(QStringList{field.caption} + field.subItems);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, field.checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

void setAllChecked(QTreeWidget *list, bool checked)
{
    // The checkable flag is set on every item, whatever created it, before its state changes, so
    // every row shows a box the user can toggle.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList listLines(const QListWidget *list)
{
    // The row texts in list order, used both for saving and for the options' file list.
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines.append(list->item(i)->text());
    return lines;
}

void writeLines(const QString &file, const QStringList &lines)
{
    // The lines are joined into one text, encoded and written in a single call.
    TextFiles::writeWholeFile(file, TextFiles::encode(TextFiles::joinLines(lines)));
}

} // namespace

QString TImpWzd::supportedFilter()
{
    // The filter is made of pipe-separated "caption|patterns" pairs, which
    // ExportWizard::dialogFilter turns into a dialog filter in chooseOpenFile. Only the captions
    // go through translation, and the patterns stay literal.
    return translated(QStringLiteral("All supported")) + QStringLiteral(" (*.xls;*.xlsx;*.csv;*.txt)|*.xls;*.xlsx;") +
           QStringLiteral("*.csv;*.txt;*.cvs|") + translated(QStringLiteral("All files")) +
           QStringLiteral(" (*.*)|*.*");
}

QString TImpWzd::dataFile(const QString &name)
{
    // The window's files are written there: a first run may find no data folder yet.
    DataDir::ForceFolder(DataDir::GetDataDir());
    // The path of the named entry inside the data folder.
    return DataDir::FindEntry(DataDir::GetDataDir(), name);
}

TImpWzd::TImpWzd(QWidget *parent)
    : QDialog(parent)
    , m_openFilter(TemplateFilter)
{
    setObjectName(QStringLiteral("ImpWzd"));
    setWindowTitle(QStringLiteral("Import"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    Info = new TGradient(this);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setMinimumHeight(40);
    layout->addWidget(Info);

    PCont = new QTabWidget(this);
    PCont->setObjectName(QStringLiteral("PCont"));
    // The pages are added in this order, and the code counts on it: NextClick treats the last tab
    // (Finish) as the signal to run, and showPage hides Back on tab 0.
    buildFormatPage();
    buildFilePage();
    buildFieldsPage();
    buildTablePage();
    buildFinishPage();
    layout->addWidget(PCont, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BackBtn = button(QStringLiteral("< Back"), QStringLiteral("BackBtn"), this);
    NextBtn = button(QStringLiteral("Next >"), QStringLiteral("NextBtn"), this);
    CloseBtn = button(QStringLiteral("Close"), QStringLiteral("Button15"), this);
    for (QPushButton *b : {BackBtn, NextBtn, CloseBtn})
        buttons->addWidget(b);
    // The wizard opens on the first page, where there is nothing to go back to.
    BackBtn->hide();
    layout->addLayout(buttons);
    connect(NextBtn, &QPushButton::clicked, this, guarded(this, &TImpWzd::NextClick));
    connect(BackBtn, &QPushButton::clicked, this, guarded(this, &TImpWzd::BackClick));
    connect(CloseBtn, &QPushButton::clicked, this, guarded(this, &TImpWzd::Button15Click));

    m_logic.host.progress = [this](int position, int maximum) {
        // A negative maximum is raised to 0. With minimum and maximum both 0, QProgressBar shows a
        // busy indicator instead of a fraction. The label still shows the raw numbers, for example
        // "3 / 10".
        Pbox->setMaximum(std::max(maximum, 0));
        Pbox->setValue(position);
        l1->setText(QStringLiteral("%1 / %2").arg(position).arg(maximum));
        // Lets the page repaint between files.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // When a run rebuilds m_logic.fields from a file's header, the list view is redrawn from them,
    // so the fields saved on close are those of the last file read.
    m_logic.host.fieldsChanged = [this] { showFields(m_logic.fields); };

    // The state has to load after every page exists, because it finds the check boxes with
    // findChildren. MFilesClick then matches the multiple-files group to the restored box,
    // covering the case where setChecked did not change the value and so emitted no toggled
    // signal.
    SlotGuard::run([this] { loadState(); });
    MFilesClick();
}

TImpWzd::~TImpWzd() = default;

void TImpWzd::buildFormatPage()
{
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    FormatGroup = new QGroupBox(page);
    FormatGroup->setObjectName(QStringLiteral("FormatGroup"));
    auto *groupLayout = new QVBoxLayout(FormatGroup);
    // The button ids follow the caption order (0 CSV, 1 Excel, 2 JSON), and format() casts an id
    // straight to ImportFormat, so the captions must stay in the enum's order.
    FormatButtons = new QButtonGroup(this);
    const QStringList captions{QStringLiteral("Import from CSV"), QStringLiteral("Import from Excel"),
                               QStringLiteral("Import from JSON")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions.at(i), FormatGroup);
        radio->setObjectName(QStringLiteral("FormatGroup%1").arg(i));
        FormatButtons->addButton(radio, i);
        groupLayout->addWidget(radio);
    }
    FormatButtons->button(int(ImportFormat::Json))->setChecked(true);
    pageLayout->addWidget(FormatGroup);
    pageLayout->addStretch();
    PCont->addTab(page, QStringLiteral("Select import format"));
}

void TImpWzd::buildFilePage()
{
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    auto *fileRow = new QHBoxLayout;
    SQLFILE = new QComboBox(page);
    SQLFILE->setObjectName(QStringLiteral("SQLFILE"));
    SQLFILE->setEditable(true);
    // Typed text is not added to the list by the combo itself; addToFileBox adds names and
    // persists the list.
    SQLFILE->setInsertPolicy(QComboBox::NoInsert);
    QPushButton *select = button(QStringLiteral("Select"), QStringLiteral("Button1"), page);
    fileRow->addWidget(SQLFILE, 1);
    fileRow->addWidget(select);
    pageLayout->addLayout(fileRow);
    MFiles = checkBox(QStringLiteral("Import multiple files"), QStringLiteral("MFiles"), page);
    MFiles->setChecked(true);
    pageLayout->addWidget(MFiles);

    MultiGroup = new QGroupBox(QStringLiteral(" Multiple files "), page);
    MultiGroup->setObjectName(QStringLiteral("MultiGroup"));
    auto *multi = new QGridLayout(MultiGroup);
    DirEdit = lineEdit(QString(), QStringLiteral("DirEdit"), MultiGroup);
    QPushButton *browse = button(QStringLiteral(".."), QStringLiteral("SpeedButton1"), MultiGroup);
    multi->addWidget(DirEdit, 0, 0, 1, 2);
    multi->addWidget(browse, 0, 2);
    multi->addWidget(new QLabel(QStringLiteral("Exclude filter (Example : .xls;.doc;)"), MultiGroup), 1, 0);
    // This default leaves out .xls and .doc files when a folder is scanned; extensions are
    // separated by ';'.
    Filter = lineEdit(QStringLiteral(".xls;.doc;"), QStringLiteral("Filter"), MultiGroup);
    multi->addWidget(Filter, 1, 1);
    QPushButton *scan = button(QStringLiteral("Add files to list"), QStringLiteral("Button19"), MultiGroup);
    multi->addWidget(scan, 1, 2);
    GenerateName = checkBox(QStringLiteral("Generate table names"), QStringLiteral("GenerateName"), MultiGroup);
    GenerateFields =
        checkBox(QStringLiteral("Generate fields list from files"), QStringLiteral("GenerateFields"), MultiGroup);
    multi->addWidget(GenerateName, 2, 0);
    multi->addWidget(GenerateFields, 2, 1);

    auto *listGroup = new QGroupBox(QStringLiteral(" File list "), MultiGroup);
    auto *listLayout = new QHBoxLayout(listGroup);
    ImportFiles = new QListWidget(listGroup);
    ImportFiles->setObjectName(QStringLiteral("ImportFiles"));
    listLayout->addWidget(ImportFiles, 1);
    auto *listButtons = new QVBoxLayout;
    QPushButton *add = button(QStringLiteral("Add"), QStringLiteral("Button20"), listGroup);
    QPushButton *clear = button(QStringLiteral("Clear"), QStringLiteral("Button21"), listGroup);
    QPushButton *remove = button(QStringLiteral("Delete"), QStringLiteral("Button22"), listGroup);
    QPushButton *save = button(QStringLiteral("Save"), QStringLiteral("Button23"), listGroup);
    QPushButton *load = button(QStringLiteral("Load"), QStringLiteral("Button24"), listGroup);
    for (QPushButton *b : {add, clear, remove, save, load})
        listButtons->addWidget(b);
    listButtons->addStretch();
    listLayout->addLayout(listButtons);
    multi->addWidget(listGroup, 3, 0, 1, 3);
    pageLayout->addWidget(MultiGroup, 1);
    pageLayout->addStretch();

    connect(select, &QPushButton::clicked, this, guarded(this, &TImpWzd::Button1Click));
    connect(MFiles, &QCheckBox::toggled, this, guarded([this] { MFilesClick(); }));
    connect(browse, &QPushButton::clicked, this, guarded(this, &TImpWzd::SpeedButton1Click));
    connect(scan, &QPushButton::clicked, this, guarded(this, &TImpWzd::Button19Click));
    connect(add, &QPushButton::clicked, this, guarded(this, &TImpWzd::Button20Click));
    connect(clear, &QPushButton::clicked, this, guarded(this, &TImpWzd::Button21Click));
    connect(remove, &QPushButton::clicked, this, guarded(this, &TImpWzd::Button22Click));
    connect(save, &QPushButton::clicked, this, guarded(this, &TImpWzd::Button23Click));
    connect(load, &QPushButton::clicked, this, guarded(this, &TImpWzd::Button24Click));
    PCont->addTab(page, QStringLiteral("File to import"));
}

void TImpWzd::buildFieldsPage()
{
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    FirstROW = spinBox(1, QStringLiteral("FirstROW"), page);
    Separator = lineEdit(QStringLiteral(","), QStringLiteral("Separator"), page);
    // The separator is one character at most.
    Separator->setMaxLength(1);
    Separator->setMaximumWidth(40);
    HRow = spinBox(0, QStringLiteral("HRow"), page);
    top->addWidget(new QLabel(QStringLiteral("First Data Row is "), page));
    top->addWidget(FirstROW);
    top->addWidget(new QLabel(QStringLiteral("Separator"), page));
    top->addWidget(Separator);
    top->addWidget(new QLabel(QStringLiteral("Header row"), page));
    top->addWidget(HRow);
    QPushButton *open = button(QStringLiteral("Open file"), QStringLiteral("Button11"), page);
    QPushButton *header = button(QStringLiteral("Generate header"), QStringLiteral("Button12"), page);
    ImportHD = new QComboBox(page);
    ImportHD->setObjectName(QStringLiteral("ImportHD"));
    ImportHD->addItems({QStringLiteral("AS IS"), QStringLiteral("with \""), QStringLiteral("Delete spaces")});
    // The combo index is used as a HeaderNames value, so the three items must keep the enum's
    // order.
    ImportHD->setCurrentIndex(int(HeaderNames::DeleteSpaces));
    top->addWidget(open);
    top->addWidget(header);
    top->addWidget(ImportHD);
    top->addStretch();
    pageLayout->addLayout(top);

    LinkList = new QTreeWidget(page);
    LinkList->setObjectName(QStringLiteral("LinkList"));
    LinkList->setRootIsDecorated(false);
    LinkList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // These four headings line up with the fields: the caption is column 0 and the three subItems
    // are columns 1 to 3.
    LinkList->setHeaderLabels({QStringLiteral("Table field"), QStringLiteral("Cell Name"),
                               QStringLiteral("Cell Number"), QStringLiteral("Value")});
    LinkList->setContextMenuPolicy(Qt::CustomContextMenu);
    pageLayout->addWidget(LinkList, 1);

    auto *edit = new QGridLayout;
    EditTable = lineEdit(QString(), QStringLiteral("EditTable"), page);
    EditCell = lineEdit(QString(), QStringLiteral("EditCell"), page);
    EditNumber = lineEdit(QString(), QStringLiteral("EditNumber"), page);
    EditValue = lineEdit(QString(), QStringLiteral("EditValue"), page);
    const QStringList labels{QStringLiteral("Field"), QStringLiteral("Cell Name"), QStringLiteral("Cell Number"),
                             QStringLiteral("Value")};
    const QList<QLineEdit *> boxes{EditTable, EditCell, EditNumber, EditValue};
    for (int i = 0; i < boxes.size(); ++i) {
        edit->addWidget(new QLabel(labels.at(i), page), 0, i);
        edit->addWidget(boxes.at(i), 1, i);
    }
    pageLayout->addLayout(edit);
    auto *commands = new QHBoxLayout;
    QPushButton *clear = button(QStringLiteral("Clear"), QStringLiteral("ClearBtn"), page);
    QPushButton *add = button(QStringLiteral("Add"), QStringLiteral("Button5"), page);
    QPushButton *remove = button(QStringLiteral("Delete"), QStringLiteral("DeleteBtn"), page);
    QPushButton *set = button(QStringLiteral("Set"), QStringLiteral("Button7"), page);
    QPushButton *save = button(QStringLiteral("Save"), QStringLiteral("Button8"), page);
    QPushButton *load = button(QStringLiteral("Load"), QStringLiteral("Button9"), page);
    QPushButton *saveAs = button(QStringLiteral("Save As"), QStringLiteral("Button13"), page);
    QPushButton *loadAs = button(QStringLiteral("Load As"), QStringLiteral("LoadAsBtn"), page);
    for (QPushButton *b : {clear, add, remove, set, save, load, saveAs, loadAs})
        commands->addWidget(b);
    pageLayout->addLayout(commands);

    // Parented to the list, the menu pops up at the right-click position that is mapped from the
    // viewport.
    FieldMenu = new QMenu(LinkList);
    FieldMenu->setObjectName(QStringLiteral("FieldMenu"));
    FieldMenu->addAction(QStringLiteral("Check all"), this, guarded(this, &TImpWzd::Checkall1Click))
        ->setObjectName(QStringLiteral("Checkall1"));
    FieldMenu->addAction(QStringLiteral("Uncheck All"), this, guarded(this, &TImpWzd::UncheckAll1Click))
        ->setObjectName(QStringLiteral("UncheckAll1"));
    FieldMenu->addSeparator();
    FieldMenu->addAction(QStringLiteral("Load"), this, guarded(this, &TImpWzd::LoadClick))
        ->setObjectName(QStringLiteral("Load1"));
    FieldMenu->addAction(QStringLiteral("Delete"), this, guarded(this, &TImpWzd::DeleteClick))
        ->setObjectName(QStringLiteral("Delete1"));
    FieldMenu->addAction(QStringLiteral("Clear"), this, guarded(this, &TImpWzd::ClearClick))
        ->setObjectName(QStringLiteral("Clear1"));
    FieldMenu->addSeparator();
    FieldMenu->addAction(QStringLiteral("Statistics"), this, guarded(this, &TImpWzd::StatClick))
        ->setObjectName(QStringLiteral("Stat"));

    connect(open, &QPushButton::clicked, this, guarded(this, &TImpWzd::Button11Click));
    connect(header, &QPushButton::clicked, this, guarded(this, &TImpWzd::Button12Click));
    connect(LinkList, &QTreeWidget::itemClicked, this, guarded([this] { LinkListClick(); }));
    connect(LinkList, &QWidget::customContextMenuRequested, this,
            guarded([this](const QPoint &at) { FieldMenu->popup(LinkList->viewport()->mapToGlobal(at)); }));
    connect(clear, &QPushButton::clicked, this, guarded(this, &TImpWzd::ClearClick));
    connect(add, &QPushButton::clicked, this, guarded(this, &TImpWzd::Button5Click));
    connect(remove, &QPushButton::clicked, this, guarded(this, &TImpWzd::DeleteClick));
    connect(set, &QPushButton::clicked, this, guarded(this, &TImpWzd::Button7Click));
    connect(save, &QPushButton::clicked, this, guarded(this, &TImpWzd::Button8Click));
    connect(load, &QPushButton::clicked, this, guarded(this, &TImpWzd::Button9Click));
    connect(saveAs, &QPushButton::clicked, this, guarded(this, &TImpWzd::Button13Click));
    connect(loadAs, &QPushButton::clicked, this, guarded(this, &TImpWzd::LoadClick));
    PCont->addTab(page, QStringLiteral("Import fields"));
}

void TImpWzd::buildTablePage()
{
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    TableName = lineEdit(QStringLiteral("language"), QStringLiteral("TableName"), page);
    form->addRow(QStringLiteral("Import to table"), TableName);
    pageLayout->addLayout(form);

    auto *excel = new QGroupBox(QStringLiteral(" Excel parameters "), page);
    excel->setObjectName(QStringLiteral("ExcelGroup"));
    auto *excelLayout = new QFormLayout(excel);
    // The default cell for watching the end of the data is "1", as the label says.
    cellend = lineEdit(QStringLiteral("1"), QStringLiteral("cellend"), excel);
    excelLayout->addRow(QStringLiteral("Set cell to watch the end of data (Default : 1)"), cellend);
    ignoreFields =
        checkBox(QStringLiteral("Ignore listing the fields on insert"), QStringLiteral("ignoreFields"), excel);
    calc =
        checkBox(QStringLiteral("Calculate position using cell name and cell number"), QStringLiteral("calc"), excel);
    for (QCheckBox *box : {ignoreFields, calc})
        excelLayout->addRow(box);
    pageLayout->addWidget(excel);

    ClearBeforeInsert =
        checkBox(QStringLiteral("Clear table before insert"), QStringLiteral("ClearBeforeInsert"), page);
    // Empty CSV cells, JSON members and spreadsheet cells alike.
    nulls = checkBox(QStringLiteral("Insert NULL into empty fields"), QStringLiteral("nulls"), page);
    // Off at start: quotes are doubled in every literal, so the filter only changes the data.
    FilterSep = checkBox(QStringLiteral("Filter (Delete ; and ' symbols)"), QStringLiteral("FilterSep"), page);
    DateConvert = checkBox(QStringLiteral("Try to convert date"), QStringLiteral("DateConvert"), page);
    // A script of millions of rows is more than an editor can hold; run at once, the rows go in batches.
    RunImport = checkBox(QStringLiteral("Run the import on the connection (no script shown)"),
                         QStringLiteral("RunImport"), page);
    for (QCheckBox *box : {ClearBeforeInsert, nulls, FilterSep, DateConvert, RunImport})
        pageLayout->addWidget(box);
    pageLayout->addStretch();
    PCont->addTab(page, QStringLiteral("Import to .."));
}

void TImpWzd::buildFinishPage()
{
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    // Updated by the progress callback during a multi-file run.
    l1 = new QLabel(QStringLiteral("0/0"), page);
    l1->setObjectName(QStringLiteral("l1"));
    Pbox = new QProgressBar(page);
    Pbox->setObjectName(QStringLiteral("Pbox"));
    Pbox->setValue(0);
    pageLayout->addWidget(l1);
    pageLayout->addWidget(Pbox);
    pageLayout->addStretch();
    PCont->addTab(page, QStringLiteral("Finish"));
}

ImportFormat TImpWzd::format() const
{
    // checkedId is -1 when no button is checked; that and any id beyond Json fall back to JSON.
    const int id = FormatButtons->checkedId();
    return id >= 0 && id <= int(ImportFormat::Json) ? ImportFormat(id) : ImportFormat::Json;
}

void TImpWzd::setFormat(ImportFormat format)
{
    // button() returns null for an id the group lacks, so callers pass only ImportFormat values;
    // loadState clamps the stored id to 0..2 first.
    FormatButtons->button(int(format))->setChecked(true);
}

// Every m_logic call that reads options or fields must come after this: NextClick and
// Button12Click both call it first. The field list comes from the list view's rows, and the
// quoting from whatever connection is current at that moment.
void TImpWzd::readControls()
{
    ImportOptions &o = m_logic.options;
    o.tableName = TableName->text();
    o.separator = Separator->text();
    o.firstRow = FirstROW->value();
    o.cellEnd = cellend->text();
    o.headerRow = HRow->value();
    // An index of -1 (no item selected) becomes 0, the "AS IS" treatment.
    o.headerNames = HeaderNames(std::clamp(ImportHD->currentIndex(), 0, 2));
    o.clearBeforeInsert = ClearBeforeInsert->isChecked();
    o.nulls = nulls->isChecked();
    o.filterSep = FilterSep->isChecked();
    o.ignoreFields = ignoreFields->isChecked();
    o.calc = calc->isChecked();
    o.dateConvert = DateConvert->isChecked();
    o.multipleFiles = MFiles->isChecked();
    o.generateName = GenerateName->isChecked();
    o.generateFields = GenerateFields->isChecked();
    o.fileName = SQLFILE->currentText();
    o.files = listLines(ImportFiles);
    m_logic.fields = listedFields();
    m_logic.quoting = ImportQuoting::of(FormFactory::GetConnection());
}

void TImpWzd::showFields(const QList<ImportField> &fields, bool append)
{
    // With append set (as the Excel header does), the new rows follow those already listed instead
    // of replacing them.
    if (!append)
        LinkList->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(fields.size());
    for (const ImportField &field : fields)
        items.append(fieldItem(field));
    LinkList->addTopLevelItems(items);
}

QList<ImportField> TImpWzd::listedFields() const
{
    QList<ImportField> fields;
    for (const FormState::ListViewRow &row : FormState::itemRows(LinkList))
        fields.append({row.caption, row.checked, row.subItems});
    return fields;
}

void TImpWzd::showPage(int index)
{
    PCont->setCurrentIndex(index);
    // The info band shows the page's tab caption, which is how the user sees where they are with
    // the tab bar hidden.
    Info->setCaption(QLatin1Char(' ') + PCont->tabText(index));
    BackBtn->setVisible(index > 0);
}

void TImpWzd::FormShow()
{
    // The combo's items are reloaded from the saved file list at each showing. The current text is
    // kept aside because clear() would drop it.
    const QString files = dataFile(FilesListName);
    if (QFileInfo(files).isFile()) {
        const QString text = SQLFILE->currentText();
        SQLFILE->clear();
        SQLFILE->addItems(TextFiles::readLines(files));
        SQLFILE->setCurrentText(text);
    }
    // With the tab bar hidden, Back and Next are the only ways between pages.
    PCont->tabBar()->hide();
    showPage(0);
}

void TImpWzd::NextClick()
{
    const int last = PCont->count() - 1;
    // With five tabs, last is 4. Next on page 3 shows page 4 and runs the import; on page 4 itself
    // Next does nothing.
    if (PCont->currentIndex() >= last)
        return;
    showPage(PCont->currentIndex() + 1);
    if (PCont->currentIndex() < last)
        return;
    readControls();
    TADOConnection *connection = FormFactory::GetConnection();
    // The import runs on the connection only when the box is checked and a connected connection
    // exists; in every other case the script goes to the editor.
    if (RunImport->isChecked() && connection && connection->connected()) {
        // The run lives on the stack, and m_logic.run points to it only for this block. Detach is
        // declared after run, so it is destroyed first and clears the pointer even when runImport
        // throws. m_logic therefore never holds a pointer to a run that is gone.
        ImportRun run(*connection, m_logic.quoting.beginTransaction);
        run.setConnectionName(FormFactory::GetConnectionName());
        // Each statement the run executes is also logged in the SQL editor's history, with its
        // start time, row count and result.
        run.setHistorySink(
            [](const QString &statement, const QDateTime &start, qint32 rows, const QString &result,
               const QString &name) { sqlEditorServices().addToHistory(statement, start, rows, result, name); });
        m_logic.run = &run;
        struct Detach
        {
            ImportWizard &logic;
            ~Detach() { logic.run = nullptr; }
        } detach{m_logic};
        m_logic.runImport(format());
    } else {
        if (RunImport->isChecked())
            m_logic.message(translated(QStringLiteral("No connection is open in the SQL editor, so the import cannot "
                                                      "run on one: its script goes to the editor instead.")),
                            QString());
        m_logic.runImport(format());
    }
    // Accepting goes through done, which saves the wizard's state.
    done(QDialog::Accepted);
}

void TImpWzd::BackClick()
{
    if (PCont->currentIndex() > 0)
        showPage(PCont->currentIndex() - 1);
}

void TImpWzd::Button15Click()
{
    // reject ends in done, so closing also saves the state.
    reject();
}

QString TImpWzd::chooseOpenFile(const QString &filter)
{
    // The filter is remembered for Button24Click. For example, after choosing a source file,
    // loading a file list opens with the supported-formats filter.
    m_openFilter = filter;
    FileDialogSetup setup;
    setup.parent = this;
    setup.filter = ExportWizard::dialogFilter(filter);
    return dialogs().openFileName(setup);
}

QString TImpWzd::chooseSaveFile(const QString &filter, const QString &defaultExt)
{
    FileDialogSetup setup;
    setup.parent = this;
    setup.filter = ExportWizard::dialogFilter(filter);
    // The dialog wants the suffix without its dot, so ".template" becomes "template".
    setup.defaultSuffix = defaultExt.startsWith(QLatin1Char('.')) ? defaultExt.mid(1) : defaultExt;
    return dialogs().saveFileName(setup);
}

void TImpWzd::addToFileBox(const QString &fileName)
{
    // The typed or chosen name becomes the current text even when it is already listed. In that
    // case nothing else changes and the list file is not rewritten.
    SQLFILE->setCurrentText(fileName);
    if (SQLFILE->findText(fileName) >= 0)
        return;
    SQLFILE->addItem(fileName);
    SQLFILE->setCurrentText(fileName);
    // All items are written to the files-list file, which FormShow reads to refill the combo next
    // time.
    QStringList names;
    for (int i = 0; i < SQLFILE->count(); ++i)
        names.append(SQLFILE->itemText(i));
    writeLines(dataFile(FilesListName), names);
}

void TImpWzd::Button1Click()
{
    const QString name = chooseOpenFile(supportedFilter());
    if (!name.isEmpty())
        addToFileBox(name);
}

void TImpWzd::MFilesClick()
{
    MultiGroup->setVisible(MFiles->isChecked());
}

void TImpWzd::SpeedButton1Click()
{
    const QString mask = DirEdit->text();
    const qsizetype slash = mask.lastIndexOf(QLatin1Char('/'));
    const QString start = slash >= 0 ? mask.left(slash + 1) : QString();
    FileDialogSetup setup;
    setup.parent = this;
    setup.folder = start;
    const QString folder = dialogs().folderName(setup);
    if (folder.isEmpty())
        return;
    // The chosen folder, with a separator added by AddTrailingBackslash, gets "*.*" so that all
    // files match.
    DirEdit->setText(DataDir::AddTrailingBackslash(folder) + QStringLiteral("*.*"));
}

void TImpWzd::Button19Click()
{
    const QString list = dataFile(ScanListName);
    // ReadDataRec appends to the scan file; removing the file after reading it lets each scan
    // start from an empty file.
    ImportWizard::ReadDataRec(DirEdit->text(), Filter->text(), list);
    // When the scan wrote no file, the current list is left as it is.
    if (!QFileInfo(list).isFile())
        return;
    const QStringList lines = TextFiles::readLines(list);
    QFile::remove(list);
    // A scan replaces the list and sorts it, and does not merge with the files added by hand.
    ImportFiles->clear();
    ImportFiles->addItems(lines);
    ImportFiles->sortItems();
}

void TImpWzd::Button20Click()
{
    const QString name = chooseOpenFile(supportedFilter());
    // A name already in the list (exact match) is not added twice.
    if (!name.isEmpty() && ImportFiles->findItems(name, Qt::MatchExactly).isEmpty())
        ImportFiles->addItem(name);
}

void TImpWzd::Button21Click()
{
    ImportFiles->clear();
}

void TImpWzd::Button22Click()
{
    // With no current item this deletes a null pointer, which does nothing.
    delete ImportFiles->currentItem();
}

void TImpWzd::Button23Click()
{
    const QString name = chooseSaveFile(TemplateFilter, QString());
    if (!name.isEmpty())
        writeLines(name, listLines(ImportFiles));
}

void TImpWzd::Button24Click()
{
    // The list is replaced by the file's lines, using the last open filter.
    const QString name = chooseOpenFile(m_openFilter);
    if (name.isEmpty())
        return;
    ImportFiles->clear();
    ImportFiles->addItems(TextFiles::readLines(name));
}

void TImpWzd::Button11Click()
{
    const QString name = SQLFILE->currentText();
    // Opens the source file in the desktop's associated application.
    if (!name.isEmpty())
        Desktop::instance().openFile(name);
}

void TImpWzd::Button12Click()
{
    // The header generators read the header row, separator and name treatment from the options, so
    // the controls are copied first.
    readControls();
    const QString file = SQLFILE->currentText();
    switch (format()) {
    case ImportFormat::Csv:
        showFields(m_logic.GenerateCSVHeader(file));
        break;
    case ImportFormat::Json:
        showFields(m_logic.GenerateJSONHeader(file));
        break;
    case ImportFormat::Excel:
        // Excel header rows are added after the existing rows, and then every row is checked. CSV
        // and JSON headers replace the list.
        showFields(m_logic.GenerateExcelHeader(file), true);
        setAllChecked(LinkList, true);
        break;
    }
}

void TImpWzd::LinkListClick()
{
    const QTreeWidgetItem *item = LinkList->currentItem();
    if (!item)
        return;
    EditTable->setText(item->text(0));
    EditCell->setText(item->text(1));
    EditNumber->setText(item->text(2));
    // An item with fewer than four columns clears the Value box instead of reading a column it
    // lacks.
    EditValue->setText(item->columnCount() > 3 ? item->text(3) : QString());
}

void TImpWzd::Button5Click()
{
    // A row needs both a field name and a cell name; otherwise Add does nothing.
    if (EditTable->text().isEmpty() || EditCell->text().isEmpty())
        return;
    LinkList->addTopLevelItem(
        fieldItem({EditTable->text(), true, {EditCell->text(), EditNumber->text(), EditValue->text()}}));
}

void TImpWzd::Button7Click()
{
    QTreeWidgetItem *item = LinkList->currentItem();
    // Set overwrites the current row's four columns; with a required box empty or no current row
    // it only beeps.
    if (EditTable->text().isEmpty() || EditCell->text().isEmpty() || !item) {
        dialogs().beep();
        return;
    }
    const QList<QLineEdit *> boxes{EditTable, EditCell, EditNumber, EditValue};
    for (int i = 0; i < boxes.size(); ++i)
        item->setText(i, boxes.at(i)->text());
}

void TImpWzd::DeleteClick()
{
    // Every selected row is removed, since the list allows extended selection.
    qDeleteAll(LinkList->selectedItems());
}

void TImpWzd::ClearClick()
{
    LinkList->clear();
}

void TImpWzd::Button8Click()
{
    // The fixed cells file in the data folder, which Button9Click reads back.
    ListViewFiles::SaveListViewToTabFile(dataFile(CellsName), LinkList);
}

void TImpWzd::Button9Click()
{
    const QString cells = dataFile(CellsName);
    if (!QFileInfo(cells).isFile())
        return;
    ListViewFiles::LoadListViewFromTabFile(cells, LinkList, true);
    // The loaded rows are all checked, whatever their state was when saved.
    setAllChecked(LinkList, true);
}

void TImpWzd::Button13Click()
{
    const QString name = chooseSaveFile(TemplateFilter, QStringLiteral(".template"));
    if (!name.isEmpty())
        ListViewFiles::SaveListViewToTabFile(name, LinkList);
}

void TImpWzd::LoadClick()
{
    // Load As reads a file chosen by the user, while Button9Click always reads the data-folder
    // file.
    const QString name = chooseOpenFile(TextFilter);
    if (name.isEmpty())
        return;
    ListViewFiles::LoadListViewFromTabFile(name, LinkList, false);
    setAllChecked(LinkList, true);
}

void TImpWzd::Checkall1Click()
{
    setAllChecked(LinkList, true);
}

void TImpWzd::UncheckAll1Click()
{
    setAllChecked(LinkList, false);
}

void TImpWzd::StatClick()
{
    // Counts every top-level row, checked or not.
    const QString text =
        translated(QStringLiteral("Count :")) + QStringLiteral(" %1").arg(LinkList->topLevelItemCount());
    if (m_logic.host.message)
        m_logic.host.message(text, translated(QStringLiteral("info")));
    else
        QMessageBox::information(this, translated(QStringLiteral("info")), text);
}

void TImpWzd::loadState()
{
    for (QCheckBox *box : findChildren<QCheckBox *>())
        box->setChecked(Cfg::GetBool(StatePrefix + box->objectName(), box->isChecked()));
    for (QLineEdit *edit : {DirEdit, Filter, Separator, TableName, cellend})
        edit->setText(Cfg::GetString(StatePrefix + edit->objectName(), edit->text()));
    for (QSpinBox *spin : {FirstROW, HRow})
        spin->setValue(Cfg::GetInt(StatePrefix + spin->objectName(), spin->value()));
    SQLFILE->setCurrentText(Cfg::GetString(StatePrefix + SQLFILE->objectName(), QString()));
    const int treatment = Cfg::GetInt(StatePrefix + ImportHD->objectName(), ImportHD->currentIndex());
    // A stored index outside the combo's items is ignored.
    if (treatment >= 0 && treatment < ImportHD->count())
        ImportHD->setCurrentIndex(treatment);
    // A stored format outside 0..2 is clamped first; for example, 7 becomes 2, JSON.
    setFormat(ImportFormat(std::clamp(Cfg::GetInt(StatePrefix + QStringLiteral("FormatGroup"), int(format())), 0, 2)));
    QList<ImportField> fields;
    for (const FormState::ListViewRow &row : FormState::loadStoredRows(StatePrefix + LinkList->objectName())) {
        // Check states are read from their own keys, numbered by row position ("…LinkList.Checked
        // 0", "…Checked 1", and so on); a missing key means checked.
        const bool checked = Cfg::GetBool(
            StatePrefix + LinkList->objectName() + QStringLiteral(".Checked ") + QString::number(fields.size()), true);
        fields.append({row.caption, checked, row.subItems});
    }
    showFields(fields);
    // The file list is rebuilt from the stored rows' captions alone.
    ImportFiles->clear();
    for (const FormState::ListViewRow &row : FormState::loadStoredRows(StatePrefix + ImportFiles->objectName()))
        ImportFiles->addItem(row.caption);
}

void TImpWzd::saveState() const
{
    // The setting writes between here and commit are grouped into one batch.
    CfgBatch batch;
    for (const QCheckBox *box : findChildren<QCheckBox *>())
        Cfg::SetBool(StatePrefix + box->objectName(), box->isChecked());
    for (const QLineEdit *edit : {DirEdit, Filter, Separator, TableName, cellend})
        Cfg::SetString(StatePrefix + edit->objectName(), edit->text());
    for (const QSpinBox *spin : {FirstROW, HRow})
        Cfg::SetInt(StatePrefix + spin->objectName(), spin->value());
    Cfg::SetString(StatePrefix + SQLFILE->objectName(), SQLFILE->currentText());
    Cfg::SetInt(StatePrefix + ImportHD->objectName(), ImportHD->currentIndex());
    Cfg::SetInt(StatePrefix + QStringLiteral("FormatGroup"), int(format()));
    batch.commit();
    FormState::saveRows(StatePrefix + LinkList->objectName(), FormState::itemRows(LinkList), false);
    QList<FormState::ListViewRow> files;
    // Only each file name is kept; the other row parts are left empty.
    for (const QString &line : listLines(ImportFiles))
        files.append({line, {}, false, -1});
    FormState::saveRows(StatePrefix + ImportFiles->objectName(), files, false);
}

void TImpWzd::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The base class shows the dialog first; FormShow then refreshes the file combo and returns to
    // the first page.
    SlotGuard::run([this] { FormShow(); });
}

void TImpWzd::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape goes through the same path as the Close button.
        SlotGuard::run([this] { Button15Click(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TImpWzd::done(int result)
{
    // accept and reject both end here, so the state is saved once whichever way the dialog closes.
    SlotGuard::run([this] { saveState(); });
    QDialog::done(result);
}

TImpWzd *TImpWzd::instance(QWidget *parent)
{
    // SingleWindow hands out one shared instance of the wizard.
    return SingleWindow<TImpWzd>::instance(parent);
}

void TImpWzd::resetInstance()
{
    SingleWindow<TImpWzd>::reset();
}

void TImpWzd::showImportWizard(QWidget *parent)
{
    // Without a parent the active window is used. exec blocks until the wizard closes.
    instance(parent ? parent : QApplication::activeWindow())->exec();
}
