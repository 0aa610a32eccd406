#pragma once

#include "connections/dialogs/ObjectDialog.h"

class QLineEdit;
class QPlainTextEdit;

// The "Create Schema" dialog: CREATE SCHEMA name followed by the typed options.
class TSchemaForm : public ObjectDialog
{
    Q_OBJECT

public:
    explicit TSchemaForm(QWidget *parent = nullptr);
    QString statement() override;

    QLineEdit *SCName;
    QPlainTextEdit *opt;
};
