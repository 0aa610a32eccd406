/*
 * Builds a data-entry form for one table: the connection combo and the table-name box choose what
 * to open, and Generate opens the table on the chosen connection and lays out one label plus bound
 * edit (or memo) per field in a scrolling panel. The labels, edits and memos are kept in three
 * parallel lists indexed by field, so entry i of each belongs to field i, and they are freed
 * before the table or connection changes. Toolbar and navigator actions forward to TableSource,
 * which holds the edit state of the open table. Enter in the table box generates and Esc closes
 * the tab.
 */
#include "transfer/form/TformGen.h"

#include "connections/ConnectionFillers.h"
#include "connections/ConnectionStore.h"
#include "connections/designer/TableDesignerWindow.h"
#include "foundation/text/Translation.h"
#include "shell/ActionTable.h"
#include "shell/FormFactory.h"
#include "shell/SlotGuard.h"
#include "transfer/form/TDBEdit.h"
#include "transfer/form/TDBMemo.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Turns the Latin-1 literal into a QString before translating, so captions and hints pass through
// the translation table.
QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromLatin1(text));
}

// Only these two field types get a multi-line memo; every other type keeps the single-line edit.
bool isMemo(TFieldType type)
{
    return type == TFieldType::ftMemo || type == TFieldType::ftWideMemo;
}

} // namespace

// TableSource is built from Selected and ADOTable, so both members must be declared before it in
// the class for this initialiser to see them constructed.
TformGen::TformGen(QWidget *parent)
    : QWidget(parent)
    , ConnectLst(new QComboBox(this))
    , TabName(new QComboBox(this))
    , dbNAV(new QToolBar(this))
    , ScrollBox(new QScrollArea(this))
    , TableSource(Selected, ADOTable)
    , m_toolBar(new QToolBar(this))
    , m_panel(new QWidget)
{
    setObjectName(QStringLiteral("TformGen"));
    setWindowTitle(translated("Forms"));
    ConnectLst->setObjectName(QStringLiteral("ConnectLst"));
    TabName->setObjectName(QStringLiteral("TabName"));
    TabName->setEditable(true);
    TabName->setInsertPolicy(QComboBox::NoInsert);
    TabName->setMinimumContentsLength(24);
    dbNAV->setObjectName(QStringLiteral("dbNAV"));
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setWidget(m_panel);
    ScrollBox->setWidgetResizable(false);
    Selected.setObjectName(QStringLiteral("Selected"));
    ADOTable.setObjectName(QStringLiteral("ADOTable"));
    ADOTable.setConnection(&Selected);
    TableSource.setObjectName(QStringLiteral("TableSource"));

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
    layout->addWidget(ScrollBox, 1);
    createActions();

    // Preselects the last connection used; create() may override the choice afterwards.
    FillConnectionCombo(ConnectLst, FormFactory::GetLastConnection());
    connect(ConnectLst, &QComboBox::activated, this, guarded([this] {
                UpdateConnection();
                UpdateTabCaption();
            }));
    // Enter and Esc are taken before the combo box sees them: the box would report Enter a second time.
    TabName->lineEdit()->installEventFilter(this);
    UpdateTabCaption();
}

TformGen::~TformGen()
{
    // The controls go before the table is closed, so no bound control remains when the table and
    // connection close.
    freeControls();
    ADOTable.close();
    Selected.close();
}

IDocumentForm *TformGen::create(const DocumentArgs &args)
{
    auto *form = new TformGen;
    // An explicit connection wins over the pane's; a name with no entry in the combo leaves the
    // preselected connection in place.
    const QString wanted = args.connection.isEmpty() ? args.paneConnection : args.connection;
    const int index = wanted.isEmpty() ? -1 : form->ConnectLst->findText(wanted, Qt::MatchFixedString);
    if (index >= 0)
        form->ConnectLst->setCurrentIndex(index);
    form->SetNote(args.note);
    if (!args.text.isEmpty()) {
        form->TabName->setEditText(args.text);
        // The table is only named here; generating waits for open(), when the form is in place.
        form->m_generateOnOpen = true;
    }
    form->UpdateTabCaption();
    return form;
}

void TformGen::registerCreator()
{
    FormFactory::registerCreator(DocumentKind::Form, &TformGen::create);
}

