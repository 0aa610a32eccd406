#pragma once

#include "connections/dialogs/ObjectDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// The dialog of procedures, functions, views, materialized views, packages and package bodies.
class TProcForm : public ObjectDialog
{
    Q_OBJECT

public:
    explicit TProcForm(QWidget *parent = nullptr);
    QString statement() override;

    // Chooses the object kind (0 procedure ... 5 package body) as the opening command does.
    void setProcType(int index);
    QLineEdit *ProcName;
    QCheckBox *Replace;
    QComboBox *ProcType;
    QComboBox *SplitFormat;
    QCheckBox *UseParam;
    QPlainTextEdit *Param;
    QPlainTextEdit *ProcText;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void typeChanged();
};
