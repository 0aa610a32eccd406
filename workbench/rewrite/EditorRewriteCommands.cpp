#include "workbench/rewrite/EditorRewriteCommands.h"

#include "shell/FormControl.h"
#include "shell/ShortcutRouter.h"
#include "shell/SlotGuard.h"
#include "workbench/builder/TSQLBuilderForm.h"
#include "workbench/literals/CodeLiterals.h"
#include "workbench/rewrite/TRefactorForm.h"
#include "workbench/sqlform/SqlFormHost.h"
#include "workbench/sqlform/TSQLForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QHash>
#include <QInputDialog>
#include <QMenu>

#include <span>

namespace {

enum class Run { Refactor, Delete, Copy, Builder };

struct Entry
{
    const char *name;
    const char *caption;
    QKeySequence shortcut;
    Run run;
    int number;
};

constexpr auto ctrlShift = Qt::CTRL | Qt::SHIFT;
constexpr auto ctrlShiftAlt = Qt::CTRL | Qt::SHIFT | Qt::ALT;

// Copy-as-code routines by number.
QString literal(int number, const QString &text)
{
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

// In the order of the main command list: where two commands share a shortcut, the first keeps it.
const QList<Entry> &entries()
{
    using R = TRefactorForm;
    static const QList<Entry> list = {
        {"SQLTOPHP", "Copy as PHP Code", {}, Run::Copy, 0},
        {"CopyAsDelphi", "Copy as Delphi Code", {}, Run::Copy, 1},
        {"CopyAsCPP", "Copy as C Code", {}, Run::Copy, 2},
        {"CopyasJAVA", "Copy as JAVA code", {}, Run::Copy, 3},
        {"DeleteSome", "Delete symbol", {}, Run::Delete, R::Symbol},
        {"DeleteLines", "Delete empty lines", {}, Run::Delete, R::EmptyLines},
        {"RefSelectAll", "Change \"SELECT fields\" to \"SELECT *\"", QKeySequence(ctrlShiftAlt | Qt::Key_A),
         Run::Refactor, R::SelectAll},
        {"RefSelectFields", "Change \"SELECT *\" to \"SELECT fields\"", QKeySequence(ctrlShiftAlt | Qt::Key_Z),
         Run::Refactor, R::SelectFields},
        {"RefInsertToAll", "Change \"INSERT INTO fields\" to \"INSERT INTO\"", QKeySequence(ctrlShift | Qt::Key_Q),
         Run::Refactor, R::InsertToAll},
        {"RefInsertToFields", "Change \"INSERT INTO\" to \"INSERT INTO fields\"", QKeySequence(ctrlShift | Qt::Key_W),
         Run::Refactor, R::InsertToFields},
        {"RefRename", "Rename", QKeySequence(ctrlShift | Qt::Key_F6), Run::Refactor, R::Rename},
        {"FormatStr", "Format", QKeySequence(ctrlShift | Qt::Key_F), Run::Refactor, R::Format},
        {"RefDublicate", "Duplicate", QKeySequence(ctrlShift | Qt::Key_D), Run::Refactor, R::Dublicate},
        {"RefOrderAsc", "Add \"Order by 1 asc\"", {}, Run::Refactor, R::OrderAsc},
        {"RefOrderDesc", "Add \"Order by 1 desc\"", {}, Run::Refactor, R::OrderDesc},
        {"RefDeleteOrder", "Delete \"Order by\"", {}, Run::Refactor, R::DeleteOrderBy},
        {"RefDeleteWhere", "Delete \"Where\"", {}, Run::Refactor, R::DeleteWhereClause},
        {"RefactorDeleteComment", "Delete comments", QKeySequence(ctrlShiftAlt | Qt::Key_A), Run::Refactor,
         R::DeleteComment},
        {"RefAddSeparator", "Add separator", {}, Run::Refactor, R::AddSeparator},
        {"RefExecToBeginEnd", "R&eplace \"Exec\" to \"Begin End\"", {}, Run::Refactor, R::ExecToBeginEnd},
        {"SQLBuilder", "SQL Builder", {}, Run::Builder, 0},
    };
    return list;
}

// "-" a separator, ">Name" opens a submenu, "<" closes it.
constexpr const char *refactorMenu[] = {
    "RefRename",
    "RefDublicate",
    "-",
    ">Select",
    "RefSelectAll",
    "RefSelectFields",
    "-",
    "RefOrderAsc",
    "RefOrderDesc",
    "-",
    "RefDeleteWhere",
    "RefDeleteOrder",
    "<",
    ">Insert",
    "RefInsertToAll",
    "RefInsertToFields",
    "<",
    "-",
    "RefExecToBeginEnd",
    "-",
    "RefAddSeparator",
    "-",
    ">Delete",
    "DeleteSome",
    "DeleteLines",
    "-",
    "RefactorDeleteComment",
    "<",
    "-",
    "FormatStr",
};
constexpr const char *clipboardMenu[] = {"CopyAsDelphi", "CopyAsCPP", "SQLTOPHP", "CopyasJAVA"};

void addToHistory(const QString &statement)
{
    if (SqlFormHost::instance().addToHistory)
        SqlFormHost::instance().addToHistory(statement, QDateTime::currentDateTime(), 0, QString(), QString());
}

TRefactorForm refactorFor(TSQLForm &form)
{
    TRefactorForm::Hooks hooks;
    hooks.addToHistory = addToHistory;
    hooks.fields = [&form](const QString &tableName) { return form.GetFields(tableName); };
    hooks.askText = [](const QString &caption, const QString &prompt, const QString &text) {
        return EditorRewriteCommands::prompt()(caption, prompt, text);
    };
    return TRefactorForm(std::move(hooks), form.editorDialect());
}

// Selects the blank-delimited word at the caret, as the tab's WordAtCaret reads it.
void selectWordAtCaret(TSQLForm &form)
{
    SyntaxEditor *editor = form.GSQL;
    const QString line = editor->line(editor->caretLine());
    int start = std::min(editor->caretColumn(), int(line.size()));
    while (start > 0 && line.at(start - 1) != u' ' && line.at(start - 1) != u'\t')
        --start;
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
        QGuiApplication::clipboard()->setText(literal(entry.number, form.GetText()));
        break;
    case Run::Builder:
        TSQLBuilderForm::instance().exec();
        break;
    }
}

void fillMenu(QMenu *menu, const QHash<QString, QAction *> &actions, std::span<const char *const> layout)
{
    QList<QMenu *> open{menu};
    for (const char *item : layout) {
        const QString name = QString::fromUtf8(item);
        if (name == u"-")
            open.back()->addSeparator();
        else if (name.startsWith(u'>'))
            open.append(open.back()->addMenu(name.mid(1)));
        else if (name == u"<")
            open.removeLast();
        else
            open.back()->addAction(actions.value(name));
    }
}

} // namespace

