/*
 * Builds the Web Extractor tab: a browser, a four-column rule grid (class, class or tag,
 * attribute, table field) with edit boxes and buttons, and a read-only console. Return in the
 * address box or Test either navigates to the typed address or, when that exact page is already
 * loaded, reruns the extraction; every completed page also runs it at once. RunExtraction copies
 * the table name, the JSON and console switches and the connection's quoting into the
 * WebExtractor, passes it the browser's parsed document with the grid's rules in grid order, and
 * opens the output as an SQL tab. Rules move between grid and edit boxes through GridClick one way
 * and editedRule the other.
 */
#include "transfer/web/TWebEM.h"

#include "connections/ConnectionFillers.h"
#include "foundation/settings/DataDir.h"
#include "foundation/state/TDataKeeper.h"
#include "foundation/text/FileHelpers.h"
#include "foundation/text/ListViewFiles.h"
#include "foundation/text/TextFiles.h"
#include "platform/ado/OdbcConnectionString.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "platform/desktop/Desktop.h"
#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/SlotGuard.h"
#include "shell/services/IConnectionServices.h"
#include "shell/services/IDialogs.h"
#include "shell/welcome/TWelcomeForm.h"
#include "transfer/web/WebView.h"
#include "workbench/services/IDocumentServices.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// "label|pattern|label|pattern" as Qt's "label (pattern);;..." filter list.
QString qtFilter(const QString &filter)
{
    // The text alternates label and pattern, so "Text|*.txt" becomes "Text (*.txt)", while "All
    // files (*.*)|*.*" keeps its label as it is, because the label already holds a '('.
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // The loop stops unless both a label and its pattern exist, so a trailing label with no
    // pattern is dropped, and an empty filter gives an empty result.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters.append(parts.at(i).contains(u'(') ? parts.at(i)
                                                  : parts.at(i) + QStringLiteral(" (") + parts.at(i + 1) + u')');
    return filters.join(QStringLiteral(";;"));
}

// The file dialog of a rule list.
FileDialogSetup ruleFiles(QWidget *parent)
{
    // Only the parent and the filter are set; every other dialog field keeps its default.
    FileDialogSetup setup;
    setup.parent = parent;
    setup.filter = qtFilter(TWebEM::RuleFilter);
    return setup;
}

// Every class, anchor tags only: the link's href goes to a "href" field and its text to "caption".
// The values are in grid column order, which is the order editedRule uses.
const QList<WebRule> DefaultRules = {{"*", "a", "href", "href"}, {"*", "a", "innerText", "caption"}};

} // namespace

