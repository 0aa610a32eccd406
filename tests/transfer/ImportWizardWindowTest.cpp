/*
 * Drives the TImpWzd dialog the way a user would, clicking its buttons and menu actions by object
 * name. File dialogs are answered through TestServices with the path in `chosen`, and each open
 * dialog's filter is recorded. Messages are captured through the logic's host.message hook. Fake
 * SQL-editor and form documents stand in for the editors, so tests can check where the generated
 * script lands, and whether the rows go into a database instead. Cfg is reset and the SAVE
 * registry key deleted around each test, so choices kept by one window only reach a window opened
 * within the same test.
 */
#include "tests/shell/FakeDocument.h"
#include "tests/support/TempDir.h"
#include "tests/transfer/ImportFixture.h"

#include "foundation/controls/TGradient.h"
#include "foundation/settings/Cfg.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/registry/Registry.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestServices.h"
#include "transfer/export/ExportWizard.h"
#include "transfer/import/TImpWzd.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

class ImportWindow : public testing::Test
{
protected:
    // The file-dialog answers must be in place before makeWindow, and tests set `chosen` before
    // the click that opens a dialog.
    void SetUp() override
    {
        Cfg::Reset();
        TestServices::get().answers.openFileName = [this](const FileDialogSetup &setup) {
            filters.append(setup.filter);
            return chosen;
        };
        TestServices::get().answers.saveFileName = [this](const FileDialogSetup &) { return chosen; };
        makeWindow();
    }

    // The window is destroyed first, so it is gone before the saved settings it may read or write
    // are cleared.
    void TearDown() override
    {
        window.reset();
        Registry().deleteKey(QStringLiteral("SAVE"));
        Cfg::Reset();
    }

    // Replaces any earlier window. Showing it is what makes the isVisible checks on its pages and
    // buttons meaningful.
    void makeWindow()
    {
        window = std::make_unique<TImpWzd>();
        window->logic().host.message = [this](const QString &text, const QString &) { messages.append(text); };
        window->show();
    }

