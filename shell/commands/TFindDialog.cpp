/*
 * Builds the non-modal find and replace dialogs, keeping one of each per run in function-local
 * QPointer slots that instance fills on first use under the main form. The constructor lays out
 * the widgets for its mode. Find mode gets the case and whole-word boxes; replace mode gets the
 * replace field and the Replace and Replace all buttons. The buttons only emit findNext or
 * replace. Receivers read the texts and options back through the getters, which answer empty or
 * false for widgets the mode never built.
 */
#include "shell/commands/TFindDialog.h"

#include "shell/FormControl.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A QPointer goes null when its dialog is destroyed, so a deleted dialog is built again on the
// next call instead of being returned dangling.
TFindDialog &instance(QPointer<TFindDialog> &slot, TFindDialog::Mode mode)
{
    if (!slot) {
        slot = new TFindDialog(mode, FormControl::MainForm());
        slot->setObjectName(mode == TFindDialog::Mode::Find ? QStringLiteral("FindDlg") : QStringLiteral("ReplaceDlg"));
    }
    return *slot;
}

} // namespace

TFindDialog::TFindDialog(Mode mode, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(mode == Mode::Find ? tr("Find") : tr("Replace"));
    // Non-modal, so the editor stays usable, and Close only hides the dialog, so one instance is
    // reused with its texts kept.
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    FindEdit = new QLineEdit(this);
    fields->addRow(tr("Find what:"), FindEdit);
    if (mode == Mode::Replace) {
        ReplaceEdit = new QLineEdit(this);
        fields->addRow(tr("Replace with:"), ReplaceEdit);
    }
    layout->addLayout(fields);
    // The replace dialog searches without case or whole-word choices.
    if (mode == Mode::Find) {
        CaseBox = new QCheckBox(tr("Match case"), this);
        WordBox = new QCheckBox(tr("Whole word only"), this);
        layout->addWidget(CaseBox);
        layout->addWidget(WordBox);
    }
    auto *buttons = new QDialogButtonBox(this);
    FindButton = buttons->addButton(tr("Find next"), QDialogButtonBox::ActionRole);
    // As the default button, Find next is the one Enter presses inside the dialog.
    FindButton->setDefault(true);
    connect(FindButton, &QPushButton::clicked, this, guarded([this] { emit findNext(); }));
    if (mode == Mode::Replace) {
        ReplaceButton = buttons->addButton(tr("Replace"), QDialogButtonBox::ActionRole);
        ReplaceAllButton = buttons->addButton(tr("Replace all"), QDialogButtonBox::ActionRole);
        connect(ReplaceButton, &QPushButton::clicked, this, guarded([this] {
                    // The flag is set before the shared replace signal goes out, so a receiver
                    // reads replaceAll() to tell the two buttons apart.
                    m_replaceAll = false;
                    emit replace();
                }));
        connect(ReplaceAllButton, &QPushButton::clicked, this, guarded([this] {
                    m_replaceAll = true;
                    emit replace();
                }));
    }
    buttons->addButton(QDialogButtonBox::Close);
    // Close hides instead of closing, so the next FindDlg or ReplaceDlg call gets the same
    // instance back.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    layout->addWidget(buttons);
}

TFindDialog &TFindDialog::FindDlg()
{
    // Each function has its own static slot, so find and replace never share an instance.
    static QPointer<TFindDialog> dialog;
    return instance(dialog, Mode::Find);
}

TFindDialog &TFindDialog::ReplaceDlg()
{
    static QPointer<TFindDialog> dialog;
    return instance(dialog, Mode::Replace);
}

QString TFindDialog::findText() const
{
    return FindEdit->text();
}

void TFindDialog::setFindText(const QString &text)
{
    FindEdit->setText(text);
}

QString TFindDialog::replaceText() const
{
    // Null in find mode, which answers an empty string.
    return ReplaceEdit ? ReplaceEdit->text() : QString();
}

void TFindDialog::setReplaceText(const QString &text)
{
    if (ReplaceEdit)
        ReplaceEdit->setText(text);
}

bool TFindDialog::matchCase() const
{
    // Null in replace mode, which makes the answer false whatever was set.
    return CaseBox && CaseBox->isChecked();
}

bool TFindDialog::wholeWord() const
{
    return WordBox && WordBox->isChecked();
}

// Does nothing in replace mode, which has neither box.
void TFindDialog::setOptions(bool matchCase, bool wholeWord)
{
    if (CaseBox)
        CaseBox->setChecked(matchCase);
    if (WordBox)
        WordBox->setChecked(wholeWord);
}
