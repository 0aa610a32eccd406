#pragma once

#include "connections/dialogs/ObjectDialog.h"

class QComboBox;
class QLineEdit;

// The "Grant and Revoke" dialog.
class TGrantFormA : public ObjectDialog
{
    Q_OBJECT

public:
    explicit TGrantFormA(QWidget *parent = nullptr);
    QString statement() override;

    // 1 grant, anything else revoke: the choice the dialog starts with on show.
    int Tag = 1;
    QLineEdit *Role;
    QLineEdit *Obj;
    QComboBox *RType;

protected:
    void showEvent(QShowEvent *event) override;
};