TWebEM::TWebEM(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Web Extractor"));
    // Parented to the form, so it goes with the tab; it is set up only once all widgets below
    // exist.
    DataKeeper = new TDataKeeper(this);
    m_actions = new ActionTable(this);

    // Starts on the search address with an empty query, so a typed phrase can follow it.
    webURL = new QLineEdit(InitialUrl, this);
    webURL->setObjectName(QStringLiteral("webURL"));
    webURL->setPlaceholderText(QStringLiteral("Enter search url or search phrase"));
    webURL->setToolTip(webURL->placeholderText());
    WebBrowser = new WebView(this);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    Grid = new QTreeWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(4);
    Grid->setHeaderLabels({QStringLiteral("Class"), QStringLiteral("Class or Tag"), QStringLiteral("Attribute"),
                           QStringLiteral("Table field")});
    Grid->setRootIsDecorated(false);
    // Extended selection lets Remove delete several rules at once; Update and the moves act only
    // on the current row, and only while it is selected.
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ConnectLst = new QComboBox(this);
    ConnectLst->setObjectName(QStringLiteral("ConnectLst"));
    const auto lineEdit = [this](const char *name, const char *text) {
        auto *edit = new QLineEdit(QLatin1String(text), this);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    // These defaults repeat the second default rule, so Add at once would duplicate it; "web" is
    // the table name handed to the extractor.
    TableEd = lineEdit("TableEd", "web");
    ClassEd = lineEdit("ClassEd", "*");
    TagEd = lineEdit("TagEd", "a");
    ValEd = lineEdit("ValEd", "innerText");
    TabEd = lineEdit("TabEd", "caption");
    ExMemo = new QPlainTextEdit(this);
    ExMemo->setObjectName(QStringLiteral("ExMemo"));
    ExMemo->setReadOnly(true);
    // The console shows one run's output, not state worth keeping.
    ExMemo->setProperty(TINISave::NotKeptProperty, true);

    // Actions must exist first: buildLayout gets each tool button's action by name, and
    // buildActions also sets chkJSON and colsoleact, which RunExtraction reads.
    buildActions();
    buildLayout();

    connect(webURL, &QLineEdit::returnPressed, this, guarded(this, &TWebEM::ToolButton14Click));
    connect(WebBrowser, &WebView::documentCompleted, this, guarded([this] { WebBrowserDocumentComplete(); }));
    connect(Grid, &QTreeWidget::itemClicked, this, guarded([this] { GridClick(); }));

    // Text contents are what the keeper saves. FormCreate runs after loading and always resets the
    // grid to the default rules, so saved state covers the edit boxes, not the rules.
    DataKeeper->setRegPath(StatePath);
    DataKeeper->setMask(TSaveMasks{TSaveMask::SmText});
    DataKeeper->OnSaveFailure = &FormControl::ShowException;
    DataKeeper->Loaded();
    FormCreate();
}

TWebEM::~TWebEM()
{
    // The edit boxes are kept as the tab closes: nothing else saves them.
    SlotGuard::run([this] { DataKeeper->save(); });
}

// The arguments are ignored; every extractor tab starts the same way.
IDocumentForm *TWebEM::create(const DocumentArgs &args)
{
    (void)args;
    return new TWebEM;
}

void TWebEM::registerWindow()
{
    FormFactory::registerCreator(DocumentKind::Extractor, &TWebEM::create);
}

void TWebEM::buildActions()
{
    // on adapts a no-argument member to the handler's QAction* form; bar places an action on the
    // toolbar at an order, so the toolbar reads Back, Forward, Test, Save, Source and so on up to
    // Move to editor.
    const auto on = [this](void (TWebEM::*method)()) { return [this, method](QAction *) { (this->*method)(); }; };
    const auto bar = [](int order) { return QList<MenuPlace>{{QStringLiteral("toolbar"), order}}; };
    // chkJSON has no handler because only its checked state matters at the next run. Actions
    // without a toolbar place appear as the rule panel's buttons, and Escape works only while
    // focus is inside this tab.
    m_actions->addAll({
        {.name = "ToolButton14",
         .caption = "Test",
         .hint = "Run",
         .handler = on(&TWebEM::ToolButton14Click),
         .menus = bar(30)},
        {.name = "Action6",
         .caption = "Back",
         .handler = [this](QAction *) { WebBrowser->goBack(); },
         .menus = bar(10)},
        {.name = "Action7",
         .caption = "Forward",
         .handler = [this](QAction *) { WebBrowser->goForward(); },
         .menus = bar(20)},
        {.name = "SaveAction2",
         .caption = "Save",
         .hint = "Save page",
         .handler = on(&TWebEM::SaveAction2Execute),
         .menus = bar(40)},
        {.name = "Action4",
         .caption = "Source",
         .hint = "Show source code",
         .handler = on(&TWebEM::Action4Execute),
         .menus = bar(50)},
        {.name = "DefBrowser",
         .caption = "Open in browser",
         .handler = on(&TWebEM::DefBrowserExecute),
         .menus = bar(60)},
        {.name = "chkJSON", .caption = "JSON", .hint = "Export to JSON", .menus = bar(70), .checkable = true},
        {.name = "colsoleact",
         .caption = "Show console",
         .handler = on(&TWebEM::colsoleactExecute),
         .menus = bar(80),
         .checkable = true},
        {.name = "Action13", .caption = "Move to editor", .handler = on(&TWebEM::Action13Execute), .menus = bar(90)},
        {.name = "Action1", .caption = "Add", .handler = on(&TWebEM::Action1Execute)},
        {.name = "Action2", .caption = "Remove", .hint = "Delete", .handler = on(&TWebEM::Action2Execute)},
        {.name = "Update", .caption = "Update", .handler = on(&TWebEM::UpdateExecute)},
        {.name = "Action3", .caption = "Clear", .handler = on(&TWebEM::Action3Execute)},
        {.name = "Action9", .caption = "Move up", .handler = on(&TWebEM::Action9Execute)},
        {.name = "Action8", .caption = "Move down", .handler = on(&TWebEM::Action8Execute)},
        {.name = "ActionLoad", .caption = "Load", .hint = "Load from file", .handler = on(&TWebEM::ActionLoadExecute)},
        {.name = "ActionSave", .caption = "Save to file", .handler = on(&TWebEM::ActionSaveExecute)},
        {.name = "Action11", .caption = "VK preset", .handler = on(&TWebEM::Action11Execute)},
        {.name = "Action10", .caption = "Facebook preset", .handler = on(&TWebEM::Action10Execute)},
        {.name = "FormKeyDown",
         .caption = "Close",
         .shortcut = QKeySequence(Qt::Key_Escape),
         .handler = [this](QAction *) { FormKeyDown(); },
         .shortcutContext = Qt::WidgetWithChildrenShortcut},
    });
    chkJSON = command(QStringLiteral("chkJSON"));
    colsoleact = command(QStringLiteral("colsoleact"));
    // The console starts on, so the first run's console lines are collected.
    colsoleact->setChecked(true);
}

void TWebEM::buildLayout()
{
    const auto button = [this](const char *name) {
        auto *tool = new QToolButton(this);
        tool->setDefaultAction(command(QLatin1String(name)));
        return tool;
    };
    auto *bar = new QToolBar(this);
    // The toolbar becomes the "toolbar" place, which is what fills it with the actions that bar()
    // placed there.
    m_actions->addPlace(QStringLiteral("toolbar"), bar);

    auto *address = new QHBoxLayout;
    address->addWidget(webURL, 1);

    auto *rulesPanel = new QWidget(this);
    auto *rules = new QVBoxLayout(rulesPanel);
    rules->setContentsMargins(0, 0, 0, 0);
    rules->addWidget(Grid, 1);
    auto *edits = new QFormLayout;
    edits->addRow(QStringLiteral("Class"), ClassEd);
    edits->addRow(QStringLiteral("Class or Tag"), TagEd);
    edits->addRow(QStringLiteral("Attribute"), ValEd);
    edits->addRow(QStringLiteral("Table field"), TabEd);
    edits->addRow(QStringLiteral("Table"), TableEd);
    edits->addRow(QStringLiteral("Connection"), ConnectLst);
    rules->addLayout(edits);
    auto *buttons = new QGridLayout;
    // Ten buttons in two rows of five: index i goes to row i / 5, column i % 5, so "ActionSave" at
    // index 7 lands at row 1, column 2.
    const char *names[] = {"Action1", "Action2",    "Update",     "Action3",  "Action9",
                           "Action8", "ActionLoad", "ActionSave", "Action11", "Action10"};
    for (int i = 0; i < int(std::size(names)); ++i)
        buttons->addWidget(button(names[i]), i / 5, i % 5);
    rules->addLayout(buttons);

    // The browser takes three parts of the width to the rules' two, and the pair takes four parts
    // of the height to the console's one.
    auto *top = new QSplitter(Qt::Horizontal, this);
    top->addWidget(WebBrowser);
    top->addWidget(rulesPanel);
    top->setStretchFactor(0, 3);
    top->setStretchFactor(1, 2);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(top);
    split->addWidget(ExMemo);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(address);
    layout->addWidget(split, 1);
}

QAction *TWebEM::command(const QString &name) const
{
    return m_actions->action(name);
}

// The tab's text is the address box, not the page.
QString TWebEM::text() const
{
    return webURL->text();
}

void TWebEM::setText(const QString &text)
{
    webURL->setText(text);
}

QString TWebEM::connectionName() const
{
    return ConnectLst->currentText();
}

// Rows are read top to bottom, and that order is the order the extractor receives the rules in.
QList<WebRule> TWebEM::rules() const
{
    QList<WebRule> result;
    for (const QStringList &row : ListViewFiles::itemRows(Grid))
        result.append(WebRule::fromRow(row));
    return result;
}

// Replaces the whole grid; the rows are not merged with the ones already there.
void TWebEM::setRules(const QList<WebRule> &rules)
{
    Grid->clear();
    QList<QStringList> rows;
    for (const WebRule &rule : rules)
        rows.append(rule.row());
    ListViewFiles::addItemRows(Grid, rows);
}

void TWebEM::FormCreate()
{
    // The last connection used in the application is preselected.
    FillConnectionCombo(ConnectLst, FormFactory::GetLastConnection());
    Loaded = false;
    setRules(DefaultRules);
}

void TWebEM::ToolButton14Click()
{
    // The extraction reruns only when a page has completed and the box still shows its exact
    // address, which WebBrowserDocumentComplete writes there; any edit to the box means a new
    // navigation.
    if (Loaded && webURL->text() == WebBrowser->pageUrl().toString()) {
        RunExtraction();
        return;
    }
    WebBrowser->navigate(TWelcomeForm::PrepareUrl(webURL->text()));
}

void TWebEM::WebBrowserDocumentComplete()
{
    // Writing the final address back, after any redirect, makes the next Test compare equal and
    // rerun instead of reloading.
    Loaded = true;
    webURL->setText(WebBrowser->pageUrl().toString());
    RunExtraction();
}

// With no connection chosen, or no stored string for it, the default quoting is used; otherwise
// the ADO string is read as ODBC to find the driver family, which gives the backslash rule and the
// identifier quote.
ImportQuoting TWebEM::quotingOfConnection() const
{
    ImportQuoting quoting;
    if (ConnectLst->currentText().isEmpty())
        return quoting;
    const QString stored = connectionServices().connectionString(ConnectLst->currentText());
    if (stored.isEmpty())
        return quoting;
    const OdbcDriverFamily &family = OdbcDriverFamily::forOdbcString(OdbcConnectionString::fromAdo(stored));
    quoting.backslashEscapes = family.backslashEscapes;
    quoting.quote = QString::fromLatin1(family.writing.identifierQuote);
    return quoting;
}

void TWebEM::RunExtraction()
{
    // Both the visible console and the extractor's own lines are cleared, so each run shows only
    // its own output.
    ExMemo->clear();
    m_extractor.clearConsole();
    m_extractor.tableName = TableEd->text();
    m_extractor.json = chkJSON->isChecked();
    m_extractor.console = colsoleact->isChecked();
    m_extractor.quoting = quotingOfConnection();
    const QList<WebRule> list = rules();
    QStringList output;
    // If the extractor throws, its console lines so far are still shown before the exception goes
    // on to the caller, and no SQL tab is opened.
    try {
        output = m_extractor.ExtractRows(WebBrowser->htmlDocument(), list);
    } catch (...) {
        ExMemo->setPlainText(m_extractor.consoleLines().join(u'\n'));
        throw;
    }
    ExMemo->setPlainText(m_extractor.consoleLines().join(u'\n'));
    // With no rules the console is still shown, but no empty script tab opens.
    if (list.isEmpty())
        return;
    openSql(output.join(TextFiles::LineEnd));
}

void TWebEM::openSql(const QString &script)
{
    documentServices().openSqlInNewTab(script, ConnectLst->currentText());
}

QString TWebEM::askSaveFileName()
{
    return dialogs().saveFileName(ruleFiles(this));
}

void TWebEM::SaveAction2Execute()
{
    const QString file = askSaveFileName();
    if (file.isEmpty())
        return;
    // The source is split into lines and rejoined with the text helpers before writing.
    TextFiles::WriteTextFile(file, TextFiles::joinLines(TextFiles::splitLines(WebBrowser->pageSource())), true);
}

void TWebEM::Action4Execute()
{
    // Always the same file in the data folder, overwritten on each use, then opened as text.
    const QString file = DataDir::AddTrailingBackslash(DataDir::GetDataDir()) + SourceFileName;
    TextFiles::WriteTextFile(file, WebBrowser->pageSource(), true);
    FileHelpers::OpenAsTextFile(file);
}

void TWebEM::DefBrowserExecute()
{
    // The text is trimmed and read as user input, so an address typed without a scheme becomes a
    // web address.
    const QUrl url = QUrl::fromUserInput(webURL->text().trimmed());
    // Only web addresses leave for the browser; the box may hold what a page sent.
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        Desktop::instance().openUrl(url);
}

void TWebEM::colsoleactExecute()
{
    // Only reports the new state; the switch takes effect at the next run, when RunExtraction
    // reads it.
    const QString text =
        QStringLiteral("Console is ") + (colsoleact->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
    dialogs().message(windowTitle(), text, this);
}

void TWebEM::Action13Execute()
{
    // Whatever the console holds is opened as the script, on the chosen connection.
    openSql(ExMemo->toPlainText());
}

WebRule TWebEM::editedRule() const
{
    return {ClassEd->text(), TagEd->text(), ValEd->text(), TabEd->text()};
}

void TWebEM::Action1Execute()
{
    // Appends at the end; an identical rule may be added twice.
    ListViewFiles::addItemRows(Grid, {editedRule().row()});
}

void TWebEM::Action2Execute()
{
    // Deleting the items removes them from the grid.
    qDeleteAll(Grid->selectedItems());
}

void TWebEM::UpdateExecute()
{
    QTreeWidgetItem *item = Grid->currentItem();
    // A current row that was deselected, for example by a Ctrl-click, is left unchanged.
    if (!item || !item->isSelected())
        return;
    const QStringList row = editedRule().row();
    for (int i = 0; i < row.size(); ++i)
        item->setText(i, row.at(i));
}

void TWebEM::Action3Execute()
{
    const QString question = QStringLiteral("Clear?");
    if (dialogs().confirm(question, this))
        Grid->clear();
}

void TWebEM::GridClick()
{
    // The reverse of editedRule: columns 0 to 3 fill the class, tag, attribute and field boxes.
    const QTreeWidgetItem *item = Grid->currentItem();
    if (!item)
        return;
    ClassEd->setText(item->text(0));
    TagEd->setText(item->text(1));
    ValEd->setText(item->text(2));
    TabEd->setText(item->text(3));
}

// Swaps the texts with the neighbouring row instead of moving items. Moving row 0 up asks for row
// -1, which gives no item, so nothing happens; the same holds below the last row.
void TWebEM::moveSelected(int step)
{
    QTreeWidgetItem *item = Grid->currentItem();
    if (!item || !item->isSelected())
        return;
    const int index = Grid->indexOfTopLevelItem(item);
    QTreeWidgetItem *other = Grid->topLevelItem(index + step);
    if (!other)
        return;
    for (int i = 0; i < Grid->columnCount(); ++i) {
        const QString text = item->text(i);
        item->setText(i, other->text(i));
        other->setText(i, text);
    }
    // The current row follows the moved rule, so pressing again keeps moving the same rule.
    item->setSelected(false);
    Grid->setCurrentItem(other);
}

void TWebEM::Action9Execute()
{
    moveSelected(-1);
}

void TWebEM::Action8Execute()
{
    moveSelected(1);
}

void TWebEM::ActionLoadExecute()
{
    const QString file = dialogs().openFileName(ruleFiles(this));
    // Cancel, or a file that no longer exists, leaves the grid as it is.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    ListViewFiles::LoadListViewFromTabFile(file, Grid, true);
}

void TWebEM::ActionSaveExecute()
{
    const QString file = askSaveFileName();
    if (!file.isEmpty())
        ListViewFiles::SaveListViewToTabFile(file, Grid);
}

// Presets replace every rule; the class text holds two words, as classHolds matches each word on
// its own.
void TWebEM::Action11Execute()
{
    setRules({{"clear_fix profile_info_row", ".fl_l", "innerText", "caption"},
              {"clear_fix profile_info_row", ".labeled", "innerText", "value"}});
}

void TWebEM::Action10Execute()
{
    setRules({{"pagelet_eduwork", ".clearfix", "innerText", "caption"},
              {"pagelet_eduwork", ".fbProfileEditExperiences", "innerText", "value"},
              {"pagelet_hometown", ".clearfix", "innerText", "caption"},
              {"pagelet_hometown", ".fbProfileEditExperiences", "innerText", "value"}});
}

void TWebEM::FormKeyDown()
{
    // The tab goes once the key's own handling is over.
    QPointer<TWebEM> self(this);
    // The close is put off until the key's handling ends; the pointer check covers the form being
    // gone by then.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        QTabWidget *strip = FormFactory::PageBin();
        // Inside the main tab strip the tab itself is deleted; as a separate window the form just
        // closes.
        const int index = strip ? strip->indexOf(self) : -1;
        if (index >= 0)
            SlotGuard::run([index] { FormFactory::DeleteTab(index); });
        else
            self->close();
    });
}
