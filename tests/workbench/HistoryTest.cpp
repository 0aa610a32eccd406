/*
 * Tests the history panel through one fixture whose TestServices answers stand in for dialogs,
 * confirmations and the editor, recording each statement the panel opens in `opened`. A test adds
 * rows with AddToHistory and then checks the model, the filtering proxy the view shows, the status
 * text and colour, or what a new panel loads after a restart. Parameterised suites cover each
 * row's kind, icon and outcome, the status after a script, and PasswordMask rules. The
 * connection-string table runs twice: once against maskStatement directly and once through a save
 * and reload. restart() saves first, then resets the settings cache and loads into a fresh form.
 */
#include "foundation/settings/Cfg.h"
#include "shell/ErrorTextMask.h"
#include "shell/FormControl.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServices.h"
#include "workbench/history/HistoryFilterProxy.h"
#include "workbench/history/PasswordMask.h"
#include "workbench/history/TFilterForm.h"
#include "workbench/history/THistoryForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One openSql call: the statement, the connection it was opened on, and whether the editor was
// allowed to run it.
struct Opened
{
    QString sql;
    QString connection;
    bool allowExecute;
};

class HistoryTest : public testing::Test
{
protected:
    // The cache is reset before the form is built, so each test's form starts from the store and
    // not from values cached by an earlier test.
    void SetUp() override
    {
        Cfg::Reset();
        form = makeForm();
    }

    // Answers are installed before the form exists so that anything its constructor asks is
    // already scripted. openSql captures this, so every form made here records into the same
    // `opened` list. confirm always says yes, which lets HistoryClear go ahead unless a test
    // overrides it.
    std::unique_ptr<THistoryForm> makeForm()
    {
        TestServices::Answers &answers = TestServices::get().answers;
        answers.openSql = [this](const QString &sql, const QString &connection, bool allow) {
            opened.append({sql, connection, allow});
        };
        answers.confirm = [](const QString &) { return true; };
        return std::make_unique<THistoryForm>(filter);
    }

    // An empty result means the statement succeeded. With the defaults a row has no connection and
    // one row affected, so a successful row shows "1 rows".
    void add(const QString &sql, const QString &result = QString(), const QString &connection = QString(), int rows = 1)
    {
        form->AddToHistory(sql, QDateTime::currentDateTime(), rows, result, connection);
    }

    // The statements the list shows, top to bottom.
    QStringList shown() const
    {
        // Reads through the proxy, so the list reflects the current filter and sort order rather
        // than the model's insertion order.
        QStringList texts;
        for (int r = 0; r < form->proxy()->rowCount(); ++r)
            texts.append(form->proxy()->index(r, HistoryModel::SqlText).data().toString());
        return texts;
    }

