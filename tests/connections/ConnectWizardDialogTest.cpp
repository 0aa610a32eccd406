/*
 * Drives the new-connection wizard through its pages for installed providers, a custom string and
 * ODBC data sources. It checks the header captions forward and back, the panels each provider
 * shows, the proposed port and schema, and that Finish stores a connection that can be read back.
 * It also checks that replacing a same-named connection needs a yes, and, when a PostgreSQL server
 * is configured, that the stored string opens the chosen database.
 */
#include "connections/ConnectionStore.h"
#include "connections/TConnectInfo.h"
#include "connections/connect/TWzdCon.h"
#include "connections/connect/WizardPages.h"
#include "foundation/controls/TGradient.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TField.h"
#include "tests/connections/ConnectDialogFixture.h"
#include "tests/connections/DataSourceEnvironment.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

class ConnectWizard : public ConnectDialogFixture
{
protected:
    void next(TWzdCon &wizard) { QTest::mouseClick(wizard.NextButton, Qt::LeftButton); }

    // The header caption of every page on the way to the end, clicking "Next >".
    QStringList walk(TWzdCon &wizard)
    {
        QStringList headers{wizard.Info->Caption()};
        // The first caption is recorded before any click. The walk stops on the last page or as
        // soon as the wizard hides.
        while (wizard.isVisible() && wizard.page() < WizardPages::LastPage) {
            next(wizard);
            headers << wizard.Info->Caption();
        }
        return headers;
    }
};

