/*
 * The "New role" dialog takes a role name, three identification choices and one value field (T1)
 * whose meaning depends on the choice. It maps the checked button to RoleIdentification and passes
 * the name and T1 to CreateRole.
 */
#include "connections/dialogs/TRoleForm.h"

#include "connections/dialogs/ObjectStatements.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>

TRoleForm::TRoleForm(QWidget *parent)
    : ObjectDialog(QStringLiteral("RoleForm"), QStringLiteral("New role"), true, parent)
{
    RName = new QLineEdit(this);
    RName->setObjectName(QStringLiteral("RName"));
    NotIdentified = new QRadioButton(QStringLiteral("not identified"), this);
    NotIdentified->setObjectName(QStringLiteral("NotIdentified"));
    UsedBy = new QRadioButton(QStringLiteral("used ..."), this);
    UsedBy->setObjectName(QStringLiteral("UsedBy"));
    ByPassword = new QRadioButton(QStringLiteral("by .."), this);
    ByPassword->setObjectName(QStringLiteral("ByPassword"));
    // A QButtonGroup is exclusive by default, so at most one choice is checked; at the start none
    // is.
    auto *group = new QButtonGroup(this);
    group->setObjectName(QStringLiteral("IRadio"));
    for (QRadioButton *choice : {NotIdentified, UsedBy, ByPassword})
        group->addButton(choice);
    // T1 carries the value for the "used" or "by" choice.
    T1 = new QLineEdit(this);
    T1->setObjectName(QStringLiteral("T1"));
    form()->addRow(QStringLiteral("Role name"), RName);
    form()->addRow(QStringLiteral(" identified by "), NotIdentified);
    form()->addRow(QString(), UsedBy);
    form()->addRow(QString(), ByPassword);
    form()->addRow(QString(), T1);
}

QString TRoleForm::statement()
{
    using Id = ObjectStatements::RoleIdentification;
    // None stays when no button is checked, and CreateRole then treats the role as identified By
    // with T1.
    Id identification = Id::None;
    if (NotIdentified->isChecked())
        identification = Id::NotIdentified;
    else if (UsedBy->isChecked())
        identification = Id::Using;
    else if (ByPassword->isChecked())
        identification = Id::By;
    // T1 is passed whatever the choice, even with "not identified"; CreateRole decides whether it
    // is used.
    return ObjectStatements::CreateRole(RName->text(), identification, T1->text());
}
