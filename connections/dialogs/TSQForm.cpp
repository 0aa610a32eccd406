/*
 * Builds the sequence dialog and turns its controls into a CREATE statement through
 * ObjectStatements::CreateSequence. It also hosts the empty-field checks that other dialogs call.
 * The constructor creates the widgets and lays them out in the base form. statement() first
 * rejects an empty name, then copies every control's value into a Sequence record.
 */
#include "connections/dialogs/TSQForm.h"

#include "connections/dialogs/ObjectStatements.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// The range is set before the value because setValue clamps to the current range: on a fresh spin
// box (0 to 99), a value of 2147483647 would become 99.
QSpinBox *spin(QWidget *parent, const char *name, int minimum, int maximum, int value)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

// A non-empty field returns false at once; only the empty case moves the focus and beeps, so a
// caller can chain checks with || and the first empty field wins.
bool TSQForm::IsEmptyEdit(QLineEdit *edit)
{
    if (!edit->text().isEmpty())
        return false;
    edit->setFocus();
    QApplication::beep();
    return true;
}

bool TSQForm::IsEmptyCombo(QComboBox *combo)
{
    if (!combo->currentText().isEmpty())
        return false;
    combo->setFocus();
    QApplication::beep();
    return true;
}

TSQForm::TSQForm(QWidget *parent)
    : ObjectDialog(QStringLiteral("SQForm"), QStringLiteral("SEQUENCE"), true, parent)
{
    SQNAME = new QLineEdit(this);
    SQNAME->setObjectName(QStringLiteral("SQNAME"));
    SQMIN = spin(this, "SQMIN", 0, 2147483647, 1);
    SQMAX = spin(this, "SQMAX", 1, 2147483647, 2147483647);
    SQINC = spin(this, "SQINC", 1, 2147483647, 1);
    SQSTART = spin(this, "SQSTART", 0, 2147483647, 1);
    DECVALUE = check(this, "DECVALUE", QStringLiteral("Decrement"));
    CVal = check(this, "CVal", QStringLiteral("Cycle values"));
    OVal = check(this, "OVal", QStringLiteral("Order values"));
    R2 = new QRadioButton(QStringLiteral("NO CACHE"), this);
    R2->setObjectName(QStringLiteral("R2"));
    R3 = new QRadioButton(QStringLiteral("CUSTOM SIZE"), this);
    R3->setObjectName(QStringLiteral("R3"));
    R3->setChecked(true);
    // The group makes the two cache choices exclusive; R3 starts checked, so the default is a
    // cache of SQCACHESIZE, 20.
    auto *cache = new QButtonGroup(this);
    cache->addButton(R2);
    cache->addButton(R3);
    SQCACHESIZE = spin(this, "SQCACHESIZE", 1, 999999999, 20);

    form()->addRow(QStringLiteral("Name"), SQNAME);
    form()->addRow(QStringLiteral("Minimum"), SQMIN);
    form()->addRow(QStringLiteral("Maximum"), SQMAX);
    form()->addRow(QStringLiteral("Up value "), SQINC);
    form()->addRow(QStringLiteral("Begin"), SQSTART);
    form()->addRow(DECVALUE);
    form()->addRow(CVal);
    form()->addRow(OVal);
    form()->addRow(R2);
    form()->addRow(R3, SQCACHESIZE);
}

QString TSQForm::statement()
{
    if (IsEmptyEdit(SQNAME))
        return QString();
    ObjectStatements::Sequence s;
    s.name = SQNAME->text();
    s.minimum = SQMIN->value();
    s.maximum = SQMAX->value();
    s.increment = SQINC->value();
    s.start = SQSTART->value();
    s.decrement = DECVALUE->isChecked();
    s.cycle = CVal->isChecked();
    s.order = OVal->isChecked();
    // The cache size is copied even when NO CACHE is chosen, so CreateSequence receives both it
    // and noCache.
    s.noCache = R2->isChecked();
    s.cacheSize = SQCACHESIZE->value();
    return ObjectStatements::CreateSequence(s);
}
