/*
 * Builds the console tab: a read-only output pane, an editable command box that keeps the history,
 * and a popup menu whose actions also carry the tab's shortcuts. A command arrives by Enter in the
 * box or through open() and flows Execute, RunCmd, then the ConsoleProcess member. When the
 * process reports its end, showResult writes the output and errors, unlocks the box and records
 * the line. Execute and RunCmd return at once while a command runs, so only one runs at a time.
 */
#include "shell/console/TCmdForm.h"

#include "foundation/text/TextEditHelpers.h"
#include "foundation/text/TextFiles.h"
#include "foundation/text/Translation.h"
#include "shell/ActionTable.h"
#include "shell/FormFactory.h"
#include "shell/SlotGuard.h"
#include "shell/console/ConsoleColors.h"
#include "shell/options/TaCfgForm.h"
#include "shell/services/IDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

// A block of output as one more line of the pane: every line followed by a line end, so the block's last line end
// leaves an empty line and an empty block adds one.
QString block(const QStringList &lines)
{
    // For example, {"a", "b"} gives "a\nb\n" and an empty list gives the empty string.
    QString text;
    for (const QString &line : lines)
        text += line + u'\n';
    return text;
}

} // namespace

TCmdForm::TCmdForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CmdForm"));
    setWindowTitle(translated("Command line"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    Con = new QTextEdit(this);
    Con->setObjectName(QStringLiteral("Con"));
    // The pane only changes through appended output, and pasting rich text into it is turned off.
    Con->setReadOnly(true);
    Con->setAcceptRichText(false);
    Con->setLineWrapMode(QTextEdit::NoWrap);
    Con->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A custom policy sends the right click to the handler connected below, which opens Popup
    // instead of QTextEdit's own menu.
    Con->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(Con, 1);

    Cmd = new QComboBox(this);
    Cmd->setObjectName(QStringLiteral("Cmd"));
    Cmd->setEditable(true);
    // The history is kept by RunCmd, once per command and without regard to case.
    Cmd->setInsertPolicy(QComboBox::NoInsert);
    Cmd->lineEdit()->setPlaceholderText(QStringLiteral(">"));
    layout->addWidget(Cmd);
    // Enter is taken before the line and the box see it: both would react, and the box would run it twice.
    Cmd->lineEdit()->installEventFilter(this);

    // The ActionTable builds the actions from specs and places them wherever a spec names "popup",
    // the place registered next.
    m_actions = new ActionTable(this);
    Popup = new QMenu(this);
    Popup->setObjectName(QStringLiteral("Popup"));
    m_actions->addPlace(QStringLiteral("popup"), Popup);
    const QStringList popup{QStringLiteral("popup")};
    // Builds one spec whose handler ignores its QAction and runs the given callable. It captures
    // the local popup list by reference, so it is only usable inside this constructor.
    const auto row = [&popup](const char *name, const char *caption, const QKeySequence &keys,
                              std::function<void()> run) {
        return ActionSpec{.name = QString::fromLatin1(name),
                          .caption = Translation::TranslateText(QString::fromUtf8(caption)),
                          .shortcut = keys,
                          .handler = [run = std::move(run)](QAction *) { run(); },
                          .places = popup,
                          // The tab's keys only act while the focus is inside it, so consoles and editors side by
                          // side keep theirs.
                          .shortcutContext = Qt::WidgetWithChildrenShortcut};
    };
    // Built apart so it can be made checkable. Its handler reads the action's new check state and
    // passes it to setWordWrap.
    ActionSpec wrap = row("WordWrap", "Word Wrap", QKeySequence(),
                          [this] { setWordWrap(action(QStringLiteral("WordWrap"))->isChecked()); });
    wrap.checkable = true;
    m_actions->addAll({
        row("Search", "Search", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { Search(); }),
        ActionSpec::separator(popup),
        row("SelectAll", "Select All", QKeySequence(Qt::CTRL | Qt::Key_A), [this] { Con->selectAll(); }),
        row("Copy", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C), [this] { Con->copy(); }),
        ActionSpec::separator(popup),
        wrap,
        ActionSpec::separator(popup),
        row("OpenAsCode", "Open as code", QKeySequence(), [this] { OpenAsCode(); }),
        row("SaveAsFile", "Save as file", QKeySequence(), [this] { SaveAsFile(); }),
        ActionSpec::separator(popup),
        row("Clear", "Clear", QKeySequence(), [this] { Clear(); }),
        ActionSpec::separator(popup),
        row("SetColors", "Set colors", QKeySequence(), [this] { SetColors(); }),
        ActionSpec::separator(popup),
        row("Stop", "Stop", QKeySequence(Qt::Key_Escape), [this] { Stop(); }),
    });
    // Stop is enabled only while a command runs: RunCmd turns it on and showResult turns it off.
    action(QStringLiteral("Stop"))->setEnabled(false);
    connect(Con, &QWidget::customContextMenuRequested, this,
            guarded([this](const QPoint &pos) { Popup->popup(Con->viewport()->mapToGlobal(pos)); }));

    // Every run ends here, whether it finished, was stopped or failed to start, so the box and
    // Stop are always reset.
    connect(&m_process, &ConsoleProcess::finished, this,
            guarded([this](const ConsoleProcess::Result &result) { showResult(result); }));
    // Applied once at build. showEvent and SetColors apply it again, so a changed setting appears
    // later.
    applyBackground();
}

