#pragma once

#include "shell/IDocumentForm.h"
#include "shell/console/ConsoleProcess.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ActionTable;
class QAction;
class QComboBox;
class QMenu;
class QTextEdit;

// The "Command line" tab: runs operating-system command lines one at a time through the user's command
// interpreter and shows what each printed, in the console colours of the Options dialog. The tab stays usable
// while a command runs; the command box is locked until it ends or is stopped.
class TCmdForm : public QWidget, public IDocumentForm
{
    Q_OBJECT

public:
    explicit TCmdForm(QWidget *parent = nullptr);
    ~TCmdForm() override;

    // The creator of console tabs; args.text is the first command, run by open().
    static IDocumentForm *create(const DocumentArgs &args);
    static void registerWindow();

    DocumentKind kind() const override { return DocumentKind::Console; }
    QWidget *widget() override { return this; }
    // The output pane's text.
    QString text() const override;
    void setText(const QString &text) override;
    void open() override;
    bool wordWrap() const override;
    void setWordWrap(bool on) override;

    // Echoes the command line in the input colour and runs it; nothing while a command runs.
    void Execute(const QString &CmdLine);
    // Runs the command box's text; an empty box runs nothing.
    void RunCmd();
    bool running() const { return m_process.running(); }
    // Kills the running command.
    void Stop();

    // Commands of the output pane's menu.
    void Search();
    void OpenAsCode();
    void SaveAsFile();
    void Clear();
    void SetColors();

    // The command history as the command box lists it.
    QStringList history() const;
    QAction *action(const QString &name) const;

    QTextEdit *Con = nullptr;
    QComboBox *Cmd = nullptr;
    QMenu *Popup = nullptr;

signals:
    // A command has ended and its output is in the pane.
    void commandFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showResult(const ConsoleProcess::Result &result);
    void applyBackground();

    ActionTable *m_actions = nullptr;
    ConsoleProcess m_process;
    QString m_firstCommand;
};
