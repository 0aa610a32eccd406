/*
 * One dialog serves every kind in ProcedureTypes. The Format combo lists its items in the order of
 * ProcedureFormat (As, AsEnd, BeginEnd), so its index is cast straight to the enum. Each change of
 * kind, through the combo, setProcType or a program-initiated show, retitles the window and clears
 * the name. statement() refuses an empty name and otherwise fills a Procedure for CreateProcedure.
 */
#include "connections/dialogs/TProcForm.h"

#include "connections/dialogs/ObjectStatements.h"
#include "foundation/text/Translation.h"
#include "shell/SlotGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>

TProcForm::TProcForm(QWidget *parent)
    : ObjectDialog(QStringLiteral("ProcForm"), QString(), true, parent)
{
    ProcName = new QLineEdit(this);
    ProcName->setObjectName(QStringLiteral("ProcName"));
    Replace = new QCheckBox(QStringLiteral("Replace"), this);
    Replace->setObjectName(QStringLiteral("Replace"));
    ProcType = new QComboBox(this);
    ProcType->setObjectName(QStringLiteral("ProcType"));
    ProcType->addItems(ObjectStatements::ProcedureTypes());
    SplitFormat = new QComboBox(this);
    SplitFormat->setObjectName(QStringLiteral("SplitFormat"));
    // The order of these items must match ProcedureFormat, or the cast in statement() picks the
    // wrong format.
    SplitFormat->addItems({QStringLiteral("AS"), QStringLiteral("AS .. END"), QStringLiteral("BEGIN .. END")});
    UseParam = new QCheckBox(QStringLiteral("Use params"), this);
    UseParam->setObjectName(QStringLiteral("UseParam"));
    Param = new QPlainTextEdit(this);
    Param->setObjectName(QStringLiteral("Param"));
    Param->setVisible(false);
    ProcText = new QPlainTextEdit(this);
    ProcText->setObjectName(QStringLiteral("ProcText"));
    form()->addRow(QStringLiteral("Name :"), ProcName);
    form()->addRow(Replace);
    form()->addRow(QStringLiteral("Type :"), ProcType);
    form()->addRow(QStringLiteral(" Format "), SplitFormat);
    form()->addRow(UseParam);
    form()->addRow(QStringLiteral(" Params "), Param);
    form()->addRow(QStringLiteral(" Body "), ProcText);
    // The Params row stays hidden until Use params is checked; the toggled connection below shows
    // or hides it.
    form()->setRowVisible(Param, false);
    connect(UseParam, &QCheckBox::toggled, this, guarded([this](bool on) { form()->setRowVisible(Param, on); }));
    connect(ProcType, &QComboBox::currentIndexChanged, this, guarded([this] { typeChanged(); }));
    typeChanged();
}

void TProcForm::setProcType(int index)
{
    // An index past either end is clamped to the first or last kind. typeChanged is called
    // directly because choosing the index already current emits no currentIndexChanged, and the
    // title and cleared name would otherwise be skipped.
    ProcType->setCurrentIndex(qBound(0, index, ProcType->count() - 1));
    typeChanged();
}

void TProcForm::showEvent(QShowEvent *event)
{
    // Only the program's own showing starts afresh; restoring from minimized keeps the typed name.
    if (!event->spontaneous())
        typeChanged();
    ObjectDialog::showEvent(event);
}

void TProcForm::typeChanged()
{
    setWindowTitle(QStringLiteral(" New ") + Translation::TranslateText(ProcType->currentText()));
    ProcName->clear();
}

QString TProcForm::statement()
{
    // An empty name gives a beep, moves focus to the name field and returns an empty statement.
    if (ProcName->text().isEmpty()) {
        ProcName->setFocus();
        QApplication::beep();
        return QString();
    }
    ObjectStatements::Procedure p;
    p.name = ProcName->text();
    p.replace = Replace->isChecked();
    p.type = ProcType->currentText();
    p.format = ObjectStatements::ProcedureFormat(SplitFormat->currentIndex());
    p.useParams = UseParam->isChecked();
    // The params text is read even when Use params is off; useParams tells CreateProcedure whether
    // to use it.
    p.params = Param->toPlainText();
    p.body = ProcText->toPlainText();
    return ObjectStatements::CreateProcedure(p);
}