    // The ASSERT only leaves this helper. A missing button is reported with its name, and the
    // calling test carries on.
    void click(const char *name)
    {
        auto *button = window->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    // findChild looks only at QObject children. Actions that were added to the menu without being
    // its children are found by scanning actions() for the object name.
    void menu(const char *name)
    {
        auto *action = window->FieldMenu->findChild<QAction *>(QString::fromLatin1(name));
        if (!action) {
            for (QAction *a : window->FieldMenu->actions())
                if (a->objectName() == QLatin1String(name))
                    action = a;
        }
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }

    // Each field is its column-0 caption plus "+" when checked and "-" when not, for example
    // "id+".
    QStringList captions() const
    {
        QStringList result;
        for (int i = 0; i < window->LinkList->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = window->LinkList->topLevelItem(i);
            result.append(item->text(0) + (item->checkState(0) == Qt::Checked ? "+" : "-"));
        }
        return result;
    }

    FakeFactoryScope scope{{DocumentKind::SqlEditor, DocumentKind::Form}};
    TempDir dir;
    std::unique_ptr<TImpWzd> window;
    QString chosen;
    QStringList filters;
    QStringList messages;
};

// Walks every page with a CSV file, from choosing the format to finishing, and checks the script
// lands in the SQL editor that is already open.
TEST_F(ImportWindow, PagesFromFormatToFinishGiveTheScriptInTheEditor)
{
    FormFactory::CreateNewSQLForm("select 1", QString(), QString(), QString());
    EXPECT_EQ(window->PCont->currentIndex(), 0);
    EXPECT_FALSE(window->BackBtn->isVisible());
    EXPECT_EQ(window->format(), ImportFormat::Json);

    // The format buttons' ids are the ImportFormat values.
    window->FormatButtons->button(int(ImportFormat::Csv))->click();
    click("NextBtn");
    EXPECT_EQ(window->PCont->currentIndex(), 1);
    EXPECT_TRUE(window->BackBtn->isVisible());
    EXPECT_EQ(window->Info->Caption(), " File to import");

    chosen = dir.file("people.csv");
    put(chosen, "id,First Name\r\n1,Ann\r\n2,Bob\r\n");
    // Button1 opens the file dialog, which answers with `chosen`. The chosen path is also written
    // to the data file named FilesListName.
    click("Button1");
    EXPECT_EQ(window->SQLFILE->currentText(), chosen);
    EXPECT_TRUE(
        filters.last().startsWith("All supported (*.xls;*.xlsx;*.csv;*.txt) (*.xls *.xlsx *.csv *.txt *.cvs);;"));
    EXPECT_EQ(contents(TImpWzd::dataFile(TImpWzd::FilesListName)).trimmed(), chosen.toUtf8());
    window->MFiles->setChecked(false);
    EXPECT_FALSE(window->MultiGroup->isVisible());

    click("NextBtn");
    // With FirstROW 0 the header line supplies the field names; the space in "First Name" is
    // dropped in the caption. Reading the fields a second time still gives two, so for CSV the
    // list is replaced rather than extended.
    window->FirstROW->setValue(0);
    click("Button12");
    EXPECT_EQ(captions(), (QStringList{"id+", "FirstName+"}));
    menu("UncheckAll1");
    EXPECT_EQ(captions(), (QStringList{"id-", "FirstName-"}));
    menu("Checkall1");
    EXPECT_EQ(captions(), (QStringList{"id+", "FirstName+"}));
    click("Button12");
    EXPECT_EQ(captions().size(), 2);

    click("NextBtn");
    window->TableName->setText("people");
    click("NextBtn");

    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    IDocumentForm *editor = FormFactory::GetSQLForm();
    ASSERT_NE(editor, nullptr);
    // The inserts follow the editor's existing "select 1" on a new line. No transaction lines
    // appear here, unlike the run in the next test, which has a database attached.
    EXPECT_EQ(editor->text(), "select 1\nInsert into people(id,FirstName) values (1,'Ann');\n"
                              "Insert into people(id,FirstName) values (2,'Bob');");
    EXPECT_EQ(messages, QStringList{"Generate sql script :2"});

    // The choices are there again in the next run's window.
    makeWindow();
    EXPECT_EQ(window->TableName->text(), "people");
    EXPECT_EQ(window->format(), ImportFormat::Csv);
    EXPECT_FALSE(window->MFiles->isChecked());
    EXPECT_EQ(captions(), (QStringList{"id+", "FirstName+"}));
    EXPECT_EQ(window->PCont->currentIndex(), 0);
}

TEST_F(ImportWindow, RunOnTheConnectionFillsTheTableInsteadOfTheEditor)
{
    TADOConnection database;
    database.setConnectionString(TestDatabases::sqliteOdbcString(dir.file("run.db")));
    database.open();
    TADOCommand create(&database);
    create.setCommandText("CREATE TABLE people (id INTEGER, FirstName TEXT)");
    create.execute();
    FormFactory::CreateNewSQLForm("select 1", QString(), QString(), QString());
    FakeDocument *editor = fake(FormFactory::GetSQLForm());
    ASSERT_NE(editor, nullptr);
    chosen = dir.file("people.csv");
    put(chosen, "id,First Name\r\n1,Ann\r\n2,Bob\r\n");
    // Repeats the user's full path through the pages. Only the RunImport checkbox differs between
    // the three runs below.
    const auto importWith = [this](bool runOnConnection) {
        makeWindow();
        window->FormatButtons->button(int(ImportFormat::Csv))->click();
        click("NextBtn");
        click("Button1");
        window->MFiles->setChecked(false);
        click("NextBtn");
        window->FirstROW->setValue(0);
        click("Button12");
        click("NextBtn");
        window->TableName->setText("people");
        window->RunImport->setChecked(runOnConnection);
        click("NextBtn");
        EXPECT_EQ(window->result(), QDialog::Accepted);
    };

    // Checked, with the editor's connection open: the rows are in the table, the editor keeps its text.
    editor->database = &database;
    importWith(true);
    EXPECT_EQ(editor->text(), "select 1");
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().endsWith("Rows imported: 2")) << messages.last().toStdString();
    // Reads the file back with the sqlite3 client, outside the wizard's connection.
    EXPECT_EQ(TestDatabases::clientLines("sqlite3", {dir.file("run.db")}, QProcessEnvironment::systemEnvironment(),
                                         "SELECT id, FirstName FROM people ORDER BY id;"),
              (QStringList{"1|Ann", "2|Bob"}));

