/*
 * Builds the trigger dialog and collects its fields into an ObjectStatements::Trigger record for
 * CreateTrigger. Only the trigger name is required, plus the column list when Update is ticked.
 * The table, events, timing and body go over as entered.
 */
#include "connections/dialogs/TTrigForm.h"

#include "connections/dialogs/ObjectStatements.h"
#include "connections/dialogs/TSQForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTextEdit>

TTrigForm::TTrigForm(QWidget *parent)
    : ObjectDialog(QStringLiteral("TrigForm"), QStringLiteral("Trigger"), true, parent)
{
    TrigName = new QLineEdit(this);
    TrigName->setObjectName(QStringLiteral("TrigName"));
    Tablist = new QComboBox(this);
    Tablist->setObjectName(QStringLiteral("Tablist"));
    Tablist->setEditable(true);
    TrInsert = new QCheckBox(QStringLiteral("Insert"), this);
    TrInsert->setObjectName(QStringLiteral("TrInsert"));
    TrDelete = new QCheckBox(QStringLiteral("Delete"), this);
    TrDelete->setObjectName(QStringLiteral("TrDelete"));
    TrUpdate = new QCheckBox(QStringLiteral(" Update of columns "), this);
    TrUpdate->setObjectName(QStringLiteral("TrUpdate"));
    FieldName = new QLineEdit(this);
    FieldName->setObjectName(QStringLiteral("FieldName"));
    TrType = new QComboBox(this);
    TrType->setObjectName(QStringLiteral("TrType"));
    // AFTER is listed first, so it is the timing unless the user picks BEFORE.
    TrType->addItems({QStringLiteral("AFTER"), QStringLiteral("BEFORE")});
    Body = new QTextEdit(this);
    Body->setObjectName(QStringLiteral("Body"));
    // Plain text only, so toPlainText returns the body exactly as typed, without pasted
    // formatting.
    Body->setAcceptRichText(false);
    form()->addRow(QStringLiteral("Trigger name "), TrigName);
    form()->addRow(QStringLiteral("Table name"), Tablist);
    form()->addRow(TrInsert);
    form()->addRow(TrDelete);
    form()->addRow(TrUpdate, FieldName);
    form()->addRow(QStringLiteral(" Fire trigger"), TrType);
    form()->addRow(QStringLiteral(" Trigger body "), Body);
}

QString TTrigForm::statement()
{
    // The column list is checked before the name, so with both empty the focus lands on the column
    // field.
    if (TrUpdate->isChecked() && TSQForm::IsEmptyEdit(FieldName))
        return QString();
    if (TSQForm::IsEmptyEdit(TrigName))
        return QString();
    ObjectStatements::Trigger t;
    t.name = TrigName->text();
    t.table = Tablist->currentText();
    t.onInsert = TrInsert->isChecked();
    t.onDelete = TrDelete->isChecked();
    t.onUpdate = TrUpdate->isChecked();
    // The column text is copied even when Update is unticked, alongside onUpdate.
    t.updateColumns = FieldName->text();
    t.firing = TrType->currentText();
    t.body = Body->toPlainText();
    return ObjectStatements::CreateTrigger(t);
}