TCmdForm::~TCmdForm() = default;

IDocumentForm *TCmdForm::create(const DocumentArgs &args)
{
    auto *form = new TCmdForm;
    // The first command is only stored here; it runs when open() is called.
    form->m_firstCommand = args.text;
    return form;
}

void TCmdForm::registerWindow()
{
    FormFactory::registerCreator(DocumentKind::Console, &TCmdForm::create);
}

QString TCmdForm::text() const
{
    return Con->toPlainText();
}

void TCmdForm::setText(const QString &text)
{
    Con->setPlainText(text);
}

void TCmdForm::open()
{
    // An empty first command is still passed to Execute, but RunCmd then finds a blank line,
    // clears the box and starts nothing.
    Execute(m_firstCommand);
}

bool TCmdForm::wordWrap() const
{
    // Any wrap mode other than NoWrap counts as on.
    return Con->lineWrapMode() != QTextEdit::NoWrap;
}

void TCmdForm::setWordWrap(bool on)
{
    Con->setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    // Keeps the menu check in step when wrap is set from outside the menu.
    action(QStringLiteral("WordWrap"))->setChecked(on);
}

void TCmdForm::Execute(const QString &CmdLine)
{
    // Checked before echoing, so a line entered during a run is neither echoed nor run.
    if (running())
        return;
    TextEditHelpers::AppendColoredLine(Con, CmdLine, ConsoleColors::input());
    // The line goes into the box because RunCmd runs whatever text the box shows.
    Cmd->setEditText(CmdLine);
    RunCmd();
}

void TCmdForm::RunCmd()
{
    if (running())
        return;
    // The blank check trims, but the untrimmed line is what runs and what enters the history.
    const QString line = Cmd->currentText();
    if (line.trimmed().isEmpty()) {
        Cmd->clearEditText();
        return;
    }
    // start also refuses a blank line or a second run. Both cases are ruled out above, and on
    // refusal the box stays enabled.
    if (!m_process.start(line))
        return;
    // The box stays disabled until showResult, so no second command can be typed meanwhile.
    Cmd->setEnabled(false);
    action(QStringLiteral("Stop"))->setEnabled(true);
}

void TCmdForm::Stop()
{
    // The end still comes later through finished and showResult, marked as stopped.
    m_process.stop();
}

