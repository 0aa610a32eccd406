#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Connect as ..": a user name and a password for one opening of a connection.
class TPasswordDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TPasswordDlg(QWidget *parent = nullptr);

    QLineEdit *Username = nullptr;
    QLineEdit *Password = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    // Shows the dialog modally with user filled in; on OK the answers are in user and password.
    bool ask(QString &user, QString &password);
};
