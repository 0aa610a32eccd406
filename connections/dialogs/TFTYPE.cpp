/*
 * The "Create Data type" dialog passes the type name and its AS definition (defaults TYPENAME and
 * VARCHAR(50)) to CreateType each time a statement is asked for.
 */
#include "connections/dialogs/TFTYPE.h"

#include "connections/dialogs/ObjectStatements.h"

#include <QFormLayout>
#include <QLineEdit>

TFTYPE::TFTYPE(QWidget *parent)
    : ObjectDialog(QStringLiteral("FTYPE"), QStringLiteral("Create Data type"), false, parent)
{
    TNAME = new QLineEdit(QStringLiteral("TYPENAME"), this);
    TNAME->setObjectName(QStringLiteral("TNAME"));
    TTYPE = new QLineEdit(QStringLiteral("VARCHAR(50)"), this);
    TTYPE->setObjectName(QStringLiteral("TTYPE"));
    form()->addRow(QStringLiteral("Name"), TNAME);
    form()->addRow(QStringLiteral("AS"), TTYPE);
}

QString TFTYPE::statement()
{
    // Neither field is checked here; empty text goes to CreateType unchanged.
    return ObjectStatements::CreateType(TNAME->text(), TTYPE->text());
}
