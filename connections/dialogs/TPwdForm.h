#pragma once

#include "connections/dialogs/ObjectDialog.h"

class QLabel;
class QLineEdit;

// The "New password for user" dialog: ALTER USER ... IDENTIFIED BY.
class TPwdForm : public ObjectDialog
{
    Q_OBJECT

public:
    explicit TPwdForm(QWidget *parent = nullptr);
    QString statement() override;

    // The user whose password changes, as the object tree names it.
    void setUser(const QString &user);
    QString User;
    QLabel *UserLabel;
    QLineEdit *P1;
    QLineEdit *P2;
};
