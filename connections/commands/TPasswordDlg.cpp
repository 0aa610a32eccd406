/*
 * A modal dialog that asks for a user name and a password. The constructor lays out the two fields
 * with OK and Cancel buttons wired to accept and reject. ask() fills the dialog, runs it and
 * copies the answers back.
 */
#include "connections/commands/TPasswordDlg.h"

#include "foundation/text/Translation.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

} // namespace

TPasswordDlg::TPasswordDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(translated("Connect as .."));
    Username = new QLineEdit(this);
    Username->setObjectName(QStringLiteral("Username"));
    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    // This style-sheet property sets the character drawn for each hidden letter of the password.
    Password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));

    auto *form = new QFormLayout;
    form->addRow(new QLabel(translated("Enter username:"), this), Username);
    form->addRow(new QLabel(translated("Enter password:"), this), Password);
    auto *buttons = new QDialogButtonBox(this);
    OKBtn = buttons->addButton(translated("OK"), QDialogButtonBox::AcceptRole);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    // As the default button, OK is pressed by Enter in either field.
    OKBtn->setDefault(true);
    CancelBtn = buttons->addButton(translated("Cancel"), QDialogButtonBox::RejectRole);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // The button roles map onto accept and reject, which end exec() in ask().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

bool TPasswordDlg::ask(QString &user, QString &password)
{
    Username->setText(user);
    // A password is never offered again: each opening asks for it.
    Password->clear();
    Username->setFocus();
    // On Cancel, user and password keep the values the caller passed in.
    if (exec() != QDialog::Accepted)
        return false;
    // The texts are returned as typed, without trimming.
    user = Username->text();
    password = Password->text();
    return true;
}
