/*
 * Builds the synonym dialog. When both the name and the object text are non-empty, it returns
 * ObjectStatements::CreateSynonym for a public or private synonym.
 */
#include "connections/dialogs/TSynCForm.h"

#include "connections/dialogs/ObjectStatements.h"
#include "connections/dialogs/TSQForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TSynCForm::TSynCForm(QWidget *parent)
    : ObjectDialog(QStringLiteral("SynCForm"), QStringLiteral("Create synonym"), true, parent)
{
    // CloseBtn comes from ObjectDialog; only its caption changes here.
    CloseBtn->setText(QStringLiteral("Cancel"));
    SynName = new QLineEdit(this);
    SynName->setObjectName(QStringLiteral("SynName"));
    SynObj = new QComboBox(this);
    SynObj->setObjectName(QStringLiteral("SynObj"));
    SynObj->setEditable(true);
    // The editable combo starts with the text SynObj, so the object check passes unless the user
    // clears it.
    SynObj->setEditText(QStringLiteral("SynObj"));
    SynType = new QCheckBox(QStringLiteral("Public"), this);
    SynType->setObjectName(QStringLiteral("SynType"));
    form()->addRow(QStringLiteral("Name"), SynName);
    form()->addRow(QStringLiteral(" Create synonym for ... object "), SynObj);
    form()->addRow(SynType);
}

QString TSynCForm::statement()
{
    if (TSQForm::IsEmptyEdit(SynName) || TSQForm::IsEmptyCombo(SynObj))
        return QString();
    return ObjectStatements::CreateSynonym(SynType->isChecked(), SynName->text(), SynObj->currentText());
}
