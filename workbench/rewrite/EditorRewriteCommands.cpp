/*
 * Builds the SQL editor's rewrite commands and puts them into its command table. A static list
 * maps command names to a routine and a number: refactorings and deletions through TRefactorForm,
 * copy-as-code through CodeLiterals, and the SQL builder. appendMenuRows walks the main window's
 * menu layout so that the editor's context menu shows the same commands in the same order with the
 * main window's captions and keys, keeping only names present in both the list and the main
 * command list. Refactorings rewrite the editor's whole text and write it back only when it
 * changed.
 */
#include "workbench/rewrite/EditorRewriteCommands.h"

#include "shell/ActionTable.h"
#include "shell/commands/MainCommandList.h"
#include "shell/commands/MainMenus.h"
#include "shell/services/IDialogs.h"
#include "workbench/builder/TSQLBuilderForm.h"
#include "workbench/literals/CodeLiterals.h"
#include "workbench/rewrite/TRefactorForm.h"
#include "workbench/services/ISqlEditorServices.h"
#include "workbench/sqlform/TSQLForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QSet>

namespace {

enum class Run { Refactor, Delete, Copy, Builder };

// A rewriting command of the editor: the routine it runs and the number it hands over. Caption and key are
// the main window's command of the same name.
struct Entry
{
    const char *name;
    Run run;
    int number;
};

// Copy-as-code routines by number.
QString literal(int number, const QString &text)
{
    // Numbers 0 to 2 pick PHP, Delphi and C; any other number gives Java.
    switch (number) {
    case 0:
        return CodeLiterals::SQLToPHP(text);
    case 1:
        return CodeLiterals::SQLToDelphi(text);
    case 2:
        return CodeLiterals::SQLToC(text);
    default:
        return CodeLiterals::SQLToJava(text);
    }
}

const QList<Entry> &entries()
{
    using R = TRefactorForm;
    // Built once and kept for the run: actions hold references to these entries. Copy numbers are
    // the literal routine's numbers, the others TRefactorForm's.
    static const QList<Entry> list = {
        {"SQLTOPHP", Run::Copy, 0},
        {"CopyAsDelphi", Run::Copy, 1},
        {"CopyAsCPP", Run::Copy, 2},
        {"CopyasJAVA", Run::Copy, 3},
        {"DeleteSome", Run::Delete, R::Symbol},
        {"DeleteLines", Run::Delete, R::EmptyLines},
        {"RefSelectAll", Run::Refactor, R::SelectAll},
        {"RefSelectFields", Run::Refactor, R::SelectFields},
        {"RefInsertToAll", Run::Refactor, R::InsertToAll},
        {"RefInsertToFields", Run::Refactor, R::InsertToFields},
        {"RefRename", Run::Refactor, R::Rename},
        {"FormatStr", Run::Refactor, R::Format},
        {"RefDublicate", Run::Refactor, R::Dublicate},
        {"RefOrderAsc", Run::Refactor, R::OrderAsc},
        {"RefOrderDesc", Run::Refactor, R::OrderDesc},
        {"RefDeleteOrder", Run::Refactor, R::DeleteOrderBy},
        {"RefDeleteWhere", Run::Refactor, R::DeleteWhereClause},
        {"RefactorDeleteComment", Run::Refactor, R::DeleteComment},
        {"RefAddSeparator", Run::Refactor, R::AddSeparator},
        {"RefExecToBeginEnd", Run::Refactor, R::ExecToBeginEnd},
    };
    return list;
}

const Entry *entryNamed(const QString &name)
{
    for (const Entry &entry : entries()) {
        // A linear search by exact name; an unknown name gives nullptr, which leaves that menu
        // item out.
        if (name == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

void addToHistory(const QString &statement)
{
    // Saved with the current time, 0 and two empty strings as its other details.
    sqlEditorServices().addToHistory(statement, QDateTime::currentDateTime(), 0, QString(), QString());
}

TRefactorForm refactorFor(TSQLForm &form)
{
    TRefactorForm::Hooks hooks;
    hooks.addToHistory = addToHistory;
    // The hook holds the form by reference, so the refactorer must not outlive the form; each use
    // here is immediate.
    hooks.fields = [&form](const QString &tableName) { return form.GetFields(tableName); };
    hooks.askText = [](const QString &caption, const QString &prompt, const QString &text) {
        return dialogs().askText(caption, prompt, text);
    };
    return TRefactorForm(std::move(hooks), form.editorDialect());
}

// Selects the blank-delimited word at the caret, as the tab's WordAtCaret reads it.
void selectWordAtCaret(TSQLForm &form)
{
    SyntaxEditor *editor = form.GSQL;
    const QString line = editor->line(editor->caretLine());
    // The caret column is limited to the line length, then walks back to the nearest blank: in
    // "select abc" with the caret at column 9 the word starts at 7.
    int start = std::min(editor->caretColumn(), int(line.size()));
    while (start > 0 && line.at(start - 1) != u' ' && line.at(start - 1) != u'\t')
        --start;
    // Moves back from the caret's position to the word start; the length comes from WordAtCaret.
    editor->setSelection(editor->caretPosition() - (editor->caretColumn() - start), int(form.WordAtCaret().size()));
}

void putBack(TSQLForm &form, const QString &before, const QString &after)
{
    // An unchanged text is not written back, so the caret and the undo history stay.
    if (after != before)
        form.SetText(after);
}

void run(TSQLForm &form, const Entry &entry)
{
    switch (entry.run) {
    case Run::Refactor:
        EditorRewriteCommands::refactor(form, entry.number);
        break;
    case Run::Delete:
        EditorRewriteCommands::deleteWord(form, entry.number);
        break;
    case Run::Copy:
        // Copies the whole editor text, converted to a code literal, not just the selection.
        QGuiApplication::clipboard()->setText(literal(entry.number, form.GetText()));
        break;
    case Run::Builder:
        TSQLBuilderForm::instance().exec();
        break;
    }
}

ActionSpec commandRow(TSQLForm &form, const QString &caption, const QKeySequence &shortcut, const Entry &entry,
                      const QString &place)
{
    return {.name = QString::fromUtf8(entry.name),
            .caption = caption,
            .hint = QString(caption).remove(u'&'),
            .shortcut = shortcut,
            .handler = [&form, &entry](QAction *) { run(form, entry); },
            .places = {place},
            .shortcutContext = Qt::WidgetWithChildrenShortcut};
}

// The editor's rows of a menu of the main window's bar (only its submenu `inner` when given), with the commands
// the editor has, under `place`: the editor's menu follows the main window's. Separators of left-out commands
// go with them.
void appendMenuRows(QList<ActionSpec> &rows, TSQLForm &form, const QString &title, const QString &inner,
                    const QString &place)
{
    QStringList layout;
    for (const MenuLayout &menu : MainMenus::bar()) {
        // A title not in the bar leaves the layout empty, so no rows are added.
        if (menu.title == title)
            layout = menu.entries;
    }
    QStringList open;
    QStringList pendingSeparators;
    QSet<QString> filled;
    for (const QString &item : std::as_const(layout)) {
        // ">" opens a submenu and "<" closes the last one; the open path joined with "/" names
        // where an item goes.
        if (item.startsWith(u'>')) {
            open.append(item.mid(1));
            continue;
        }
        if (item == u"<") {
            open.removeLast();
            continue;
        }
        const QString at = open.join(u'/');
        // With inner given, only items in that submenu or below it are kept.
        if (!inner.isEmpty() && at != inner && !at.startsWith(inner + u'/'))
            continue;
        const QString target = at.isEmpty() ? place : place + u'/' + at;
        if (item == u"-" || item == u"@-") {
            // A separator is held back and only recorded once its menu already has a command, so
            // leading separators are dropped and several in a row give one.
            if (filled.contains(target) && !pendingSeparators.contains(target))
                pendingSeparators.append(target);
            continue;
        }
        const Entry *entry = entryNamed(item);
        const ActionSpec *command = MainCommandList::find(item);
        if (!entry || !command)
            continue;
        // Held separators of this menu or of a menu above it are written just before the command,
        // so a separator whose menu gets no further command never appears.
        for (qsizetype i = 0; i < pendingSeparators.size();) {
            const QString &menu = pendingSeparators.at(i);
            if (target == menu || target.startsWith(menu + u'/')) {
                rows.append(ActionSpec::separator({menu}));
                pendingSeparators.removeAt(i);
            } else {
                ++i;
            }
        }
        rows.append(commandRow(form, command->caption, command->shortcut, *entry, target));
        // Marks the target and each menu above it as filled: "popup/Refactor/Order" marks itself,
        // "popup/Refactor" and "popup", and the loop ends when section leaves an empty string.
        for (QString menu = target; !menu.isEmpty(); menu = menu.section(u'/', 0, -2))
            filled.insert(menu);
    }
}

} // namespace

void EditorRewriteCommands::refactor(TSQLForm &form, int number)
{
    // A rename without a selection first selects the word at the caret to name what is renamed.
    if (number == TRefactorForm::Rename && form.GSQL->selLength() == 0)
        selectWordAtCaret(form);
    const QString before = form.GetText();
    QString text = before;
    refactorFor(form).Refactor(text, number);
    putBack(form, before, text);
}

void EditorRewriteCommands::deleteWord(TSQLForm &form, int number)
{
    const QString before = form.GetText();
    // The text before the deletion goes to history first; refactor records history through the
    // refactorer's own hook instead.
    addToHistory(before);
    QString text = before;
    refactorFor(form).DeleteWord(text, number);
    putBack(form, before, text);
}

void EditorRewriteCommands::install(TSQLForm &form)
{
    const QString popup = QStringLiteral("popup");
    // A leading separator keeps the rewrite commands apart from the popup's existing rows.
    QList<ActionSpec> rows{ActionSpec::separator({popup})};
    // The Refactor menu becomes a submenu of the popup; the Edit menu's Clipboard submenu comes
    // out as "popup/Clipboard".
    appendMenuRows(rows, form, QStringLiteral("Refactor"), QString(), QStringLiteral("popup/Refactor"));
    appendMenuRows(rows, form, QStringLiteral("Edit"), QStringLiteral("Clipboard"), popup);
    // Static, so the action's reference to it stays valid; the builder row has no key.
    static const Entry builder{"SQLBuilder", Run::Builder, 0};
    rows.append(commandRow(form, QStringLiteral("SQL Builder"), {}, builder, popup));
    // Where the main window holds a key too, both commands run the same routine.
    form.commandTable()->addAll(rows);
}
