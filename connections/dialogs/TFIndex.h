#pragma once

#include "connections/dialogs/ObjectDialog.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The "Create Index" dialog: the statement is generated into a memo the user may edit before it is handed on.
class TFIndex : public ObjectDialog
{
    Q_OBJECT

public:
    explicit TFIndex(QWidget *parent = nullptr);
    QString statement() override;

    QLineEdit *TNAME;
    QLineEdit *XNAME;
    QCheckBox *Scans;
    QCheckBox *BmpIndex;
    QPushButton *InnerGenerateBtn;
    QPlainTextEdit *GENTEXT;
    QPlainTextEdit *Example;
    // The inner button: writes the statement into the editable memo.
    void InnerGenerateClick();
};
