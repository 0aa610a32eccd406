/*
 * The "Grant and Revoke" dialog takes a privilege or role text, a grantee and a GRANT/REVOKE
 * choice. The caller sets Tag before showing the form, and that value picks the combo's preset.
 * statement() turns the combo index back into the grant flag.
 */
#include "connections/dialogs/TGrantFormA.h"

#include "connections/dialogs/ObjectStatements.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QShowEvent>

TGrantFormA::TGrantFormA(QWidget *parent)
    : ObjectDialog(QStringLiteral("GrantFormA"), QStringLiteral("Grant and Revoke"), false, parent)
{
    Role = new QLineEdit(this);
    Role->setObjectName(QStringLiteral("Role"));
    Obj = new QLineEdit(this);
    Obj->setObjectName(QStringLiteral("Obj"));
    RType = new QComboBox(this);
    RType->setObjectName(QStringLiteral("RType"));
    RType->addItems({QStringLiteral("GRANT"), QStringLiteral("REVOKE")});
    form()->addRow(QStringLiteral("Role or Privilege"), Role);
    form()->addRow(QStringLiteral("to Object or User"), Obj);
    form()->addRow(QStringLiteral("Type"), RType);
}

void TGrantFormA::showEvent(QShowEvent *event)
{
    // The command's preset applies when the program shows the form, not when it is restored from minimized.
    if (!event->spontaneous())
        RType->setCurrentIndex(Tag == 1 ? 0 : 1);
    ObjectDialog::showEvent(event);
}

QString TGrantFormA::statement()
{
    // Index 0 means GRANT only because of the item order given at construction.
    return ObjectStatements::GrantRevoke(Role->text(), Obj->text(), RType->currentIndex() == 0);
}
