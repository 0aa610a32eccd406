/*
 * Builds the schema dialog with a name field preset to DefaultSchema and a free-text options box,
 * and hands both texts to ObjectStatements::CreateSchema without any check.
 */
#include "connections/dialogs/TSchemaForm.h"

#include "connections/dialogs/ObjectStatements.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

TSchemaForm::TSchemaForm(QWidget *parent)
    : ObjectDialog(QStringLiteral("SchemaForm"), QStringLiteral("Create Schema"), false, parent)
{
    SCName = new QLineEdit(QStringLiteral("DefaultSchema"), this);
    SCName->setObjectName(QStringLiteral("SCName"));
    opt = new QPlainTextEdit(this);
    opt->setObjectName(QStringLiteral("opt"));
    form()->addRow(QStringLiteral(" Schema name "), SCName);
    form()->addRow(QStringLiteral("Options (*Optional)"), opt);
}

QString TSchemaForm::statement()
{
    // The options go over as plain text, line breaks included.
    return ObjectStatements::CreateSchema(SCName->text(), opt->toPlainText());
}