TEST_F(ConnectWizard, InstalledProviderRunShowsTheSixPagesAndCreatesTheConnection)
{
    TWzdCon wizard;
    wizard.show();
    EXPECT_FALSE(wizard.BackButton->isVisible());
    EXPECT_EQ(wizard.OraUser->text(), "") << "no credentials are proposed";
    EXPECT_EQ(wizard.OraPwd->text(), "");
    EXPECT_EQ(wizard.SchemaSelector->currentIndex(), 0) << "first schema when DirecAccess.scm is not listed";

    next(wizard);
    ASSERT_EQ(wizard.page(), 1);
    EXPECT_FALSE(wizard.PROLIST->isHidden());
    // Passes when the string editor is hidden or its panel is not shown.
    EXPECT_TRUE(wizard.CSText->isHidden() || !wizard.StringPanel->isVisible());
    EXPECT_EQ(wizard.PROLIST->currentItem(), wizard.PROLIST->topLevelItem(0)) << "the list was filled";
    // Providers are found by exact text in the list's first column.
    const auto sqlite = wizard.PROLIST->findItems("SQLite3", Qt::MatchExactly, 0);
    ASSERT_FALSE(sqlite.isEmpty());
    wizard.PROLIST->setCurrentItem(sqlite.first());
    next(wizard);
    EXPECT_TRUE(wizard.BackButton->isVisible());
    EXPECT_FALSE(wizard.FilePanel->isHidden()) << "a file driver asks for the file";
    EXPECT_TRUE(wizard.ServerPanel->isHidden());
    wizard.OraDB->setEditText(m_dir.file("wizard.db"));
    next(wizard);
    // Button 2 of the authentication group is stored as Wa 2.
    wizard.Auth->button(2)->click();
    next(wizard);
    wizard.ConnectName->setText("FromWizard");
    next(wizard);
    EXPECT_EQ(wizard.Info->Caption(), " Schema");
    EXPECT_EQ(wizard.NextButton->text(), "Finish");
    EXPECT_EQ(wizard.SchemaSelector->currentText(), "SQLITE.scm") << "the provider's own schema is proposed";
    // On the schema page the Next button reads "Finish", so this click stores the connection and
    // closes the wizard.
    next(wizard);

    EXPECT_FALSE(wizard.isVisible());
    EXPECT_TRUE(wizard.created());
    TConnectInfo info;
    ASSERT_TRUE(ReadConnection(ConnectionKey("FromWizard"), info));
    EXPECT_EQ(info.Provider, "SQLite3");
    EXPECT_EQ(info.DB, m_dir.file("wizard.db"));
    EXPECT_EQ(info.Wa, 2);
    EXPECT_EQ(info.Schema, "SQLITE.scm");
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(ConnectWizard, HeaderNamesThePageOnDisplayForEachChoice)
{
    struct Case
    {
        const char *name;
        int choice;
        QStringList headers;
    };
    // The six page captions, each with a leading space, as the header shows them.
    const QStringList all{" Type of connection", " Data provider or connection string",
                          " Data source",        " Database authentication",
                          " Connection name",    " Schema"};
    const Case cases[] = {
        {"installed providers", WizardPages::InstalledProviders, all},
        {"custom string skips the data source and authentication",
         WizardPages::CustomString,
         {all[0], all[1], all[4], all[5]}},
        {"ODBC data sources", WizardPages::OdbcSources, all},
    };
    for (const Case &c : cases) {
        TWzdCon wizard;
        wizard.show();
        wizard.TypeGroup->button(c.choice)->click();
        EXPECT_EQ(walk(wizard), c.headers) << c.name;
        EXPECT_TRUE(wizard.isVisible()) << c.name << ": Finish not pressed yet";

        // Each Back click records the caption of the page it lands on, and the last caption is
        // appended afterwards. With six pages, five clicks give captions 0 to 4, and the append
        // adds 5.
        QStringList back;
        while (wizard.page() > 0) {
            QTest::mouseClick(wizard.BackButton, Qt::LeftButton);
            back.prepend(wizard.Info->Caption());
        }
        back.append(c.headers.last());
        EXPECT_EQ(back, c.headers) << c.name << ": back the same way";
        EXPECT_FALSE(wizard.BackButton->isVisible());
    }
}

TEST_F(ConnectWizard, CustomStringRunStoresTheString)
{
    TWzdCon wizard;
    wizard.show();
    wizard.TypeGroup->button(WizardPages::CustomString)->click();
    next(wizard);
    EXPECT_TRUE(wizard.ProviderPanel->isHidden());
    EXPECT_FALSE(wizard.StringPanel->isHidden());
    wizard.CSText->setPlainText("DRIVER={SQLite3};Database={/tmp/x.db};");
    next(wizard);
    wizard.ConnectName->setText("Custom");
    next(wizard);
    next(wizard);
    EXPECT_TRUE(wizard.created());
    EXPECT_EQ(GetConnectionString("Custom"), "DRIVER={SQLite3};Database={/tmp/x.db};");
}

TEST_F(ConnectWizard, DefaultPasswordComesFromTheSetting)
{
    // The default password is read when the wizard is built, so no show is needed before checking
    // it.
    Cfg::SetString(TWzdCon::DefaultPasswordSetting, "chosen");
    TWzdCon wizard;
    EXPECT_EQ(wizard.OraPwd->text(), "chosen");
}

// Walks to the data source page with the named provider picked.
void toDataSource(TWzdCon &wizard, const QString &provider)
{
    QTest::mouseClick(wizard.NextButton, Qt::LeftButton);
    const auto items = wizard.PROLIST->findItems(provider, Qt::MatchExactly, 0);
    // An ASSERT here returns only from this helper. The calling test then goes on from the
    // provider page.
    ASSERT_FALSE(items.isEmpty()) << provider.toStdString();
    wizard.PROLIST->setCurrentItem(items.first());
    QTest::mouseClick(wizard.NextButton, Qt::LeftButton);
}

void finish(TWzdCon &wizard, const QString &name)
{
    // Index 4 is the connection name page. After naming it, one Next reaches the schema page and
    // the second is Finish.
    while (wizard.page() < 4)
        QTest::mouseClick(wizard.NextButton, Qt::LeftButton);
    wizard.ConnectName->setText(name);
    QTest::mouseClick(wizard.NextButton, Qt::LeftButton);
    QTest::mouseClick(wizard.NextButton, Qt::LeftButton);
}

TEST_F(ConnectWizard, ProviderNamesAreShownWhole)
{
    TWzdCon wizard;
    wizard.show();
    QTest::mouseClick(wizard.NextButton, Qt::LeftButton);
    int widest = 0;
    for (int i = 0; i < wizard.PROLIST->topLevelItemCount(); ++i)
        widest =
            std::max(widest, wizard.PROLIST->fontMetrics().horizontalAdvance(wizard.PROLIST->topLevelItem(i)->text(0)));
    EXPECT_GE(wizard.PROLIST->columnWidth(0), widest);
}

TEST_F(ConnectWizard, ASameNamedConnectionIsReplacedOnlyWhenTheUserSaysSo)
{
    // The stored name is "Taken" while finish uses "taken", so a name differing only in letter
    // case still raises one replace question.
    SaveConnection("Taken", "/old.db", "", "", "SQLite3", 2, "SQLITE.scm", "", false, "", "");
    struct Case
    {
        const char *name;
        bool answer;
        QString storedAfter;
    };
    for (const Case &c :
         {Case{"No keeps the stored one", false, "/old.db"}, Case{"Yes replaces it", true, m_dir.file("new.db")}}) {
        TWzdCon wizard;
        wizard.show();
        toDataSource(wizard, "SQLite3");
        wizard.OraDB->setEditText(m_dir.file("new.db"));
        questions.clear();
        confirmAnswer = c.answer;
        finish(wizard, "taken");
        EXPECT_EQ(questions.size(), 1) << c.name;
        EXPECT_EQ(wizard.created(), c.answer) << c.name;
        EXPECT_EQ(wizard.isVisible(), !c.answer) << c.name << ": a No leaves the wizard open to rename";
        TConnectInfo info;
        ASSERT_TRUE(ReadConnection(ConnectionKey("Taken"), info));
        EXPECT_EQ(info.DB, c.storedAfter) << c.name;
    }
}

TEST_F(ConnectWizard, ServerProviderStoresServerPortAndDatabaseThatOpen)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    TWzdCon wizard;
    wizard.show();
    toDataSource(wizard, "PostgreSQL Unicode");
    EXPECT_TRUE(wizard.FilePanel->isHidden());
    EXPECT_FALSE(wizard.ServerPanel->isHidden());
    // 5432 is proposed before the configured port is typed in.
    EXPECT_EQ(wizard.Port->text(), "5432") << "the driver's usual port is proposed";
    wizard.Server->setText(server.host);
    wizard.Port->setText(QString::number(server.port));
    wizard.Database->setText(server.database);
    QTest::mouseClick(wizard.NextButton, Qt::LeftButton);
    wizard.OraUser->setText(server.user);
    wizard.OraPwd->setText(server.password);
    QTest::mouseClick(wizard.NextButton, Qt::LeftButton);
    wizard.ConnectName->setText("Server made");
    QTest::mouseClick(wizard.NextButton, Qt::LeftButton);
    EXPECT_EQ(wizard.SchemaSelector->currentText(), "POSTGRESQL.scm");
    QTest::mouseClick(wizard.NextButton, Qt::LeftButton);
    ASSERT_TRUE(wizard.created());

    TADOConnection connection;
    // The stored string is opened directly, and the query checks that it reaches the configured
    // database.
    connection.setConnectionString(GetConnectionString("Server made"));
    connection.open();
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql("select current_database()");
    query.open();
    EXPECT_EQ(query.fields(0)->asString(), server.database);
}

