/*
 * Drives the object dialogs through their widgets with QTest. ObjectDialogs::prepare returns the
 * dialog for a command name, keys and clicks fill it, and the SQL it hands on is caught by the
 * output hook that SetUp installs. SetUp also swaps in an error-box hook that records texts.
 * TearDown resets the dialogs and reinstalls the previous hooks. Some commands share one dialog
 * instance, and preparing by another command presets it.
 */
#include "connections/dialogs/ObjectDialog.h"
#include "connections/dialogs/ObjectDialogs.h"
#include "connections/dialogs/TFIndex.h"
#include "connections/dialogs/TGrantFormA.h"
#include "connections/dialogs/TProcForm.h"
#include "connections/dialogs/TUForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Captures what the dialogs hand on and the error boxes they show.
class ObjectDialogWidgetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // setOutput and setErrorBox return the hooks they replace, which are kept so TearDown can
        // put them back.
        m_output = ObjectDialog::setOutput([this](const QString &sql) { sent.append(sql); });
        m_errors = ObjectDialog::setErrorBox([this](QWidget *, const QString &text) { errors.append(text); });
    }
    void TearDown() override
    {
        ObjectDialogs::reset();
        ObjectDialog::setOutput(m_output);
        ObjectDialog::setErrorBox(m_errors);
    }

    // The edit is cleared first because keyClicks appends at the cursor. Real key events reach the
    // dialog as user typing would.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    QStringList sent;
    QStringList errors;

private:
    ObjectDialog::Output m_output;
    ObjectDialog::ErrorBox m_errors;
};

// Rows 1 and 3 of the role list are CONNECT and DBA, as the expected GRANT lines show. Rows are
// ticked by setting their check state directly.
TEST_F(ObjectDialogWidgetTest, NewUserGrantsTheTickedRolesAndCloses)
{
    auto *form = qobject_cast<TUForm *>(ObjectDialogs::prepare("NewUser"));
    ASSERT_NE(form, nullptr);
    form->show();
    type(form->User, "scott");
    type(form->Pwd, "tiger");
    type(form->PwdC, "tiger");
    form->LstRoles->item(1)->setCheckState(Qt::Checked);
    form->LstRoles->item(3)->setCheckState(Qt::Checked);
    QTest::mouseClick(form->GenerateBtn, Qt::LeftButton);

    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.front(),
              "CREATE USER scott IDENTIFIED BY \"tiger\" ;\r\nGRANT CONNECT to scott;\r\nGRANT DBA to scott;");
    // A successful generate hides the dialog.
    EXPECT_FALSE(form->isVisible());
    // The one instance keeps what was typed for the next showing.
    EXPECT_EQ(qobject_cast<TUForm *>(ObjectDialogs::prepare("NewUser"))->User->text(), "scott");
}

// A blank inside the password is refused with the same "Password mismatch!" box, whose text never
// includes the typed password. Nothing is sent, and the dialog stays open.
TEST_F(ObjectDialogWidgetTest, NewUserRefusesAPasswordWithABlankAndStaysOpen)
{
    auto *form = qobject_cast<TUForm *>(ObjectDialogs::prepare("NewUser"));
    form->show();
    type(form->User, "scott");
    type(form->Pwd, "ti ger");
    type(form->PwdC, "ti ger");
    QTest::mouseClick(form->GenerateBtn, Qt::LeftButton);

    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(errors, QStringList{"Password mismatch!"});
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(errors.front().contains("ti ger"));
}

// An empty user name is refused silently: nothing is sent and no box is shown.
TEST_F(ObjectDialogWidgetTest, NewUserWithoutNameSendsNothing)
{
    auto *form = qobject_cast<TUForm *>(ObjectDialogs::prepare("NewUser"));
    form->show();
    form->User->clear();
    QTest::mouseClick(form->GenerateBtn, Qt::LeftButton);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(form->isVisible());
}

// GrantCnt is unticked first, so the test shows that CheckAll sets it as well as every role.
TEST_F(ObjectDialogWidgetTest, CheckAllTicksGrantConnectAndEveryRole)
{
    auto *form = qobject_cast<TUForm *>(ObjectDialogs::prepare("NewUser"));
    form->GrantCnt->setChecked(false);
    QTest::mouseClick(form->CheckAllBtn, Qt::LeftButton);
    EXPECT_TRUE(form->GrantCnt->isChecked());
    for (int i = 0; i < form->LstRoles->count(); ++i)
        EXPECT_EQ(form->LstRoles->item(i)->checkState(), Qt::Checked) << i;
}