EditorRewriteCommands::Prompt &EditorRewriteCommands::prompt()
{
    static Prompt ask = [](const QString &caption, const QString &prompt, const QString &text) {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, text, &ok);
        return ok ? std::optional<QString>(answer) : std::nullopt;
    };
    return ask;
}

void EditorRewriteCommands::refactor(TSQLForm &form, int number)
{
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
    addToHistory(before);
    QString text = before;
    refactorFor(form).DeleteWord(text, number);
    putBack(form, before, text);
}

void EditorRewriteCommands::install(TSQLForm &form)
{
    QList<QKeySequence> taken;
    for (const QAction *action : form.actions()) {
        if (!action->shortcut().isEmpty())
            taken.append(action->shortcut());
    }
    QHash<QString, QAction *> actions;
    for (const Entry &entry : entries()) {
        QString caption = QString::fromUtf8(entry.caption);
        auto *action = new QAction(&form);
        action->setObjectName(QString::fromUtf8(entry.name));
        // The main window's command of the same name may hold the key too: both run the same routine.
        if (!entry.shortcut.isEmpty() && !taken.contains(entry.shortcut) &&
            !ShortcutRouter::heldElsewhere(FormControl::MainForm(), entry.shortcut, action->objectName())) {
            action->setShortcut(entry.shortcut);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            taken.append(entry.shortcut);
        }
        action->setText(caption);
        action->setStatusTip(QString::fromUtf8(entry.caption).remove(u'&'));
        QObject::connect(action, &QAction::triggered, &form, guarded([&form, &entry] { run(form, entry); }));
        form.addAction(action);
        actions.insert(action->objectName(), action);
    }
    form.SQLMenu->addSeparator();
    fillMenu(form.SQLMenu->addMenu(QStringLiteral("Refactor")), actions, refactorMenu);
    fillMenu(form.SQLMenu->addMenu(QStringLiteral("Clipboard")), actions, clipboardMenu);
    form.SQLMenu->addAction(actions.value(QStringLiteral("SQLBuilder")));
}
