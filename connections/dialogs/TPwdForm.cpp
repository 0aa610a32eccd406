/*
 * The password dialog needs setUser before statement(); otherwise User is empty. Both entries are
 * masked, and PasswordAccepted must pass before ChangePassword builds the statement for the stored
 * user.
 */
#include "connections/dialogs/TPwdForm.h"

#include "connections/dialogs/ObjectStatements.h"
#include "foundation/text/Translation.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

TPwdForm::TPwdForm(QWidget *parent)
    : ObjectDialog(QStringLiteral("PwdForm"), QStringLiteral("New password for user"), false, parent)
{
    UserLabel = new QLabel(this);
    UserLabel->setObjectName(QStringLiteral("UserLabel"));
    P1 = new QLineEdit(this);
    P1->setObjectName(QStringLiteral("P1"));
    P1->setEchoMode(QLineEdit::Password);
    P2 = new QLineEdit(this);
    P2->setObjectName(QStringLiteral("P2"));
    P2->setEchoMode(QLineEdit::Password);
    form()->addRow(QStringLiteral("User : "), UserLabel);
    form()->addRow(QStringLiteral("Password"), P1);
    form()->addRow(QStringLiteral("Confirm"), P2);
}

void TPwdForm::setUser(const QString &user)
{
    // statement() uses this stored name, not the label text, so the two must be set together, as
    // here.
    User = user;
    UserLabel->setText(user);
}

QString TPwdForm::statement()
{
    if (!ObjectStatements::PasswordAccepted(P1->text(), P2->text())) {
        // The same message is shown for every refusal, including an empty password or one holding
        // a blank.
        showError(this, Translation::TranslateText(QStringLiteral("Password mismatch!")));
        return QString();
    }
    // Once accepted, the two entries are equal, so P1 alone is passed.
    return ObjectStatements::ChangePassword(User, P1->text());
}
