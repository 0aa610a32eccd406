/*
 * Shows the connection windows filled with sample content and saves a picture of each, checking a
 * few measures along the way.
 */
#include "connections/connect/TConnectData.h"
#include "connections/connect/TWzdCon.h"
#include "connections/designer/TTabForm.h"
#include "connections/dialogs/TFIndex.h"
#include "connections/wizards/TWzdDDLForm.h"
#include "connections/wizards/TWzdKey.h"
#include "tests/connections/ConnectDialogFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Every dialog of the connection windows is shown and grabbed to a picture, to be looked at
// (TEVRANDI_GRAB_DIR keeps them); the measures a squeezed or cut layout would break are checked here.
class ConnectionDialogsLook : public ConnectDialogFixture
{
protected:
    void grab(QWidget &dialog, const QString &name)
    {
        dialog.show();
        // Pending events are processed so the layout settles before the picture is taken; a null
        // picture fails the test.
        QApplication::processEvents();
        const QImage picture = dialog.grab().toImage();
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        // Without the environment variable, the pictures go to a grabs folder in the test
        // directory.
        const QString folder = qEnvironmentVariable("TEVRANDI_GRAB_DIR", m_dir.file("grabs"));
        QDir().mkpath(folder);
        EXPECT_TRUE(picture.save(folder + "/" + name + ".png")) << name.toStdString();
    }
};

TEST_F(ConnectionDialogsLook, PropertiesDialogGivesTheProviderListRoom)
{
    TConnectData dialog;
    dialog.NewConnection("Looked at");
    dialog.SetProvider(PgProvider);
    dialog.OraDB->setEditText("localhost:5432");
    dialog.OraUser->setText("ann");
    dialog.OraPwd->setText("secret");
    dialog.BuildConnectionString();
    dialog.ProviderCS->setVisible(true);
    grab(dialog, "properties");
    // The provider list must be at least 300 pixels wide, and the connection string shown must not
    // contain the typed password.
    EXPECT_GE(dialog.ORAPROVIDER->width(), 300);
    EXPECT_FALSE(dialog.ProviderCS->toPlainText().contains("secret"));
}

TEST_F(ConnectionDialogsLook, WizardPages)
{
    TWzdCon wizard;
    wizard.show();
    // Pages 0 to 5 are pictured in turn, clicking Next after each; page 1 gets the PostgreSQL
    // Unicode provider selected before its picture.
    for (int page = 0; page <= 5; ++page) {
        if (page == 1) {
            wizard.PROLIST->setCurrentItem(wizard.PROLIST->findItems("PostgreSQL Unicode", Qt::MatchExactly).value(0));
        }
        grab(wizard, QStringLiteral("wizard-page-%1").arg(page));
        QTest::mouseClick(wizard.NextButton, Qt::LeftButton);
    }
}

TEST_F(ConnectionDialogsLook, DesignerDdlWizardIndexAndConstraintDialogs)
{
    TTabForm designer;
    designer.setCreateMode();
    designer.show();
    // The column name holds both quote characters, so the grid and the preview are pictured with
    // them.
    designer.Design.setCell(1, TableDesign::NameColumn, "it's \"name\"");
    designer.Design.setCell(1, TableDesign::TypeColumn, "VARCHAR");
    designer.Design.setCell(1, TableDesign::LengthColumn, "20");
    designer.renderGrid();
    designer.refreshPreview();
    grab(designer, "designer");
    TWzdDDLForm ddl;
    grab(ddl, "ddl-wizard");
    TFIndex index;
    grab(index, "index-dialog");
    TWzdKey constraints;
    grab(constraints, "constraint-wizard");
}

} // namespace