void TformGen::createActions()
{
    m_actions = new ActionTable(this);
    m_actions->addPlace(QStringLiteral("toolbar"), m_toolBar);
    m_actions->addPlace(QStringLiteral("navigator"), dbNAV);
    // Builds one action spec; the handler is a member-function pointer bound to this form, and the
    // default place is the main toolbar.
    const auto row = [this](const char *name, const char *caption, void (TformGen::*handler)(),
                            const char *place = "toolbar") {
        return ActionSpec{.name = QString::fromLatin1(name),
                          .caption = translated(caption),
                          .hint = translated(caption),
                          .handler = [this, handler](QAction *) { (this->*handler)(); },
                          .places = {QString::fromLatin1(place)},
                          .shortcutContext = Qt::WidgetWithChildrenShortcut};
    };
    m_actions->addAll({
        row("Generate", "Generate", &TformGen::GenerateExecute),
        row("AlterTable", "Alter table", &TformGen::AlterTableExecute),
        row("NavFirst", "First record", &TformGen::NavFirst, "navigator"),
        row("NavPrior", "Prior record", &TformGen::NavPrior, "navigator"),
        row("NavNext", "Next record", &TformGen::NavNext, "navigator"),
        row("NavLast", "Last record", &TformGen::NavLast, "navigator"),
        row("NavInsert", "Insert record", &TformGen::NavInsert, "navigator"),
        row("NavDelete", "Delete record", &TformGen::NavDelete, "navigator"),
        row("NavEdit", "Edit record", &TformGen::NavEdit, "navigator"),
        row("NavPost", "Post edit", &TformGen::NavPost, "navigator"),
        row("NavCancel", "Cancel edit", &TformGen::NavCancel, "navigator"),
        row("NavRefresh", "Refresh data", &TformGen::NavRefresh, "navigator"),
    });
    // What the navigator's buttons read, so that all of them fit a narrow window; the caption is their hint.
    for (const auto &[name, button] :
         {std::pair{"NavFirst", "First"}, std::pair{"NavPrior", "Prior"}, std::pair{"NavNext", "Next"},
          std::pair{"NavLast", "Last"}, std::pair{"NavInsert", "Insert"}, std::pair{"NavDelete", "Delete"},
          std::pair{"NavEdit", "Edit"}, std::pair{"NavPost", "Post"}, std::pair{"NavCancel", "Cancel"},
          std::pair{"NavRefresh", "Refresh"}})
        action(QString::fromLatin1(name))->setIconText(translated(button));
}

QAction *TformGen::action(const QString &name) const
{
    return m_actions->action(name);
}

