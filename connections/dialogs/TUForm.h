#pragma once

#include "connections/dialogs/ObjectDialog.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

// The "New user" dialog: the user with a password and, on request, grants of the ticked roles.
class TUForm : public ObjectDialog
{
    Q_OBJECT

public:
    explicit TUForm(QWidget *parent = nullptr);
    QString statement() override;

    QLineEdit *User;
    QLineEdit *Pwd;
    QLineEdit *PwdC;
    QCheckBox *GrantCnt;
    QListWidget *LstRoles;
    QPushButton *CheckAllBtn;
    void CheckAllClick();
};