class ConnectWizardOdbc : public ConnectDialogFixture
{
protected:
    void SetUp() override
    {
        DataSourceEnvironment::ensure();
        ConnectDialogFixture::SetUp();
    }
};

TEST_F(ConnectWizardOdbc, DataSourceChoiceListsTheSourcesAndStoresAnOdbcConnection)
{
    TWzdCon wizard;
    wizard.show();
    wizard.TypeGroup->button(WizardPages::OdbcSources)->click();
    QTest::mouseClick(wizard.NextButton, Qt::LeftButton);
    // The ODBC choice lists three sources. Update list appends three more rather than replacing
    // them.
    EXPECT_EQ(wizard.PROLIST->topLevelItemCount(), 3);
    wizard.UpdateListExecute();
    EXPECT_EQ(wizard.PROLIST->topLevelItemCount(), 6) << "Update list adds to the list";

    wizard.PROLIST->setCurrentItem(wizard.PROLIST->findItems("Shop", Qt::MatchExactly, 0).first());
    QTest::mouseClick(wizard.NextButton, Qt::LeftButton);
    EXPECT_EQ(wizard.OraDB->currentText(), "Shop");
    // Three clicks pass the data source, authentication and name pages in turn. The name set on
    // that last page is then finished with one more click.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(wizard.NextButton, Qt::LeftButton);
    wizard.ConnectName->setText("ShopDsn");
    QTest::mouseClick(wizard.NextButton, Qt::LeftButton);
    ASSERT_TRUE(wizard.created());
    TConnectInfo info;
    ReadConnection(ConnectionKey("ShopDsn"), info);
    // An ODBC data source is stored with the MSDASQL.1 provider and the source name as its
    // database.
    EXPECT_EQ(info.Provider, "MSDASQL.1");
    EXPECT_EQ(info.DB, "Shop");
}

} // namespace
