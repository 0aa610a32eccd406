/*
 * Declares the synonym dialog: a name field, an editable object combo and a Public check box, all
 * read by statement().
 */
#pragma once

#include "connections/dialogs/ObjectDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// The "Create synonym" dialog.
class TSynCForm : public ObjectDialog
{
    Q_OBJECT

public:
    explicit TSynCForm(QWidget *parent = nullptr);
    QString statement() override;

    QLineEdit *SynName;
    QComboBox *SynObj;
    QCheckBox *SynType;
};
