/*
 * Declares the new-role dialog: an ObjectDialog whose statement() override builds its text from
 * the public name field, three radio buttons and T1.
 */
#pragma once

#include "connections/dialogs/ObjectDialog.h"

class QLineEdit;
class QRadioButton;

// The "New role" dialog.
class TRoleForm : public ObjectDialog
{
    Q_OBJECT

public:
    explicit TRoleForm(QWidget *parent = nullptr);
    QString statement() override;

    QLineEdit *RName;
    QRadioButton *NotIdentified;
    QRadioButton *UsedBy;
    QRadioButton *ByPassword;
    QLineEdit *T1;
};