bool TformGen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TabName->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true consumes the key, so the combo box never sees this Enter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SlotGuard::run([this] { GenerateExecute(); });
            return true;
        }
        if (key == Qt::Key_Escape) {
            closeTab();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TformGen::closeTab()
{
    // The tab goes once the key event that asked for it is over.
    QPointer<TformGen> self(this);
    // The zero-delay timer runs after control returns to the event loop; the QPointer covers a
    // form that was deleted in the meantime.
    QTimer::singleShot(0, [self] {
        if (!self)
            return;
        QTabWidget *strip = FormFactory::PageBin();
        // A form that is a page of the tab strip is removed through the factory; otherwise it is
        // only scheduled for deletion.
        const int index = strip ? strip->indexOf(self) : -1;
        if (index >= 0)
            FormFactory::DeleteTab(index);
        else
            self->deleteLater();
    });
}

QString TformGen::text() const
{
    return TabName->currentText();
}

void TformGen::setText(const QString &text)
{
    TabName->setEditText(text);
}

void TformGen::open()
{
    if (!m_generateOnOpen)
        return;
    // The flag is cleared before generating, so a failed generate does not run again on a later
    // open().
    m_generateOnOpen = false;
    GenerateExecute();
}

TADOConnection *TformGen::connection()
{
    // Opens the connection as a side effect, so callers get a connection for the combo's current
    // choice.
    UpdateConnection();
    return &Selected;
}

QString TformGen::GetDBName() const
{
    // Index -1 means nothing is chosen, and then the name is empty, not the box's leftover text.
    return ConnectLst->currentIndex() >= 0 ? ConnectLst->currentText() : QString();
}

void TformGen::SetNote(const QString &NoteName)
{
    Note = NoteName;
    UpdateTabCaption();
}

void TformGen::UpdateTabCaption()
{
    // A note replaces the "Form :: connection :: table" caption entirely.
    if (!Note.isEmpty())
        setWindowTitle(Note + QStringLiteral("  "));
    else
        setWindowTitle(QStringLiteral("Form :: %1 :: %2  ").arg(GetDBName(), TabName->currentText()));
}

void TformGen::UpdateConnectionWithoutOpen()
{
    const QString wanted = GetDBName().isEmpty() ? QString() : GetConnectionString(GetDBName());
    // An unchanged connection string returns early, keeping the controls and the open table.
    if (wanted == Selected.connectionString())
        return;
    // The controls and the table are bound to the old connection, so they go before the string
    // changes.
    freeControls();
    ADOTable.close();
    Selected.close();
    Selected.setConnectionString(wanted);
}

void TformGen::UpdateConnection()
{
    UpdateConnectionWithoutOpen();
    if (!Selected.connected())
        Selected.open();
}

void TformGen::freeControls()
{
    // Works from the last field to the first. Arrm holds null for non-memo fields, and deleting
    // null does nothing.
    for (qsizetype i = Arrl.size() - 1; i >= 0; --i) {
        delete Arrm.value(i);
        delete Arrd.value(i);
        delete Arrl.value(i);
    }
    Arrl.clear();
    Arrd.clear();
    Arrm.clear();
    // The scroll area does not resize its widget, so the panel's own size sets the scroll range;
    // zero shows no scrollbars.
    m_panel->resize(0, 0);
}

void TformGen::GenerateExecute()
{
    // The old controls go first, so a failure below leaves the panel empty.
    freeControls();
    ADOTable.close();
    // The first reset tells the controls the dataset is closed. The second, after open, shows the
    // first record of the new table.
    TableSource.reset();
    UpdateTabCaption();
    UpdateConnection();
    // Surrounding spaces typed into the box are not part of the table name.
    ADOTable.setTableName(TabName->currentText().trimmed());
    ADOTable.open();
    TableSource.reset();
    layoutControls();
    UpdateTabCaption();
}

void TformGen::layoutControls()
{
    const int count = ADOTable.fieldCount();
    Arrl.reserve(count);
    Arrd.reserve(count);
    Arrm.reserve(count);
    int y = FirstTop;
    int bottom = y;
    for (int i = 0; i < count; ++i) {
        const TField *field = ADOTable.fields(i);
        auto *label = new QLabel(field->fieldName(), m_panel);
        label->move(LabelLeft, y);
        label->show();
        // An edit is made for every field, even a memo one, where it stays hidden, so Arrd keeps
        // one entry per field index.
        auto *edit = new TDBEdit(TableSource, i, m_panel);
        edit->setObjectName(field->fieldName());
        const int h = edit->sizeHint().height();
        edit->setGeometry(EditLeft, y, EditWidth, h);
        TDBMemo *memo = nullptr;
        if (isMemo(field->dataType())) {
            memo = new TDBMemo(TableSource, i, m_panel);
            memo->setObjectName(field->fieldName());
            const int m = memo->sizeHint().height();
            // The memo starts Gap below the row top.
            memo->setGeometry(EditLeft, y + Gap, EditWidth, m);
            memo->show();
            edit->hide();
            bottom = y + Gap + m;
            y = y + m + Gap;
        } else {
            // Example with a 22-pixel edit: the first row sits at y=10, bottom becomes 32, and the
            // next row starts at 35.
            edit->show();
            bottom = y + h;
            y = y + h + Gap;
        }
        // The label's mnemonic moves focus to the control that is actually shown.
        label->setBuddy(memo ? static_cast<QWidget *>(memo) : edit);
        Arrl.append(label);
        Arrd.append(edit);
        Arrm.append(memo);
    }
    // For example, a last bottom of 300 gives a 470 by 310 panel: the side margins equal
    // LabelLeft, and the bottom margin equals the top one.
    m_panel->resize(EditLeft + EditWidth + LabelLeft, bottom + FirstTop);
}

void TformGen::AlterTableExecute()
{
    TableDesignerWindow::showAlter(text());
}

void TformGen::NavDelete()
{
    // With no open dataset there is no record to delete, so no question is asked.
    if (TableSource.state() == TDataSource::State::Inactive)
        return;
    const QString question = translated("Delete record?");
    // The Confirm hook, when set, replaces the message box; only a Yes answer deletes.
    const bool yes = Confirm ? Confirm(question)
                             : QMessageBox::question(this, QString(), question, QMessageBox::Yes | QMessageBox::No) ==
                                   QMessageBox::Yes;
    if (yes)
        TableSource.remove();
}
