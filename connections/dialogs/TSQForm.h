#pragma once

#include "connections/dialogs/ObjectDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// The "SEQUENCE" dialog, and the input checks several dialogs share.
class TSQForm : public ObjectDialog
{
    Q_OBJECT

public:
    explicit TSQForm(QWidget *parent = nullptr);
    QString statement() override;

    // Shared checks: an empty control gets the focus and a beep, and the answer is true.
    static bool IsEmptyEdit(QLineEdit *edit);
    static bool IsEmptyCombo(QComboBox *combo);

    QLineEdit *SQNAME;
    QSpinBox *SQMIN;
    QSpinBox *SQMAX;
    QSpinBox *SQINC;
    QSpinBox *SQSTART;
    QCheckBox *DECVALUE;
    QCheckBox *CVal;
    QCheckBox *OVal;
    QRadioButton *R2;
    QRadioButton *R3;
    QSpinBox *SQCACHESIZE;
};