    // Checked, with no connection open: the user is told, and the script goes to the editor.
    editor->database = nullptr;
    messages.clear();
    importWith(true);
    // Two messages: the first says no connection is open, and the script then falls back to the
    // editor.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.first().startsWith("No connection is open")) << messages.first().toStdString();
    EXPECT_TRUE(editor->text().endsWith("Insert into people(id,FirstName) values (2,'Bob');"));

    // Unchecked, with the connection open: the script, as always.
    editor->database = &database;
    editor->setText("select 1");
    messages.clear();
    importWith(false);
    EXPECT_TRUE(editor->text().contains("Insert into people(id,FirstName) values (2,'Bob');\nCOMMIT;"))
        << editor->text().toStdString();
    EXPECT_EQ(messages, QStringList{"Generate sql script :2"});
}

TEST_F(ImportWindow, ExcelScriptOpensANewEditor)
{
    const QString book = dir.file("b.xlsx");
    writeWorkbook(book, {{1, 1, "code"}, {1, 2, "label"}, {2, 1, 7}, {2, 2, "seven"}});
    // setFormat and the direct field settings skip the page clicks. The four NextBtn clicks below
    // still take the window from its first page to the finish.
    window->setFormat(ImportFormat::Excel);
    window->MFiles->setChecked(false);
    window->SQLFILE->setCurrentText(book);
    click("Button12");
    click("Button12");
    // Excel headers are added to the list, not put in its place.
    EXPECT_EQ(captions(), (QStringList{"code+", "label+", "code+", "label+"}));
    window->LinkList->clear();
    click("Button12");
    // Workbook rows count from 1, so 2 skips the header row.
    window->FirstROW->setValue(2);
    window->TableName->setText("codes");
    for (int i = 0; i < 4; ++i)
        click("NextBtn");

    IDocumentForm *editor = FormFactory::GetSQLForm();
    ASSERT_NE(editor, nullptr);
    // The Excel script carries the workbook path and a row count as "--" comment lines. Since no
    // SQL editor was open, a new one receives it.
    EXPECT_EQ(editor->text(), "\n-- " + book + "\nINSERT INTO codes (code,label) VALUES (7,'seven');\n-- Count : 1");
    EXPECT_EQ(messages, QStringList{"Sql script is generated. Count :1"});
}

TEST_F(ImportWindow, CsvWithoutAnEditorInFrontOpensOne)
{
    // Only a non-SQL form is open, so the wizard has to open an SQL editor for the CSV script.
    FormFactory::CreateNewForm("t", QString(), QString());
    const QString file = dir.file("a.csv");
    put(file, "a\r\n1\r\n");
    window->setFormat(ImportFormat::Csv);
    window->MFiles->setChecked(false);
    window->SQLFILE->setCurrentText(file);
    window->FirstROW->setValue(0);
    click("Button12");
    window->TableName->setText("t");
    for (int i = 0; i < 4; ++i)
        click("NextBtn");
    IDocumentForm *editor = FormFactory::GetSQLForm();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Insert into t(a) values (1);");
}

