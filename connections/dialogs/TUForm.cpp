/*
 * Builds the new-user dialog: a name, the password twice, a Grant connect box and a checklist of
 * the roles from ObjectStatements::UserRoles. statement() checks the name and lets
 * PasswordAccepted judge the two passwords. It then passes the name, password, connect flag and
 * ticked roles to CreateUser.
 */
#include "connections/dialogs/TUForm.h"

#include "connections/dialogs/ObjectStatements.h"
#include "foundation/text/Translation.h"
#include "shell/SlotGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

TUForm::TUForm(QWidget *parent)
    : ObjectDialog(QStringLiteral("UForm"), QStringLiteral("New user"), true, parent)
{
    User = new QLineEdit(this);
    User->setObjectName(QStringLiteral("User"));
    Pwd = new QLineEdit(this);
    Pwd->setObjectName(QStringLiteral("Pwd"));
    Pwd->setEchoMode(QLineEdit::Password);
    PwdC = new QLineEdit(this);
    PwdC->setObjectName(QStringLiteral("PwdC"));
    PwdC->setEchoMode(QLineEdit::Password);
    GrantCnt = new QCheckBox(QStringLiteral("Grant connect"), this);
    GrantCnt->setObjectName(QStringLiteral("GrantCnt"));
    GrantCnt->setChecked(true);
    LstRoles = new QListWidget(this);
    LstRoles->setObjectName(QStringLiteral("LstRoles"));
    // Each role becomes a checkable row that starts unticked, in the order UserRoles gives.
    for (const QString &role : ObjectStatements::UserRoles()) {
        auto *item = new QListWidgetItem(role, LstRoles);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    CheckAllBtn = new QPushButton(QStringLiteral("Check all"), this);
    CheckAllBtn->setObjectName(QStringLiteral("CheckAllBtn"));
    CheckAllBtn->setAutoDefault(false);
    form()->addRow(QStringLiteral("User"), User);
    form()->addRow(QStringLiteral("Password"), Pwd);
    form()->addRow(QStringLiteral("Confirm"), PwdC);
    form()->addRow(GrantCnt);
    form()->addRow(LstRoles);
    form()->addRow(CheckAllBtn);
    connect(CheckAllBtn, &QPushButton::clicked, this, guarded(this, &TUForm::CheckAllClick));
}

// Also ticks Grant connect, so one click selects every grant the dialog offers.
void TUForm::CheckAllClick()
{
    GrantCnt->setChecked(true);
    for (int i = 0; i < LstRoles->count(); ++i)
        LstRoles->item(i)->setCheckState(Qt::Checked);
}

QString TUForm::statement()
{
    // Same outcome as TSQForm::IsEmptyEdit: focus, beep and an empty result.
    if (User->text().isEmpty()) {
        User->setFocus();
        QApplication::beep();
        return QString();
    }
    // A rejected pair shows a translated message instead of a beep; the fields keep their text.
    if (!ObjectStatements::PasswordAccepted(Pwd->text(), PwdC->text())) {
        showError(this, Translation::TranslateText(QStringLiteral("Password mismatch!")));
        return QString();
    }
    // Roles are taken in list order, ticked rows only.
    QStringList roles;
    for (int i = 0; i < LstRoles->count(); ++i) {
        if (LstRoles->item(i)->checkState() == Qt::Checked)
            roles.append(LstRoles->item(i)->text());
    }
    return ObjectStatements::CreateUser(User->text(), Pwd->text(), GrantCnt->isChecked(), roles);
}
