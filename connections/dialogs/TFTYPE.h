#pragma once

#include "connections/dialogs/ObjectDialog.h"

class QLineEdit;

// The "Create Data type" dialog: CREATE TYPE name AS type.
class TFTYPE : public ObjectDialog
{
    Q_OBJECT

public:
    explicit TFTYPE(QWidget *parent = nullptr);
    QString statement() override;

    QLineEdit *TNAME;
    QLineEdit *TTYPE;
};