TEST_F(ImportWindow, FieldListCommands)
{
    window->EditTable->setText("code");
    window->EditCell->setText("Code");
    window->EditNumber->setText("1");
    window->EditValue->setText("@NUM");
    // The first add creates "code" from the edit boxes. The second, with EditCell empty, adds
    // nothing.
    click("Button5");
    window->EditCell->clear();
    click("Button5");
    EXPECT_EQ(captions(), QStringList{"code+"});

    window->LinkList->setCurrentItem(window->LinkList->topLevelItem(0));
    window->EditTable->clear();
    // Loads the selected field back into the edit boxes, including its value "@NUM" (shown in
    // column 3).
    window->LinkListClick();
    EXPECT_EQ(window->EditTable->text(), "code");
    EXPECT_EQ(window->EditValue->text(), "@NUM");
    window->EditTable->setText("renamed");
    click("Button7");
    EXPECT_EQ(captions(), QStringList{"renamed+"});
    EXPECT_EQ(window->LinkList->topLevelItem(0)->text(3), "@NUM");
    window->EditCell->clear();
    // Updating with EditCell empty does nothing except beep exactly once.
    click("Button7");
    EXPECT_EQ(TestServices::get().calls.count("beep"), 1);

    // "Load" from the data folder replaces the list; "Load As" adds to it.
    click("Button8");
    click("Button9");
    // Loading twice still leaves one field, so this load replaces the list. Each "Load As" below
    // adds the loaded field again, giving three.
    click("Button9");
    EXPECT_EQ(captions(), QStringList{"renamed+"});
    chosen = dir.file("fields.template");
    click("Button13");
    click("LoadAsBtn");
    click("LoadAsBtn");
    EXPECT_EQ(captions(), (QStringList{"renamed+", "renamed+", "renamed+"}));
    EXPECT_EQ(filters.last(), ExportWizard::dialogFilter(TImpWzd::TextFilter));

    messages.clear();
    menu("Stat");
    EXPECT_EQ(messages, QStringList{"Count : 3"});
    // Delete1 removes the selected field, here the second of three.
    window->LinkList->topLevelItem(1)->setSelected(true);
    menu("Delete1");
    EXPECT_EQ(captions().size(), 2);
    menu("Clear1");
    EXPECT_TRUE(captions().isEmpty());
}

TEST_F(ImportWindow, FolderScanFillsTheSortedFileList)
{
    // The files sit at several depths, plus one .xls file that the *.csv pattern must skip.
    for (const char *name : {"b.csv", "sub/a.csv", "c.xls", "sub/deep/z.csv"}) {
        QDir().mkpath(QFileInfo(dir.file(name)).path());
        put(dir.file(name), "1");
    }
    window->DirEdit->setText(dir.path() + "/*.csv");
    click("Button19");
    QStringList files;
    for (int i = 0; i < window->ImportFiles->count(); ++i)
        files.append(window->ImportFiles->item(i)->text());
    // The scan goes through subfolders and lists full paths in sorted order. It leaves no file
    // named ScanListName behind.
    EXPECT_EQ(files, (QStringList{dir.file("b.csv"), dir.file("sub/a.csv"), dir.file("sub/deep/z.csv")}));
    EXPECT_FALSE(QFile::exists(TImpWzd::dataFile(TImpWzd::ScanListName)));

    chosen = dir.file("b.csv");
    // Adding b.csv again keeps three entries, so a path already in the list is not added twice.
    // Button22 then removes the current row, and Button21 empties the list.
    click("Button20");
    EXPECT_EQ(window->ImportFiles->count(), 3);
    window->ImportFiles->setCurrentRow(0);
    click("Button22");
    EXPECT_EQ(window->ImportFiles->count(), 2);
    click("Button21");
    EXPECT_EQ(window->ImportFiles->count(), 0);
}

TEST_F(ImportWindow, EscapeAndBackNavigate)
{
    // Two NextBtn clicks reach page 2, and each BackBtn click goes back one page. On page 0 the
    // Back button is hidden, and Escape closes the window.
    click("NextBtn");
    click("NextBtn");
    click("BackBtn");
    EXPECT_EQ(window->PCont->currentIndex(), 1);
    click("BackBtn");
    EXPECT_EQ(window->PCont->currentIndex(), 0);
    EXPECT_FALSE(window->BackBtn->isVisible());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

} // namespace