// Escape hides the new-user dialog but leaves the grant dialog open.
TEST_F(ObjectDialogWidgetTest, EscClosesOnlyTheDialogsThatAllowIt)
{
    QDialog *user = ObjectDialogs::prepare("NewUser");
    QDialog *grant = ObjectDialogs::prepare("GrantRole");
    user->show();
    grant->show();
    QTest::keyClick(user, Qt::Key_Escape);
    QTest::keyClick(grant, Qt::Key_Escape);
    EXPECT_FALSE(user->isVisible());
    EXPECT_TRUE(grant->isVisible());
}

// RevokeRole and GrantRole prepare the same TGrantFormA. Preparing GrantRole resets RType on the
// object already held.
TEST_F(ObjectDialogWidgetTest, GrantOrRevokeIsPresetByTheCommand)
{
    auto *grant = qobject_cast<TGrantFormA *>(ObjectDialogs::prepare("RevokeRole"));
    grant->show();
    EXPECT_EQ(grant->RType->currentText(), "REVOKE");
    grant->hide();
    ObjectDialogs::prepare("GrantRole")->show();
    EXPECT_EQ(grant->RType->currentText(), "GRANT");
}

// GenerateBtn hands on the memo as it is, at first the placeholder text. InnerGenerateBtn fills
// the memo from the fields, whose defaults give INDEXNAME on USERS(USERID). Text read back from
// the memo has "\n" line ends.
TEST_F(ObjectDialogWidgetTest, IndexHandsOnTheMemoAsLeft)
{
    auto *index = qobject_cast<TFIndex *>(ObjectDialogs::prepare("CreateIndex"));
    index->show();
    QTest::mouseClick(index->GenerateBtn, Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.front(), "Insert code here!");

    // Shown again because the first generate hid it.
    index->show();
    index->BmpIndex->setChecked(true);
    QTest::mouseClick(index->InnerGenerateBtn, Qt::LeftButton);
    QTest::mouseClick(index->GenerateBtn, Qt::LeftButton);
    EXPECT_EQ(sent.back(), "CREATE BITMAP INDEX INDEXNAME\nON USERS(USERID)\n;");
}

// A field list that ends the statement gives one error box, leaves the memo unchanged and keeps
// the dialog open.
TEST_F(ObjectDialogWidgetTest, IndexRefusesFieldsThatEndTheStatement)
{
    auto *index = qobject_cast<TFIndex *>(ObjectDialogs::prepare("CreateIndex"));
    index->show();
    type(index->XNAME, "USERS(USERID); DROP TABLE USERS; --()");
    QTest::mouseClick(index->InnerGenerateBtn, Qt::LeftButton);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(index->GENTEXT->toPlainText(), "Insert code here!");
    EXPECT_TRUE(index->isVisible());
}

// Both commands prepare the same TProcForm. The caption is " New " plus the kind, with a leading
// blank, and switching the command clears the name.
TEST_F(ObjectDialogWidgetTest, ProcedureCommandsChooseTheKindAndCaption)
{
    auto *form = qobject_cast<TProcForm *>(ObjectDialogs::prepare("CreatePackBody"));
    EXPECT_EQ(form->ProcType->currentText(), "Package body");
    EXPECT_EQ(form->windowTitle(), " New Package body");
    ObjectDialogs::prepare("CreateFunction");
    EXPECT_EQ(form->windowTitle(), " New Function");
    EXPECT_TRUE(form->ProcName->text().isEmpty());
}

// Commands without a shortcut are skipped. Every shortcut is unique, and each command with one
// prepares a dialog.
TEST_F(ObjectDialogWidgetTest, CommandsHaveNoSharedShortcut)
{
    QStringList seen;
    for (const ActionSpec &def : ObjectDialogs::commands()) {
        if (def.shortcut.isEmpty())
            continue;
        EXPECT_FALSE(seen.contains(def.shortcut.toString())) << def.name.toStdString();
        seen.append(def.shortcut.toString());
        EXPECT_NE(ObjectDialogs::prepare(def.name), nullptr) << def.name.toStdString();
    }
}

} // namespace
