/*
 * A tool window with one plain-text area in the palette's tooltip colours. The constructor loads
 * its text from the setting NoteSetting and the destructor writes it back, so the note carries
 * over between runs.
 */
#include "shell/windows/TNoteForm.h"

#include "foundation/settings/Cfg.h"
#include "shell/SlotGuard.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TNoteForm::TNoteForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NoteForm"));
    setWindowTitle(QStringLiteral("Note"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    // The tooltip base and text colours go into the editor's Base and Text roles, so the area
    // looks like a tooltip and follows the current palette.
    QPalette info = Memo->palette();
    info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
    info.setColor(QPalette::Text, info.color(QPalette::ToolTipText));
    Memo->setPalette(info);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo);
    // When the setting has never been written, the area starts empty.
    Memo->setPlainText(Cfg::GetString(NoteSetting, QString()));
}

TNoteForm::~TNoteForm()
{
    // Memo can still be read here because Qt deletes child widgets in ~QWidget, which runs after
    // this body. The text is saved whenever the window is destroyed, however it was closed.
    SlotGuard::run([this] { Cfg::SetString(NoteSetting, Memo->toPlainText()); });
}
