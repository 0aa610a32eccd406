/*
 * Drives the connection properties dialog against the private store. It fills the General and
 * Details pages, then saves, tests, connects and closes, and checks what reaches the store and the
 * error and message channels. It also covers the provider-to-schema mapping, the login and server
 * menu commands, clearing for a new connection, and the password mask in the shown connection
 * string.
 */
#include "connections/ConnectionStore.h"
#include "connections/TConnectInfo.h"
#include "connections/connect/ProviderSchema.h"
#include "connections/connect/TConnectData.h"
#include "foundation/settings/RegIniRoutines.h"
#include "tests/connections/ConnectDialogFixture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

class ConnectProperties : public ConnectDialogFixture
{
protected:
    void click(TConnectData &dialog, const char *buttonName)
    {
        // ASSERT_NE inside a void helper returns only from the helper. The calling test goes on
        // without the click.
        auto *b = dialog.findChild<QPushButton *>(buttonName);
        ASSERT_NE(b, nullptr) << buttonName;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Fills the General and Details pages the way a user would.
    void fill(TConnectData &dialog, const QString &file, const QString &password = "s3cr;et")
    {
        // ODBC.scm is selected first so that ProviderChosen's switch to the provider's schema can
        // be seen.
        dialog.SchemaSelector->setCurrentIndex(dialog.SchemaSelector->findText("ODBC.scm"));
        dialog.SetProvider(SqliteProvider);
        dialog.ProviderChosen();
        dialog.OraDB->setEditText(file);
        // Button 0 of the authentication group; a reload reports the same id.
        dialog.Auth->button(0)->click();
        dialog.OraUser->setText("ann");
        dialog.OraPwd->setText(password);
        dialog.InitCatalog->setText("main");
        dialog.Desc->setPlainText("Ann's notes");
    }
};

TEST_F(ConnectProperties, SavedFieldsComeBackWhenTheConnectionIsOpenedAgain)
{
    const QString file = m_dir.file("notes.db");
    {
        TConnectData dialog;
        dialog.LoadConnection("Notes");
        fill(dialog, file);
        click(dialog, "SaveButton");
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    }
    TConnectData dialog;
    dialog.LoadConnection("Notes");
    // ConnectName is compared as a plain value, not as a widget.
    EXPECT_EQ(dialog.ConnectName, "Notes");
    EXPECT_EQ(dialog.ORAPROVIDER->currentText(), SqliteProvider);
    EXPECT_EQ(dialog.OraDB->currentText(), file);
    EXPECT_EQ(dialog.OraUser->text(), "ann");
    EXPECT_EQ(dialog.OraPwd->text(), "s3cr;et");
    EXPECT_EQ(dialog.InitCatalog->text(), "main");
    EXPECT_EQ(dialog.Auth->checkedId(), 0);
    EXPECT_EQ(dialog.Desc->toPlainText(), "Ann's notes");
    EXPECT_EQ(dialog.SchemaSelector->currentText(), "SQLITE.scm") << "picked for the provider";
    EXPECT_FALSE(dialog.CustomString->isChecked());
    EXPECT_FALSE(dialog.modifed->text().isEmpty());

    // The raw stored password is read from the connection's "\db" subkey. It must exist and must
    // not contain the plain text.
    const QString rawPassword = RegReadString("password", "", ConnectionKey("Notes") + "\\db");
    EXPECT_FALSE(rawPassword.isEmpty());
    EXPECT_FALSE(rawPassword.contains("s3cr")) << "stored enciphered";
}

TEST_F(ConnectProperties, TestReportsSuccessOrTheDriversMessageWithoutTheSecrets)
{
    struct Case
    {
        const char *name;
        QString file;
        bool succeeds;
    };
    // The second path fails to open because its folder does not exist.
    const Case cases[] = {
        {"an SQLite file", m_dir.file("ok.db"), true},
        {"a file in a missing folder", m_dir.file("missing/folder/bad.db"), false},
    };
    for (const Case &c : cases) {
        // Messages and errors are cleared each round, since the fixture and its lists live across
        // the whole loop.
        TestServices::get().messages.clear();
        errors.clear();
        TConnectData dialog;
        dialog.LoadConnection("Probe");
        // The SQLite driver reads no braces, so a ";" in the password would be refused before connecting.
        fill(dialog, c.file, "s3cret");
        click(dialog, "TestButton");
        if (c.succeeds) {
            EXPECT_EQ(TestServices::get().messages,
                      (QList<QPair<QString, QString>>{{QApplication::applicationName(), "Success!"}}))
                << c.name;
            EXPECT_TRUE(errors.isEmpty()) << c.name << errors.join("\n").toStdString();
        } else {
            EXPECT_TRUE(TestServices::get().messages.isEmpty()) << c.name;
            ASSERT_EQ(errors.size(), 1) << c.name;
            // The driver's error is passed on without the password or the connection string text.
            EXPECT_FALSE(errors[0].contains("s3cr")) << errors[0].toStdString();
            EXPECT_FALSE(errors[0].contains("Data Source")) << errors[0].toStdString();
        }
        TConnectInfo info;
        ReadConnection(ConnectionKey("Probe"), info);
        // Test never saves, so the stored data source stays empty in both cases.
        EXPECT_EQ(info.DB, "") << c.name << ": Test saves nothing";
    }
}

TEST_F(ConnectProperties, ConnectWithoutAProviderIsRefusedAndOtherwiseSavesAndConnects)
{
    TConnectData dialog;
    dialog.LoadConnection("Fresh");
    // With no provider and no custom string, Connect is refused with one error and no open
    // request.
    dialog.ORAPROVIDER->setCurrentIndex(-1);
    dialog.CustomString->setChecked(false);
    click(dialog, "ConnectButton");
    EXPECT_EQ(errors, QStringList{"Provider is not selected!"});
    EXPECT_TRUE(requests().isEmpty());

    errors.clear();
    fill(dialog, m_dir.file("fresh.db"));
    click(dialog, "ConnectButton");
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    // Once filled, Connect both saves the connection (the stored string names the file) and asks
    // the window to open it.
    EXPECT_EQ(requests(), QStringList{"openConnection: Fresh"});
    EXPECT_EQ(GetConnectionString("Fresh").contains("fresh.db"), true);
}

TEST_F(ConnectProperties, ClosingStampsTheConnection)
{
    TConnectData dialog;
    dialog.LoadConnection("Stamped");
    // Loading a name alone creates no stored key, and closing that unsaved connection does not
    // create one either.
    EXPECT_FALSE(RegKeyExistsHKCU(ConnectionKey("Stamped")));
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(RegKeyExistsHKCU(ConnectionKey("Stamped"))) << "closing stores no connection never saved";

    dialog.LoadConnection("Stamped");
    fill(dialog, m_dir.file("stamped.db"));
    click(dialog, "SaveButton");
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    const QString key = ConnectionKey("Stamped") + "\\db";
    // After a save, closing writes both the accessed and created stamps.
    EXPECT_FALSE(RegReadString("accessed", "", key).isEmpty());
    EXPECT_FALSE(RegReadString("created", "", key).isEmpty());

    // An existing created stamp survives another close, this time through reject.
    RegWriteString("created", "long ago", key);
    dialog.LoadConnection("Stamped");
    dialog.show();
    dialog.reject();
    EXPECT_EQ(RegReadString("created", "", key), "long ago");
}

TEST_F(ConnectProperties, ProviderChoicePicksTheSchemaOnlyWhileOneIsSelected)
{
    TConnectData dialog;
    dialog.LoadConnection("Pick");
    dialog.SchemaSelector->setCurrentIndex(dialog.SchemaSelector->findText("ODBC.scm"));
    dialog.SetProvider(SqliteProvider);
    dialog.ProviderChosen();
    EXPECT_EQ(dialog.SchemaSelector->currentText(), "SQLITE.scm");

    // With no schema selected, choosing a provider leaves the selection empty.
    dialog.SchemaSelector->setCurrentIndex(-1);
    dialog.SetProvider(PgProvider);
    dialog.ProviderChosen();
    EXPECT_EQ(dialog.SchemaSelector->currentIndex(), -1) << "no schema selected stays none";
}

TEST(ProviderSchema, SchemaByTheProvidersWords)
{
    struct Case
    {
        QString provider;
        QString schema;
    };
    // The schema is found from words in the provider's text. A provider matching none gives an
    // empty name.
    const Case cases[] = {
        {"SQLite3 ODBC Driver (SQLite3)", "SQLITE.scm"},
        {"PostgreSQL ODBC driver (Unicode version) (PostgreSQL Unicode)", "POSTGRESQL.scm"},
        {"ODBC data sources (MSDASQL.1)", "ODBC.scm"},
        {"Oracle Provider for OLE DB (OraOLEDB.Oracle)", "ORACUSTOM.scm"},
        {"Microsoft Office 12.0 Access Database Engine (Microsoft.ACE.OLEDB.12.0)", "MSACCESS2003.scm"},
        {"SQL Native Client (SQLNCLI)", "MSSQL.scm"},
        {"Something else (X)", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SchemaForProvider(c.provider), c.schema) << c.provider.toStdString();
}

TEST_F(ConnectProperties, LoginMenuActsOnThePasswordForTheCatalogueBox)
{
    struct Case
    {
        const char *name;
        const char *command;
        const char *box;
        QString user;
        QString password;
    };
    // Upper case used from the catalogue box changes the password, not the catalogue. Empty
    // password clears the password whichever box it is used from.
    const Case cases[] = {
        {"upper case on the catalogue box changes the password", "&Upper case", "InitCatalog", "Ann", "PW"},
        {"upper case on the user box", "&Upper case", "OraUser", "ANN", "pw"},
        {"lower case on the password box", "&Lower case", "OraPwd", "Ann", "pw"},
        {"empty password from any box", "Empty password", "OraUser", "Ann", ""},
    };
    for (const Case &c : cases) {
        TConnectData dialog;
        // A fresh dialog for each case starts from user "Ann" and password "pw".
        dialog.OraUser->setText("Ann");
        dialog.OraPwd->setText("pw");
        dialog.LoginMenuCommand(c.command, dialog.findChild<QLineEdit *>(c.box));
        EXPECT_EQ(dialog.OraUser->text(), c.user) << c.name;
        EXPECT_EQ(dialog.OraPwd->text(), c.password) << c.name;
    }
}

TEST_F(ConnectProperties, ServerMenuAddsAndDeletesItems)
{
    TConnectData dialog;
    dialog.OraDB->setEditText("host1");
    // The second Add does not duplicate the entry: "host1" sits once at index 1 of two items.
    dialog.ServerMenuCommand("Add");
    dialog.ServerMenuCommand("Add");
    EXPECT_EQ(dialog.OraDB->findText("host1"), 1);
    EXPECT_EQ(dialog.OraDB->count(), 2);
    // Delete removes the current entry and clears the edit text.
    dialog.ServerMenuCommand("Delete");
    EXPECT_EQ(dialog.OraDB->findText("host1"), -1);
    EXPECT_EQ(dialog.OraDB->currentText(), "");
}

} // namespace

namespace {

TEST_F(ConnectProperties, ANewConnectionStartsEmptyAndCancelStoresNothing)
{
    TConnectData dialog;
    dialog.LoadConnection("Shown");
    fill(dialog, m_dir.file("shown.db"));
    // A saved connection is loaded first so NewConnection must clear values that were really
    // filled in.
    click(dialog, "SaveButton");

    dialog.NewConnection("Brand new");
    EXPECT_EQ(dialog.ConnectName, "Brand new");
    for (const QLineEdit *box : {dialog.OraUser, dialog.OraPwd, dialog.InitCatalog})
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    EXPECT_TRUE(dialog.OraDB->currentText().isEmpty());
    EXPECT_EQ(dialog.ORAPROVIDER->currentIndex(), -1);
    EXPECT_TRUE(dialog.Desc->toPlainText().isEmpty());
    EXPECT_TRUE(dialog.ProviderCS->toPlainText().isEmpty());
    dialog.show();
    // Closing a new connection that was never saved stores neither a list entry nor a key.
    QTest::mouseClick(dialog.findChild<QPushButton *>("CloseButton"), Qt::LeftButton);
    EXPECT_TRUE(FindConnection("Brand new").isEmpty());
    EXPECT_FALSE(RegKeyExistsHKCU(ConnectionKey("Brand new")));
}

TEST_F(ConnectProperties, TheConnectionStringLineMasksThePassword)
{
    TConnectData dialog;
    dialog.LoadConnection("Masked");
    // The password holds a quote and a ";" so both the mask and the quoting are exercised.
    fill(dialog, m_dir.file("masked.db"), "top\"secret;1");
    dialog.BuildConnectionString();
    const QString shown = dialog.ProviderCS->toPlainText();
    EXPECT_FALSE(shown.contains("secret")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Password=***;")) << shown.toStdString();
    // Only the shown text is masked. CS, the string actually used, holds the real password.
    EXPECT_TRUE(dialog.CS.contains("secret")) << "the string used keeps the password";

    // A custom string edited around the mask still carries the real password.
    dialog.CustomString->setChecked(true);
    dialog.ProviderCS->setPlainText(shown + "Extended Properties=x;");
    click(dialog, "SaveButton");
    TConnectInfo info;
    ASSERT_TRUE(ReadConnection(ConnectionKey("Masked"), info));
    // The saved string puts the real password back in place of the mask, in quotes with the inner
    // quote doubled: top"secret;1 becomes "top""secret;1".
    EXPECT_TRUE(info.Udl.contains("Password=\"top\"\"secret;1\";")) << info.Udl.toStdString();

    TConnectData again;
    again.LoadConnection("Masked");
    // A reload shows the mask again rather than the stored password.
    EXPECT_FALSE(again.ProviderCS->toPlainText().contains("secret")) << again.ProviderCS->toPlainText().toStdString();
}

} // namespace
