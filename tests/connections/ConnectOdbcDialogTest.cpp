/*
 * Drives the ODBC connection dialog against the data sources prepared by DataSourceEnvironment. It
 * checks the listed sources and defaults, that Create stores a connection string naming the chosen
 * source and asks for a refresh, and that a name already taken is refused.
 */
#include "connections/ConnectionStore.h"
#include "connections/connect/TODBCForm.h"
#include "tests/connections/ConnectDialogFixture.h"
#include "tests/connections/DataSourceEnvironment.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class ConnectOdbcDialog : public ConnectDialogFixture
{
protected:
    void SetUp() override
    {
        // The data sources are prepared before the fixture hooks up the dialog answers.
        DataSourceEnvironment::ensure();
        ConnectDialogFixture::SetUp();
    }
};

TEST_F(ConnectOdbcDialog, ShowsUserThenSystemSourcesAndTheOdbcSchema)
{
    TODBCForm dialog;
    dialog.show();
    QStringList sources;
    for (int i = 0; i < dialog.ODBCSource->count(); ++i)
        sources << dialog.ODBCSource->itemText(i);
    // The user sources come before the system one, and the first entry is selected.
    EXPECT_EQ(sources, (QStringList{"Notes", "Shop", "Ledger"}));
    EXPECT_EQ(dialog.ODBCSource->currentIndex(), 0);
    EXPECT_EQ(dialog.SchemaSelector->currentText(), "ODBC.scm");
    EXPECT_EQ(dialog.ConnectName->text(), "New connection");
}

TEST_F(ConnectOdbcDialog, CreateStoresAConnectionToTheDataSource)
{
    TODBCForm dialog;
    dialog.show();
    dialog.ConnectName->setText("Shop orders");
    dialog.ODBCSource->setCurrentIndex(dialog.ODBCSource->findText("Shop"));
    QTest::mouseClick(dialog.findChild<QPushButton *>("CreateButton"), Qt::LeftButton);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_TRUE(dialog.created());
    // A successful create hides the dialog and sends exactly one refreshConnections request.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(requests(), QStringList{"refreshConnections"});
    // The stored string names the chosen data source through the MSDASQL.1 provider.
    EXPECT_EQ(GetConnectionString("Shop orders"), "Provider=MSDASQL.1;Data Source=Shop;Persist Security Info=false;");
}

TEST_F(ConnectOdbcDialog, TakenNameIsRefused)
{
    // takenNames feeds the connectionExists answer, so this name counts as already taken.
    takenNames << "customers";
    TODBCForm dialog;
    dialog.show();
    dialog.ConnectName->setText("customers");
    QTest::mouseClick(dialog.findChild<QPushButton *>("CreateButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog.created());
    EXPECT_TRUE(dialog.isVisible());
    // After the refusal the dialog stays open and the store holds no connection of that name.
    EXPECT_EQ(FindConnection("customers"), "");
}

} // namespace