void TCmdForm::showResult(const ConsoleProcess::Result &result)
{
    Cmd->setEnabled(true);
    action(QStringLiteral("Stop"))->setEnabled(false);
    // Output and error blocks are appended even when empty. One status line then follows, chosen
    // in this order: failed start, stopped, or non-zero exit. For example, exit code 2 appends
    // "Exit code 2", and a clean exit adds no status line.
    const QColor error = ConsoleColors::error();
    TextEditHelpers::AppendColoredLine(Con, block(result.out), ConsoleColors::output());
    TextEditHelpers::AppendColoredLine(Con, block(result.err), error);
    if (!result.started)
        TextEditHelpers::AppendColoredLine(Con, translated("Cannot start the command interpreter: ") + result.failure,
                                           error);
    else if (result.stopped)
        TextEditHelpers::AppendColoredLine(Con, translated("Stopped"), error);
    else if (result.exitCode != 0)
        TextEditHelpers::AppendColoredLine(Con, translated("Exit code ") + QString::number(result.exitCode), error);

    // MatchFixedString compares without regard to case, so "ls" after "LS" adds no second history
    // entry.
    if (Cmd->findText(result.commandLine, Qt::MatchFixedString) < 0)
        Cmd->addItem(result.commandLine);
    // Index -1 plus a cleared edit leaves the box empty for the next command instead of showing a
    // history item.
    Cmd->setCurrentIndex(-1);
    Cmd->clearEditText();
    // Both the cursor and the scroll bar move to the end, so the newest output is in view.
    Con->moveCursor(QTextCursor::End);
    Con->verticalScrollBar()->setValue(Con->verticalScrollBar()->maximum());
    Cmd->setFocus();
    emit commandFinished();
}

void TCmdForm::Search()
{
    const QString caption = translated("Search");
    const QString prompt = translated("Enter text to search");
    // Highlights only when askText returns a value.
    if (const std::optional<QString> text = ::dialogs().askText(caption, prompt, QString(), this))
        TextEditHelpers::HighlightAllText(Con, *text);
}

void TCmdForm::OpenAsCode()
{
    // Sends the whole pane text, not the selection.
    FormFactory::SQLUpdate(Con->toPlainText(), QString(), false);
}

void TCmdForm::SaveAsFile()
{
    FileDialogSetup setup;
    setup.parent = this;
    setup.caption = translated("Save as file");
    const QString file = ::dialogs().saveFileName(setup);
    // Nothing is written when the save dialog returns no file name.
    if (file.isEmpty())
        return;
    // An empty pane writes no lines. Otherwise the text splits on line ends, so the trailing line
    // end each block leaves becomes a final empty entry before joinLines.
    const QStringList lines = Con->document()->isEmpty() ? QStringList() : Con->toPlainText().split(u'\n');
    TextFiles::writeWholeFile(file, TextFiles::encode(TextFiles::joinLines(lines)));
}

void TCmdForm::Clear()
{
    const QString question = translated("Clear?");
    // Asks first, since the cleared output cannot be brought back.
    if (::dialogs().askQuestion(windowTitle(), question, this))
        Con->clear();
}

void TCmdForm::SetColors()
{
    // Opens the options at its EntryGrid page and then reapplies the background. The other colours
    // need no step because ConsoleColors is read on each append.
    FormFactory::Configuration(TaCfgForm::EntryGrid);
    applyBackground();
}

QStringList TCmdForm::history() const
{
    QStringList items;
    // Box order is the order in which distinct commands first ended, since showResult appends each
    // new one.
    for (int i = 0; i < Cmd->count(); ++i)
        items.append(Cmd->itemText(i));
    return items;
}

QAction *TCmdForm::action(const QString &name) const
{
    return m_actions->action(name);
}

bool TCmdForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only Return and Enter in the command box's line edit are taken; every other event goes on to
    // the base filter.
    if (watched == Cmd->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Runs the box's current text through Execute, so the running check and the echo apply
            // as for any command.
            SlotGuard::run([this] { Execute(Cmd->currentText()); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TCmdForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Rereads the background each time the tab is shown, so a setting changed elsewhere appears on
    // return.
    SlotGuard::run([this] { applyBackground(); });
}

void TCmdForm::applyBackground()
{
    // Only the Base role changes, and it paints the pane's background; text colours come from the
    // append calls.
    QPalette palette = Con->palette();
    palette.setColor(QPalette::Base, ConsoleColors::background());
    Con->setPalette(palette);
}
