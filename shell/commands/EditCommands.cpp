// The Edit, Search and Refactor menus' commands: the standard edit commands act on the focused control, the
// others on the active SQL editor.
#include "foundation/settings/Cfg.h"
#include "shell/FormFactory.h"
#include "shell/SingleWindow.h"
#include "shell/TAForm.h"
#include "shell/commands/BuiltInCommands.h"
#include "shell/commands/MainCommandList.h"
#include "shell/commands/MainCommands.h"
#include "shell/commands/TFindDialog.h"
#include "shell/services/IConnectionServices.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The first six values index the names table in editFocused, so their order must match it. Delete,
// last, has no shared slot and is handled separately.
enum class EditOp { Cut, Copy, Paste, SelectAll, Undo, Redo, Delete };

// With a selection the selected text is removed, otherwise the character after the cursor is
// deleted. The changed cursor is then set back on the edit.
template <typename Edit> void deleteSelection(Edit *edit)
{
    QTextCursor cursor = edit->textCursor();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    else
        cursor.deleteChar();
    edit->setTextCursor(cursor);
}

// The focused control's own command; controls without it are left alone.
void editFocused(EditOp op)
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused)
        return;
    // Delete handles each known control type in turn. Any other control is acted on only if it
    // declares removeSelectedText().
    if (op == EditOp::Delete) {
        if (auto *line = qobject_cast<QLineEdit *>(focused))
            line->del();
        else if (auto *text = qobject_cast<QTextEdit *>(focused))
            deleteSelection(text);
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(focused))
            deleteSelection(plain);
        else if (focused->metaObject()->indexOfMethod("removeSelectedText()") >= 0)
            QMetaObject::invokeMethod(focused, "removeSelectedText");
        return;
    }
    static const char *const names[] = {"cut", "copy", "paste", "selectAll", "undo", "redo"};
    // Editors, line edits, spin boxes and item views all name these slots alike.
    const QByteArray slot = QByteArray(names[int(op)]) + "()";
    if (focused->metaObject()->indexOfMethod(slot.constData()) >= 0)
        QMetaObject::invokeMethod(focused, names[int(op)]);
}

} // namespace

namespace BuiltInCommands {

void addEditCommands(MainCommands &commands, TAForm &main)
{
    Q_UNUSED(main)
    const QList<std::pair<const char *, EditOp>> edits{
        {"EditCut1", EditOp::Cut},      {"EditCopy1", EditOp::Copy},
        {"EditPaste1", EditOp::Paste},  {"EditSelectAll1", EditOp::SelectAll},
        {"EditUndo1", EditOp::Undo},    {"ecRedo1", EditOp::Redo},
        {"EditDelete1", EditOp::Delete}};
    // These commands act on whatever widget has focus when they run, not on the SQL editor.
    for (const auto &[name, op] : edits)
        commands.setBuiltIn(name, [op = op](QAction *) { editFocused(op); });

    // The text is passed through UTF-8 and back, which leaves it as it was.
    const auto recode = [](QAction *) {
        // Both conversion commands share this handler and do nothing unless an SQL form can be
        // got.
        if (FormFactory::CanGetSQLForm())
            FormFactory::SetSQL(QString::fromUtf8(FormFactory::GetSQL().toUtf8()));
    };
    commands.setBuiltIn("ConvertUTF8", recode);
    commands.setBuiltIn("ConvertAnsi", recode);
    commands.setBuiltIn("GotoLine", [](QAction *) { FormFactory::GotoLine(); });
    commands.setBuiltIn("WordWrapAction", [](QAction *) { FormFactory::WordWrap(); });

    const auto letterCase = [](QAction *action) {
        if (!FormFactory::CanGetSQLForm())
            return;
        const QString text = FormFactory::GetSQL();
        // An action data of 1 upper-cases the whole text; any other value lower-cases it.
        FormFactory::SetSQL(action->data().toInt() == 1 ? text.toUpper() : text.toLower());
    };
    for (const char *name : {"caseFirstUpper", "caseUpper", "caseLower"})
        commands.setBuiltIn(name, letterCase);

    commands.setBuiltIn("Addchanges", [](QAction *) {
        if (!FormFactory::CanGetSQLForm())
            return;
        // The ComText setting, with its macros expanded, replaces the editor's selection.
        const QString text = Cfg::GetString(QStringLiteral("ComText"));
        FormFactory::SetSelection(connectionServices().expandMacros(text));
    });

    // Search.
    commands.setBuiltIn("FindWord", [](QAction *) { FormFactory::FindWord(); });
    commands.setBuiltIn("FindNext", [](QAction *) { FormFactory::FindSQL(); });
    commands.setBuiltIn("ReplaceWord", [](QAction *) {
        TFindDialog &dialog = TFindDialog::ReplaceDlg();
        // The shared replace dialog is marked once it has been wired. Running the command again
        // therefore adds no duplicate connections that would search or replace several times per
        // click.
        if (!dialog.property("tevrandiWired").toBool()) {
            dialog.setProperty("tevrandiWired", true);
            QObject::connect(&dialog, &TFindDialog::findNext, &dialog, [&dialog] {
                // The find dialog gets the replace dialog's text before FindSQL runs.
                TFindDialog::FindDlg().setFindText(dialog.findText());
                FormFactory::FindSQL();
            });
            QObject::connect(&dialog, &TFindDialog::replace, &dialog, [] { FormFactory::ReplaceSQL(); });
        }
        showAndRaise(&dialog, false);
    });

    // Refactor: the rewriting and deleting commands by Tag.
    for (const ActionSpec &command : MainCommandList::all()) {
        const QString &name = command.name;
        if ((name.startsWith(QLatin1String("Ref")) && name != QLatin1String("RefreshConnection")) ||
            name == QLatin1String("FormatStr")) {
            commands.setBuiltIn(name, [](QAction *action) { FormFactory::Refactor(action->data().toInt()); });
        }
    }
    for (const char *name : {"DeleteSome", "DeleteLines"}) {
        // Both delete commands share one handler, and the action's data tells DeleteKey what to
        // remove.
        commands.setBuiltIn(name, [](QAction *action) { FormFactory::DeleteKey(action->data().toInt()); });
    }
}

} // namespace BuiltInCommands
