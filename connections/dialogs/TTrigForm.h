/*
 * Declares the trigger dialog: name, editable table combo, Insert, Delete and Update check boxes,
 * update column field, timing combo and plain-text body, all read by statement().
 */
#pragma once

#include "connections/dialogs/ObjectDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTextEdit;

// The "Trigger" dialog.
class TTrigForm : public ObjectDialog
{
    Q_OBJECT

public:
    explicit TTrigForm(QWidget *parent = nullptr);
    QString statement() override;

    QLineEdit *TrigName;
    QComboBox *Tablist;
    QCheckBox *TrInsert;
    QCheckBox *TrDelete;
    QCheckBox *TrUpdate;
    QLineEdit *FieldName;
    QComboBox *TrType;
    QTextEdit *Body;
};
