/*
 * Builds the modal "Unit test" dialog around one suite list. The editors at the top describe one
 * test. Add and Replace copy them into a row of testCase through UnitTestSuite, and a double-click
 * copies a row back. Load and Save keep the list as XML. Run reopens the one TADOConnection on the
 * connection chosen in ConnectLst and hands the list to UnitTestSuite::Run, which marks each row;
 * each failed row's message goes to an error dialog. The connection list is filled again every
 * time the dialog is shown.
 */
#include "workbench/unittests/TUnitForm.h"

#include "connections/ConnectionStore.h"
#include "foundation/text/ListViewXml.h"
#include "foundation/text/Translation.h"
#include "platform/ado/TADOConnection.h"
#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"
#include "shell/commands/MainCommands.h"
#include "shell/services/IDialogs.h"
#include "workbench/editor/SyntaxEditor.h"
#include "workbench/editor/TAnalizerDataModule.h"
#include "workbench/params/TFParam.h"
#include "workbench/sqlform/TSQLForm.h"
#include "workbench/unittests/UnitTestSuite.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

const QString XmlFilter = QStringLiteral("Xml files (*.xml)");

} // namespace

// The connection object is made once here and reopened by every run, so it lives exactly as long
// as the dialog.
TUnitForm::TUnitForm(QWidget *parent)
    : QDialog(parent)
    , Selected(std::make_unique<TADOConnection>())
{
    setObjectName(QStringLiteral("UnitForm"));
    setWindowTitle(translated("Unit test"));
    resize(820, 560);

    ConnectLst = new QComboBox(this);
    ConnectLst->setObjectName(QStringLiteral("ConnectLst"));
    testName = new QLineEdit(QStringLiteral("Test1"), this);
    testName->setObjectName(QStringLiteral("testName"));
    testSQL = new SyntaxEditor(this);
    testSQL->setObjectName(QStringLiteral("testSQL"));
    testSQL->applyStyles(TAnalizerDataModule::instance().RealAnalyzer);
    testAssert = new QComboBox(this);
    testAssert->setObjectName(QStringLiteral("testAssert"));
    testAssert->addItems(UnitTestSuite::AssertWords);
    // Index 0 is "isEqual", so together with NiceValue's "0" a new test starts as the condition
    // "isEqual 0".
    testAssert->setCurrentIndex(0);
    NiceValue = new QLineEdit(QStringLiteral("0"), this);
    NiceValue->setObjectName(QStringLiteral("NiceValue"));
    testMessage = new QLineEdit(translated("Error in test case"), this);
    testMessage->setObjectName(QStringLiteral("testMessage"));

    testCase = new QTreeWidget(this);
    testCase->setObjectName(QStringLiteral("testCase"));
    // The header comes from UnitTestSuite::Columns, so the numbers of UnitTestSuite::Cell index
    // these same columns.
    testCase->setColumnCount(int(UnitTestSuite::Columns.size()));
    testCase->setHeaderLabels(UnitTestSuite::Columns);
    testCase->setRootIsDecorated(false);
    // Several rows can be selected so DeleteTests removes them together; with no edit triggers,
    // rows change only through the editors and the Add or Replace commands.
    testCase->setSelectionMode(QAbstractItemView::ExtendedSelection);
    testCase->setSelectionBehavior(QAbstractItemView::SelectRows);
    testCase->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(testCase, &QTreeWidget::itemDoubleClicked, this, guarded([this](QTreeWidgetItem *row) { EditTest(row); }));

    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("UnitTools"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_actions = new ActionTable(this);
    m_actions->addPlace(QStringLiteral("tools"), tools);
    const QStringList bar{QStringLiteral("tools")};
    // Wraps a plain function as an action handler; the handler is given the QAction it came from
    // and ignores it. Every action goes to the "tools" place, the toolbar.
    const auto row = [&bar](const char *name, const char *caption, std::function<void()> run) {
        return ActionSpec{.name = QString::fromLatin1(name),
                          .caption = translated(caption),
                          .handler = [run = std::move(run)](QAction *) { run(); },
                          .places = bar};
    };
    // "New unit test" and "Clear tests" both run NewTests, so both empty the list without asking.
    m_actions->addAll({
        row("NewUnitTest", "New unit test", [this] { NewTests(); }),
        row("LoadUnitTest", "Load unit test", [this] { LoadTests(); }),
        row("SaveUnitTest", "Save unit test", [this] { SaveTests(); }),
        ActionSpec::separator(bar),
        row("AddTest", "Add test", [this] { AddTest(); }),
        row("ReplaceTest", "Replace test", [this] { ReplaceTest(); }),
        row("DeleteTest", "Delete test", [this] { DeleteTests(); }),
        row("ClearTests", "Clear tests", [this] { NewTests(); }),
        ActionSpec::separator(bar),
        row("RunTests", "Run tests", [this] { RunTests(); }),
        row("Parameters", "Parameters", [this] { ShowParameters(); }),
        row("CopyScript", "Copy script from unit test to sql editor", [this] { CopyScript(); }),
        row("CloseUnitTest", "Close", [this] { reject(); }),
    });

    auto *editors = new QFormLayout;
    editors->addRow(translated("Connection :"), ConnectLst);
    editors->addRow(translated("Name :"), testName);
    editors->addRow(translated("SQL :"), testSQL);
    auto *assertRow = new QHBoxLayout;
    assertRow->addWidget(testAssert);
    assertRow->addWidget(NiceValue, 1);
    editors->addRow(translated("Assert :"), assertRow);
    editors->addRow(translated("Message :"), testMessage);
    auto *top = new QWidget(this);
    top->setLayout(editors);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(top);
    split->addWidget(testCase);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    // Stretch 1 gives the splitter, and so the suite list, all the height the toolbar does not
    // use.
    layout->addWidget(split, 1);
}

TUnitForm::~TUnitForm() = default;

TUnitForm &TUnitForm::instance()
{
    // A QPointer turns null once the dialog is deleted, for example together with its parent, so
    // the next call makes a new dialog instead of returning a dangling one.
    static QPointer<TUnitForm> form;
    if (!form)
        form = new TUnitForm(FormControl::MainForm());
    return *form;
}

void TUnitForm::registerCommand()
{
    // exec shows the dialog modally and returns only when it closes.
    MainCommands::setHandler(CommandName, [](QAction *) { instance().exec(); });
}

QAction *TUnitForm::action(const QString &name) const
{
    return m_actions->action(name);
}

// save picks the save dialog, otherwise the open dialog; both filter for XML files. Callers treat
// an empty name as nothing chosen.
QString TUnitForm::chooseFile(bool save)
{
    FileDialogSetup setup;
    setup.parent = this;
    setup.filter = XmlFilter;
    return save ? dialogs().saveFileName(setup) : dialogs().openFileName(setup);
}

void TUnitForm::ShowParameters()
{
    // The docked panel cannot take input while this dialog is modal, so a panel of its own comes up over it.
    QDialog window(this);
    window.setObjectName(QStringLiteral("UnitParameters"));
    window.setWindowTitle(translated("Parameters"));
    window.resize(480, 300);
    auto *panel = new TFParam(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    panel->UpdateParams();
    window.exec();
    // The docked panel shows the same list; the editor tells it what changed.
    if (IDocumentForm *document = FormFactory::GetSQLForm()) {
        if (auto *editor = qobject_cast<TSQLForm *>(document->widget()))
            editor->SQLUpdateParam();
    }
}

void TUnitForm::NewTests()
{
    testCase->clear();
}

void TUnitForm::LoadTests()
{
    const QString file = chooseFile(false);
    // A name that does not exist on disk is ignored, so the list is left as it was.
    if (!file.isEmpty() && QFileInfo::exists(file))
        ListViewXml::LoadListViewFromXML(testCase, file, true);
}

void TUnitForm::SaveTests()
{
    const QString file = chooseFile(true);
    // No existence check on save: the file is written whether or not it is already there.
    if (!file.isEmpty())
        ListViewXml::SaveListViewToXML(testCase, file);
}

namespace {

// Gathers the editors into one test; fillRow later joins the assert word and NiceValue into the
// condition cell.
UnitTestSuite::Test editorTest(const TUnitForm &form)
{
    UnitTestSuite::Test test;
    test.name = form.testName->text();
    test.sql = form.testSQL->text();
    test.assertWord = form.testAssert->currentText();
    test.expected = form.NiceValue->text();
    test.message = form.testMessage->text();
    return test;
}

} // namespace

void TUnitForm::AddTest()
{
    // The new row goes at the end of the list with a blank outcome.
    testCase->addTopLevelItem(UnitTestSuite::makeRow(editorTest(*this)));
}

void TUnitForm::ReplaceTest()
{
    // Acts only on the current row, and only while it is selected; fillRow also clears that row's
    // last count and result.
    if (QTreeWidgetItem *row = testCase->currentItem(); row && row->isSelected())
        UnitTestSuite::fillRow(row, editorTest(*this));
}

void TUnitForm::DeleteTests()
{
    // Deleting a QTreeWidgetItem takes it out of its tree, so every selected row leaves the list.
    qDeleteAll(testCase->selectedItems());
}

void TUnitForm::EditTest(QTreeWidgetItem *row)
{
    if (!row)
        return;
    const UnitTestSuite::Test test = UnitTestSuite::readRow(row);
    testName->setText(test.name);
    testSQL->setText(test.sql);
    // A row whose word is none of AssertWords reads back as an empty word; indexOf then gives -1
    // and the combo shows no word.
    testAssert->setCurrentIndex(int(UnitTestSuite::AssertWords.indexOf(test.assertWord)));
    NiceValue->setText(test.expected);
    testMessage->setText(test.message);
}

void TUnitForm::RunTests()
{
    // Closing before the string changes makes every run use the connection chosen now, even when
    // the previous run used another one.
    Selected->close();
    Selected->setConnectionString(GetConnectionString(ConnectLst->currentText()));
    Selected->open();
    // Each failed row's message is shown as an error over this dialog, in row order.
    UnitTestSuite::Run(*Selected, testCase,
                       [this](const QString &message) { dialogs().error(translated("Error"), message, this); });
}

void TUnitForm::CopyScript()
{
    FormFactory::SQLUpdate(testSQL->text(), QString(), false);
    // Closes the dialog the same way the Close command does, once the SQL is handed over.
    reject();
}

void TUnitForm::FillConnections()
{
    QStringList names;
    ListConnections(names);
    ConnectLst->clear();
    ConnectLst->addItems(names);
    // MatchFixedString compares without regard to case; when the last connection is not in the
    // list, the first entry stays selected.
    const int index = ConnectLst->findText(FormFactory::GetLastConnection(), Qt::MatchFixedString);
    if (index >= 0)
        ConnectLst->setCurrentIndex(index);
}

void TUnitForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every showing, so connections stored while the dialog was hidden appear the next
    // time it opens.
    SlotGuard::run([this] { FillConnections(); });
}