    // Row numbers are view (proxy) positions. The selection is cleared first, so exactly the
    // listed rows end up selected, each as a whole row.
    void selectViewRows(std::initializer_list<int> rows)
    {
        form->view()->clearSelection();
        for (const int r : rows)
            form->view()->selectionModel()->select(form->proxy()->index(r, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Simulates the next start of the program: a new panel reading the store with an empty settings cache.
    std::unique_ptr<THistoryForm> restart()
    {
        // Save comes first; without it the new panel would load whatever the store held before
        // this test's rows.
        form->SaveHistory();
        Cfg::Reset();
        auto next = makeForm();
        next->LoadHistory();
        return next;
    }

    // FilterHidesRowsButKeepsThemStored reads filter.SELECT after Filter1, so forms built here
    // change this very object.
    TDbFilter filter;
    std::unique_ptr<THistoryForm> form;
    QList<Opened> opened;

    // Gives the last status text recorded by TestServices, or an empty string if none has been set
    // yet.
    QString status() const
    {
        const QStringList &texts = TestServices::get().statusTexts;
        return texts.isEmpty() ? QString() : texts.last();
    }
    QColor statusColor() const { return form->statusColour(); }
};

// rows is the affected-row count, where -1 marks a statement that was not run. icon is the
// expected imageIndex. When result is empty, shownResult is the count as "N rows"; for example,
// the Insert case with 3 rows shows "3 rows".
struct AddCase
{
    const char *name;
    QString sql;
    int rows;
    QString result;
    QString kind;
    int icon;
    QString shownResult;
    QColor statusColor;
};

class AddToHistoryTest : public HistoryTest, public testing::WithParamInterface<AddCase>
{
};

// With only one row added, the status count is "(1)". Sub-items 0 to 3 hold the statement, its
// kind, the shown outcome and the connection.
TEST_P(AddToHistoryTest, RowTakesKindIconAndOutcome)
{
    const AddCase &c = GetParam();
    form->AddToHistory(c.sql, QDateTime::currentDateTime(), c.rows, c.result, "local");
    const HistoryModel::Row &row = form->model()->row(0);
    EXPECT_EQ(row.subItem(0), c.sql);
    EXPECT_EQ(row.subItem(1), c.kind);
    EXPECT_EQ(row.imageIndex, c.icon);
    EXPECT_EQ(row.subItem(2), c.shownResult);
    EXPECT_EQ(row.subItem(3), "local");
    EXPECT_FALSE(row.caption.isEmpty());
    EXPECT_EQ(status(), "(1) Result : " + c.shownResult);
    EXPECT_EQ(statusColor(), c.statusColor);
}

// In SuccessText the result "Success." still shows as "2 rows", so a success text gives way to the
// row count. Failures and not-run rows turn the status black; successes turn it white.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, AddToHistoryTest,
    testing::Values(
        AddCase{"Failed", "select * from nowhere", 0, "table missing", "ERROR", 129, "table missing", Qt::black},
        AddCase{"Insert", "insert into t values (1)", 3, "", "INSERT", 60, "3 rows", Qt::white},
        AddCase{"SuccessText", "update t set a = 1 where b = 2", 2, "Success.", "UPDATE", 15, "2 rows", Qt::white},
        AddCase{"ByHand", "select 1 from dual", 0, "", "SELECT", 47, "0 rows", Qt::white},
        AddCase{"DeleteWithSubquery", "delete from t where id in (select id from u)", 4, "", "DELETE", 98, "4 rows",
                Qt::white},
        AddCase{"Transaction", "commit", 0, "", "TCL", 82, "0 rows", Qt::white},
        AddCase{"Grant", "grant select on t to bob", 0, "", "DCL", 2, "0 rows", Qt::white},
        AddCase{"NotRun", "\\echo hi", -1, "Not run: \\echo is a command of psql itself.", "NOT RUN", 67,
                "Not run: \\echo is a command of psql itself.", Qt::black}),
    [](const auto &info) { return std::string(info.param.name); });

// A hidden list does not scroll for each statement run meanwhile; it shows its last row once it is shown, and a
// shown list follows each new row.
TEST_F(HistoryTest, AHiddenListScrollsToItsLastRowWhenShown)
{
    // The size is set so that 200 rows overflow the view and the scroll bar gets a nonzero
    // maximum.
    form->resize(600, 200);
    QScrollBar *bar = form->view()->verticalScrollBar();
    for (int i = 0; i < 200; ++i)
        add(QStringLiteral("select %1").arg(i));
    // While hidden, 200 additions leave the bar at the top.
    EXPECT_EQ(bar->value(), 0);
    form->show();
    // The scroll to the last row happens once events are processed after show.
    QApplication::processEvents();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // After moving back to the top, a single new row pulls a shown list to the bottom again.
    bar->setValue(0);
    add(QStringLiteral("select 'shown'"));
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());
    form->hide();
}

TEST_F(HistoryTest, StatusCountsTheRows)
{
    for (int i = 0; i < 6; ++i)
        add(QStringLiteral("select %1").arg(i));
    add("select * from nowhere", "table missing");
    // The count covers all seven rows, while the result and colour come from the last row only.
    EXPECT_EQ(status(), "(7) Result : table missing");
    EXPECT_EQ(statusColor(), QColor(Qt::black));
    // The view's tooltip mirrors the status text.
    EXPECT_EQ(form->view()->toolTip(), status());
}

struct ScriptCase
{
    const char *name;
    // One entry per statement in the script; an empty string means success.
    QStringList results; // per statement; empty: success
    const char *status;
    QColor statusColor;
};

class HistoryScriptTest : public HistoryTest, public testing::WithParamInterface<ScriptCase>
{
};

TEST_P(HistoryScriptTest, StatusSaysHowManyStatementsFailedAndFailedRowsAreInTheErrorColour)
{
    {
        // Rows added inside the batch are reported together; the status is checked only after the
        // batch goes out of scope.
        THistoryForm::Batch batch(*form);
        for (const QString &result : GetParam().results)
            add("select 1", result);
    }
    // A batch with failures and more than one statement reports "k of n statements failed" in
    // ErrorColour. A single failed statement keeps the usual "(1) Result : …" form in black. In
    // AllSucceeded, "1 rows" comes from the default row count of the last row.
    EXPECT_EQ(status(), QString::fromUtf8(GetParam().status));
    EXPECT_EQ(statusColor(), GetParam().statusColor);
    // Model rows are in the order they were added, so row r lines up with results[r].
    for (int r = 0; r < form->model()->rowCount(); ++r) {
        const QVariant colour = form->model()->index(r, HistoryModel::SqlText).data(Qt::ForegroundRole);
        EXPECT_EQ(colour.isValid() && colour.value<QColor>() == HistoryModel::ErrorColour,
                  !GetParam().results.at(r).isEmpty())
            << r;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, HistoryScriptTest,
    testing::Values(ScriptCase{"TwoOfFourFailed",
                               {"", "no such table: a", "", "syntax error"},
                               "2 of 4 statements failed",
                               HistoryModel::ErrorColour},
                    ScriptCase{
                        "LastFailed", {"", "syntax error"}, "1 of 2 statements failed", HistoryModel::ErrorColour},
                    ScriptCase{"AllSucceeded", {"", "", ""}, "(3) Result : 1 rows", Qt::white},
                    ScriptCase{"OneStatementFailed", {"syntax error"}, "(1) Result : syntax error", Qt::black}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HistoryTest, FailedRowsKeepTheErrorColourWithHighlightingOff)
{
    // The setting is changed before makeForm so that the new form picks it up.
    Cfg::SetBool("DisableColorHi", true);
    form = makeForm();
    add("select 1");
    add("select * from nowhere", "table missing");
    // With highlighting off, a successful row's statement gets no foreground colour, but the
    // failed row's Result cell still does.
    EXPECT_FALSE(form->model()->index(0, HistoryModel::SqlText).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(form->model()->index(1, HistoryModel::Result).data(Qt::ForegroundRole).value<QColor>(),
              HistoryModel::ErrorColour);
    // Set back so that later forms do not start with highlighting off.
    Cfg::SetBool("DisableColorHi", false);
}

struct MaskCase
{
    const char *name;
    QString sql;
    QString masked;
};

class MaskTest : public testing::TestWithParam<MaskCase>
{
};

TEST_P(MaskTest, PasswordLiteralsBecomeStars)
{
    EXPECT_EQ(PasswordMask::maskStatement(GetParam().sql), GetParam().masked);
}

// Shared by MaskTest and MaskThroughHistory. In key=value text, the value is masked up to the next
// separator. A braced value, with its doubled closing brace, counts as one value, and a quoted
// value is masked together with its quotes. The last case shows that words merely containing the
// letters are left as they are.
const MaskCase connectionStringCases[] = {
    MaskCase{"OdbcStringInALiteral", "SELECT * FROM OPENROWSET('MSDASQL', 'Driver={SQLite3};UID=bob;PWD=secret;', 'x')",
             "SELECT * FROM OPENROWSET('MSDASQL', 'Driver={SQLite3};UID=bob;PWD=***;', 'x')"},
    MaskCase{"BracedValue", "'DSN=a;PWD={se;cr}}et};UID=bob'", "'DSN=a;PWD=***;UID=bob'"},
    MaskCase{"TypedIntoTheEditor", "Provider=MSDASQL.1;Password=secret;Persist Security Info=True",
             "Provider=MSDASQL.1;Password=***;Persist Security Info=True"},
    MaskCase{"AnyCase", "uid=bob;pWd=secret", "uid=bob;pWd=***"},
    MaskCase{"ASplitPieceAlone", "PWD = secret", "PWD = ***"},
    MaskCase{"DblinkKeyValue", "SELECT dblink_connect('host=db user=bob password=secret dbname=x')",
             "SELECT dblink_connect('host=db user=bob password=*** dbname=x')"},
    MaskCase{"DblinkQuotedValue", "SELECT dblink_connect('password=''s e c'' host=db')",
             "SELECT dblink_connect('password=*** host=db')"},
    MaskCase{"DollarQuotedConnection", "SELECT dblink_connect($$dbname=x password=secret$$)",
             "SELECT dblink_connect($$dbname=x password=***$$)"},
    MaskCase{"ChangeMaster", "CHANGE MASTER TO MASTER_HOST='h', MASTER_USER='r', MASTER_PASSWORD='secret'",
             "CHANGE MASTER TO MASTER_HOST='h', MASTER_USER='r', MASTER_PASSWORD=***"},
    MaskCase{"ReplicationSource", "CHANGE REPLICATION SOURCE TO SOURCE_PASSWORD = 'secret', SOURCE_PORT=1",
             "CHANGE REPLICATION SOURCE TO SOURCE_PASSWORD = ***, SOURCE_PORT=1"},
    MaskCase{"NationalLiteral", "ALTER ROLE bob PASSWORD N'secret'", "ALTER ROLE bob PASSWORD ***"},
    MaskCase{"Introducer", "SET PASSWORD = _utf8mb4'secret'", "SET PASSWORD = ***"},
    MaskCase{"IdentifiedByNational", "CREATE USER a IDENTIFIED BY N'secret'", "CREATE USER a IDENTIFIED BY ***"},
    MaskCase{"ColumnSetToALiteral", "update users set password = 'x1' where id = 1",
             "update users set password = *** where id = 1"},
    MaskCase{"WordsThatOnlyHoldTheLetters", "select pwdx, spwd, password_hint from t where spwd=1",
             "select pwdx, spwd, password_hint from t where spwd=1"},
};

INSTANTIATE_TEST_SUITE_P(ConnectionStrings, MaskTest, testing::ValuesIn(connectionStringCases),
                         [](const auto &info) { return std::string(info.param.name); });

class MaskThroughHistory : public HistoryTest, public testing::WithParamInterface<MaskCase>
{
};

TEST_P(MaskThroughHistory, PasswordsStayMaskedAfterSaveAndLoad)
{
    // The result text repeats the statement, so the result column and the status must be masked as
    // well, not just the statement.
    add(GetParam().sql, QStringLiteral("failed: ") + GetParam().sql);
    EXPECT_FALSE(status().contains("secret")) << status().toStdString();
    // Checks that masking holds for what is stored, not only for what is shown.
    auto next = restart();
    ASSERT_EQ(next->model()->rowCount(), 1);
    EXPECT_EQ(next->model()->row(0).subItem(0), GetParam().masked);
    EXPECT_FALSE(next->model()->row(0).subItem(2).contains("secret")) << next->model()->row(0).subItem(2).toStdString();
}

INSTANTIATE_TEST_SUITE_P(ConnectionStrings, MaskThroughHistory, testing::ValuesIn(connectionStringCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The mask replaces the whole value, including its quote, dollar or escape delimiters. Comments
// between the keyword and the value are kept, an unterminated literal is masked to its end, and
// every password in a multi-statement text is masked. A keyword spelled with U+017F, which
// upper-cases to S, still counts as the keyword.
INSTANTIATE_TEST_SUITE_P(
    Statements, MaskTest,
    testing::Values(
        MaskCase{"OracleBareWord", "CREATE USER bob IDENTIFIED BY tiger;", "CREATE USER bob IDENTIFIED BY ***;"},
        MaskCase{"QuotedWithDoubledQuote", "alter user bob identified by 'it''s me' account unlock",
                 "alter user bob identified by *** account unlock"},
        MaskCase{"DoubleQuoted", "ALTER USER bob IDENTIFIED BY \"p@ss word\"", "ALTER USER bob IDENTIFIED BY ***"},
        MaskCase{"MySqlPlugin", "CREATE USER 'a'@'%' IDENTIFIED WITH mysql_native_password BY 'x1'",
                 "CREATE USER 'a'@'%' IDENTIFIED WITH mysql_native_password BY ***"},
        MaskCase{"PostgresRole", "CREATE ROLE app WITH LOGIN PASSWORD 'secret'",
                 "CREATE ROLE app WITH LOGIN PASSWORD ***"},
        MaskCase{"SetPassword", "SET PASSWORD FOR bob = PASSWORD('abc')", "SET PASSWORD FOR bob = PASSWORD(***)"},
        MaskCase{"EqualsForm", "alter login sa with password = 'Str0ng'", "alter login sa with password = ***"},
        MaskCase{"Unterminated", "create user u password 'abc", "create user u password ***"},
        MaskCase{"TwoStatements", "create user a identified by x1; create user b identified by x2",
                 "create user a identified by ***; create user b identified by ***"},
        MaskCase{"MixedCase", "Alter User bob Identified By tiger", "Alter User bob Identified By ***"},
        MaskCase{"ColumnNamedPassword", "select password from users", "select password from users"},
        MaskCase{"NoPassword", "select 'identified' from dual", "select 'identified' from dual"},
        MaskCase{"SetPasswordForAccount", "SET PASSWORD FOR 'bob'@'%' = 'n3w;pw'", "SET PASSWORD FOR 'bob'@'%' = ***"},
        MaskCase{"ReplaceOldOne", "ALTER USER bob IDENTIFIED BY 'new' REPLACE 'old'",
                 "ALTER USER bob IDENTIFIED BY *** REPLACE ***"},
        MaskCase{"EscapeString", "ALTER ROLE app PASSWORD E'it\\'s; x'", "ALTER ROLE app PASSWORD ***"},
        MaskCase{"UnicodeEscapeString", "ALTER ROLE app PASSWORD U&'d\\0061ta'", "ALTER ROLE app PASSWORD ***"},
        MaskCase{"DollarQuoted", "ALTER ROLE app PASSWORD $$sec'ret$$ VALID UNTIL 'infinity'",
                 "ALTER ROLE app PASSWORD *** VALID UNTIL 'infinity'"},
        MaskCase{"TaggedDollarQuoted", "CREATE ROLE app PASSWORD $pw$a$$b$pw$", "CREATE ROLE app PASSWORD ***"},
        MaskCase{"CommentBetween", "ALTER ROLE app PASSWORD /* new */ -- one\n 'hunter2'",
                 "ALTER ROLE app PASSWORD /* new */ -- one\n ***"},
        MaskCase{"HashCommentBetween", "SET PASSWORD = # new\n'hunter2'", "SET PASSWORD = # new\n***"},
        MaskCase{"BackslashEscapedQuote", "CREATE USER 'a'@'%' IDENTIFIED BY 'pa\\'ss' REQUIRE NONE",
                 "CREATE USER 'a'@'%' IDENTIFIED BY *** REQUIRE NONE"},
        MaskCase{"MariaDbVia", "CREATE USER a IDENTIFIED VIA ed25519 USING PASSWORD('x1')",
                 "CREATE USER a IDENTIFIED VIA ed25519 USING PASSWORD(***)"},
        MaskCase{"KeywordAfterOtherWordsWithD", "update dd set d = 1; alter user dan identified by 'x1'",
                 "update dd set d = 1; alter user dan identified by ***"},
        MaskCase{"KeywordAtTheVeryEnd", "select 1, 2, 3 from t where PASSWORD 'x1'",
                 "select 1, 2, 3 from t where PASSWORD ***"},
        MaskCase{"AccentedNameBefore", "alter user 'ren\u00e9' identified by 'x1'",
                 "alter user 'ren\u00e9' identified by ***"},
        MaskCase{"LongSInTheKeyword", "ALTER ROLE app PA\u017f\u017fWORD 'x1'",
                 "ALTER ROLE app PA\u017f\u017fWORD ***"}),
    [](const auto &info) { return std::string(info.param.name); });

// The optional list gets each secret as the server would read it. Backslash escapes are undone, so
// 'pa\'ss' gives pa'ss, while a dollar-quoted body is kept verbatim, doubled quotes included.
TEST(PasswordMask, SecretsAreTheValuesTheServerReads)
{
    QStringList secrets;
    PasswordMask::maskStatement("SET PASSWORD FOR 'bob'@'%' = 'pa\\'ss' REPLACE E'o\\'ld' -- x\n"
                                "; ALTER ROLE r PASSWORD $$d$o''$$",
                                &secrets);
    EXPECT_EQ(secrets, QStringList({"pa'ss", "o'ld", "d$o''"}));
}

TEST(PasswordMask, TheErrorBoxShowsAFailureMaskedByTheSameRules)
{
    // install hooks PasswordMask into error display; the test drops that hook afterwards by
    // setting ErrorTextMask::mask to nullptr.
    PasswordMask::install();
    QString shown;
    const FormControl::ErrorHandler before =
        FormControl::setErrorHandler([&](const QString &text, const QString &) { shown = text; });
    FormControl::ShowErrorMsg("You have an error in your SQL syntax near 'UID=bob;PWD=secret;' at line 1");
    FormControl::setErrorHandler(before);
    ErrorTextMask::mask = nullptr;
    EXPECT_EQ(shown, "You have an error in your SQL syntax near 'UID=bob;PWD=***;' at line 1");
}

TEST_F(HistoryTest, PasswordsNeverReachPanelOrStore)
{
    // The result repeats the bare-word password, so masking must reach the result column too.
    add("CREATE USER bob IDENTIFIED BY tiger42", "ORA-01920: user name 'bob' conflicts; tiger42 rejected");
    add("CREATE ROLE app PASSWORD 'hunter2'");
    EXPECT_EQ(form->model()->row(0).subItem(0), "CREATE USER bob IDENTIFIED BY ***");
    EXPECT_FALSE(form->model()->row(0).subItem(2).contains("tiger42"));
    EXPECT_EQ(form->model()->row(1).subItem(0), "CREATE ROLE app PASSWORD ***");

    form->SaveHistory();
    Cfg::Reset();
    // In the stored keys the first number picks the row: row 0 holds the first statement and row 1
    // the second. Each of the first five sub-item columns is checked.
    for (int j = 0; j < 5; ++j) {
        EXPECT_FALSE(Cfg::GetString(QStringLiteral("Query\\History.SubItem 0 %1").arg(j)).contains("tiger42"));
        EXPECT_FALSE(Cfg::GetString(QStringLiteral("Query\\History.SubItem 1 %1").arg(j)).contains("hunter2"));
    }
}

TEST_F(HistoryTest, RowsSurviveARestartInOrder)
{
    add("select 1", "", "a");
    add("insert into t values (2)", "", "b", 1);
    add("bad", "syntax error", "a");
    // A copy taken before the restart, to compare caption, sub-items and icon row by row in order.
    const QList<HistoryModel::Row> before = form->model()->rows();
    auto next = restart();
    ASSERT_EQ(next->model()->rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(next->model()->row(i).caption, before.at(i).caption);
        EXPECT_EQ(next->model()->row(i).subItems, before.at(i).subItems);
        EXPECT_EQ(next->model()->row(i).imageIndex, before.at(i).imageIndex);
    }
}

TEST_F(HistoryTest, FilterHidesRowsButKeepsThemStored)
{
    add("select 1", "", "a");
    add("insert into t values (1)", "", "a");
    // An empty statement gets the kind "EMPTY".
    add("", "", "b"); // an empty statement: kind "EMPTY"
    add("select 2", "", "b");
    add("delete from t", "", "b");

    TestServices::get().answers.execDialog = [](QDialog &dialog) {
        // The scripted dialog unticks SELECT, found at its position in TDbFilter::kinds().
        // Returning true accepts the dialog, so Filter1 takes its state into the filter.
        static_cast<TFilterForm &>(dialog)
            .types()
            ->item(TDbFilter::kinds().indexOf("SELECT"))
            ->setCheckState(Qt::Unchecked);
        return true;
    };
    form->Filter1();
    EXPECT_FALSE(filter.SELECT);
    EXPECT_TRUE(filter.INSERT);
    EXPECT_EQ(shown(), QStringList({"insert into t values (1)", "", "delete from t"}));

    // Ticking SELECT again and unticking connection b leaves only rows from connection a.
    TestServices::get().answers.execDialog = [](QDialog &dialog) {
        auto &filters = static_cast<TFilterForm &>(dialog);
        filters.types()->item(TDbFilter::kinds().indexOf("SELECT"))->setCheckState(Qt::Checked);
        filters.connections()->findItems("b", Qt::MatchExactly).first()->setCheckState(Qt::Unchecked);
        return true;
    };
    form->Filter1();
    EXPECT_EQ(shown(), QStringList({"select 1", "insert into t values (1)"}));

    // A cancelled dialog changes nothing.
    TestServices::get().answers.execDialog = [](QDialog &) { return false; };
    form->Filter1();
    EXPECT_EQ(shown().size(), 2);

    // Filtering only hides rows in the proxy: the model keeps all five, and a restart still loads
    // all five.
    EXPECT_EQ(form->model()->rowCount(), 5);
    auto next = restart();
    EXPECT_EQ(next->model()->rowCount(), 5);
}

TEST_F(HistoryTest, ClearRemovesStoredRows)
{
    for (int i = 0; i < 4; ++i)
        add(QStringLiteral("select %1").arg(i));
    form->SaveHistory();
    form->HistoryClear();
    EXPECT_EQ(form->model()->rowCount(), 0);

    Cfg::Reset();
    QStringList names;
    // After clearing, no Item or SubItem keys remain under the Query group.
    Cfg::GetStrings("Query", names);
    for (const QString &name : names)
        EXPECT_FALSE(name.startsWith("History.Item", Qt::CaseInsensitive) ||
                     name.startsWith("History.SubItem", Qt::CaseInsensitive))
            << name.toStdString();
    // The default of 99 would show a missing key; -1 shows the count was written as -1.
    EXPECT_EQ(Cfg::GetInt("Query\\History.Count", 99), -1);
    auto next = restart();
    EXPECT_EQ(next->model()->rowCount(), 0);
}

TEST_F(HistoryTest, ClearAnsweredNoKeepsEverything)
{
    add("select 1");
    // A "no" to the confirmation leaves the rows in place.
    TestServices::get().answers.confirm = [](const QString &) { return false; };
    form->HistoryClear();
    EXPECT_EQ(form->model()->rowCount(), 1);
}

TEST_F(HistoryTest, SteppingOpensStatementsWithoutRunningThem)
{
    // Even with AutoSQL on, stepping must open statements without running them.
    Cfg::SetBool("AutoSQL", true);
    add("select 1", "", "", 1);
    add("select 2", "", "", 2);
    add("select 3", "", "", 3);
    // Before any step there is no current row, so only First and Last can act.
    EXPECT_FALSE(form->action("HistoryPrev")->isEnabled());
    EXPECT_FALSE(form->action("HistoryNext")->isEnabled());
    EXPECT_TRUE(form->action("HistoryFirst")->isEnabled());

    form->action("HistoryFirst")->trigger();
    EXPECT_FALSE(form->action("HistoryPrev")->isEnabled());
    EXPECT_TRUE(form->action("HistoryNext")->isEnabled());
    form->action("HistoryNext")->trigger();
    // The status shows the current row's own count: the second row was added with 2 rows.
    EXPECT_EQ(status(), "(3) Result : 2 rows");
    form->action("HistoryLast")->trigger();
    EXPECT_FALSE(form->action("HistoryNext")->isEnabled());
    form->HistoryNext(); // beyond the end: stays, shows the row's result again
    form->action("HistoryPrev")->trigger();

    QStringList sqls;
    for (const Opened &o : opened) {
        sqls.append(o.sql);
        EXPECT_FALSE(o.allowExecute) << o.sql.toStdString();
        EXPECT_TRUE(o.connection.isEmpty());
    }
    // Four opens for five steps: the step past the end opens nothing. The connection is empty
    // because these rows were added without one.
    EXPECT_EQ(sqls, QStringList({"select 1", "select 2", "select 3", "select 2"}));
    EXPECT_EQ(status(), "(3) Result : 2 rows");
}

TEST_F(HistoryTest, DoubleClickOpensOnTheRowsConnection)
{
    add("select 1", "", "sales");
    const QModelIndex index = form->proxy()->index(0, 1);
    form->resize(800, 300);
    form->show();
    // The view must be exposed before visualRect gives usable coordinates. The click selects the
    // cell first, then the double click opens it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QRect rect = form->view()->visualRect(index);
    QTest::mouseClick(form->view()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(form->view()->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened.last().sql, "select 1");
    EXPECT_EQ(opened.last().connection, "sales");
}

TEST_F(HistoryTest, OpenAsSqlJoinsSelectedStatementsWithTheDelimiter)
{
    add("select 1 from dual\r\n");
    add("select 9");
    add("select 2 from dual\r\n");
    // Rows are selected in reverse order, yet the output follows row order and skips the
    // unselected middle row. Each statement is followed by ";\r\n".
    selectViewRows({2, 0});
    form->HistorySQL();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().sql, "select 1 from dual\r\n;\r\nselect 2 from dual\r\n;\r\n");

    opened.clear();
    form->view()->clearSelection();
    // With nothing selected, HistorySQL opens nothing.
    form->HistorySQL();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(HistoryTest, AnalyzeCountsKinds)
{
    QString text;
    QString note;
    TestServices::get().answers.openDescription = [&](const QString &t, const QString &n) {
        text = t;
        note = n;
    };
    add("commit");
    add("rollback");
    add("grant select on t to bob");
    add("select 1");
    form->Analyze();
    EXPECT_EQ(note, "Information");
    // commit and rollback both count as TCL.
    EXPECT_TRUE(text.contains("TCL : 2 \r\n"));
    EXPECT_TRUE(text.contains("DCL : 1 \r\n"));
    EXPECT_TRUE(text.contains("SELECT : 1 \r\n"));
    // The list starts with EXEC even at zero and ends with a separator line and the total.
    EXPECT_TRUE(text.startsWith("EXEC : 0 \r\n"));
    EXPECT_TRUE(text.endsWith("---\r\nTotal count : 4"));
}

TEST_F(HistoryTest, SortingAColumnTwiceTurnsTheOrder)
{
    add("a", "", "", 2);
    add("b", "beta fails");
    add("c", "", "", 10);
    // Emitting the header signal directly stands in for a user click.
    form->view()->horizontalHeader()->sectionClicked(HistoryModel::Result);
    EXPECT_EQ(form->ColumnToSort(), HistoryModel::Result);
    // The order is by the shown text, so "10 rows" sorts before "2 rows".
    EXPECT_EQ(shown(), QStringList({"c", "a", "b"})); // "10 rows" < "2 rows" < "beta fails"
    form->view()->horizontalHeader()->sectionClicked(HistoryModel::Result);
    EXPECT_EQ(shown(), QStringList({"b", "a", "c"}));
}

TEST_F(HistoryTest, SearchHighlightsMatchingStatements)
{
    add("select * from Orders");
    add("select * from orders");
    TestServices::get().answers.askText = [](const QString &, const QString &, const QString &) {
        return std::optional<QString>("Orders");
    };
    // The search term comes from the askText answer and is kept as StrHistoryFilter.
    form->HistorySearch();
    EXPECT_EQ(form->StrHistoryFilter(), "Orders");
    const HistoryModel::Colors colors = THistoryForm::readColors();
    EXPECT_EQ(form->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), colors.selected);
    // Only the first row matches, so matching is case-sensitive. A matched row gets the selected
    // background and the font colour read from settings.
    EXPECT_NE(form->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), colors.selected);
    EXPECT_EQ(form->model()->index(0, 2).data(Qt::ForegroundRole).value<QColor>(), colors.font);
}

TEST_F(HistoryTest, CopyDeleteAndSave)
{
    add("select 1");
    add("select 2", "no such table");
    add("select 3");
    // View row 1 is "select 2", since nothing has been sorted.
    selectViewRows({1});
    form->HistoryCopySQL();
    EXPECT_EQ(QApplication::clipboard()->text(), "select 2");
    form->HistoryCopyResult();
    EXPECT_EQ(QApplication::clipboard()->text(), "no such table");

    TempDir dir;
    const QString file = dir.file("history.sql");
    form->saveToFile(file);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Splitting on '\n' gives four pieces because the last line ends with CR LF. Each line is
    // tab-separated and holds the statement, its kind and its result.
    const QList<QByteArray> lines = saved.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4); // three rows, each ended by CR LF
    EXPECT_TRUE(lines.at(1).contains("\tselect 2\tERROR\tno such table\t"));

    // With "select 2" still selected, HistoryDeleteAll leaves only that row; HistoryDelete then
    // removes the selected row.
    form->HistoryDeleteAll();
    EXPECT_EQ(shown(), QStringList({"select 2"}));
    selectViewRows({0});
    form->HistoryDelete();
    EXPECT_EQ(form->model()->rowCount(), 0);
}

} // namespace
