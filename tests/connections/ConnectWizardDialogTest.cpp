#include "connections/ConnectionStore.h"
#include "connections/TConnectInfo.h"
#include "connections/connect/TWzdCon.h"
#include "connections/connect/WizardPages.h"
#include "foundation/controls/TGradient.h"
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
    EXPECT_EQ(wizard.OraUser->text(), "sysdba");
    EXPECT_EQ(wizard.OraPwd->text(), "plumbvine");
    EXPECT_EQ(wizard.SchemaSelector->currentIndex(), 0) << "first schema when DirecAccess.scm is not listed";

    next(wizard);
    ASSERT_EQ(wizard.page(), 1);
    EXPECT_FALSE(wizard.PROLIST->isHidden());
    EXPECT_TRUE(wizard.CSText->isHidden() || !wizard.StringPanel->isVisible());
    EXPECT_EQ(wizard.PROLIST->currentItem(), wizard.PROLIST->topLevelItem(0)) << "the list was filled";
    const auto sqlite = wizard.PROLIST->findItems("SQLite3", Qt::MatchExactly, 0);
    ASSERT_FALSE(sqlite.isEmpty());
    wizard.PROLIST->setCurrentItem(sqlite.first());
    next(wizard);
    EXPECT_TRUE(wizard.BackButton->isVisible());
    wizard.OraDB->setEditText(m_dir.file("wizard.db"));
    next(wizard);
    wizard.Auth->button(2)->click();
    next(wizard);
    wizard.ConnectName->setText("FromWizard");
    next(wizard);
    EXPECT_EQ(wizard.Info->Caption(), " Schema");
    EXPECT_EQ(wizard.NextButton->text(), "Finish");
    wizard.SchemaSelector->setCurrentIndex(wizard.SchemaSelector->findText("SQLITE.scm"));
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
    Cfg::SetString(TWzdCon::DefaultPasswordSetting, "chosen");
    TWzdCon wizard;
    EXPECT_EQ(wizard.OraPwd->text(), "chosen");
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
    EXPECT_EQ(wizard.PROLIST->topLevelItemCount(), 3);
    wizard.UpdateListExecute();
    EXPECT_EQ(wizard.PROLIST->topLevelItemCount(), 6) << "Update list adds to the list";

    wizard.PROLIST->setCurrentItem(wizard.PROLIST->findItems("Shop", Qt::MatchExactly, 0).first());
    QTest::mouseClick(wizard.NextButton, Qt::LeftButton);
    EXPECT_EQ(wizard.OraDB->currentText(), "Shop");
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(wizard.NextButton, Qt::LeftButton);
    wizard.ConnectName->setText("ShopDsn");
    QTest::mouseClick(wizard.NextButton, Qt::LeftButton);
    ASSERT_TRUE(wizard.created());
    TConnectInfo info;
    ReadConnection(ConnectionKey("ShopDsn"), info);
    EXPECT_EQ(info.Provider, "MSDASQL.1");
    EXPECT_EQ(info.DB, "Shop");
}

} // namespace
