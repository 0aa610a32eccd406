/*
 * Shows a modal box while a driver call runs and keeps the GUI responsive by running a local event
 * loop until the call ends. install() registers wait() as DriverCall's waiter. wait() creates the
 * box on the stack and starts a 100 ms timer that refreshes the text and quits the loop once the
 * call is done. A wake-up callback can also end the loop between ticks. The Stop button, Escape
 * and closing the window all cancel the call and refresh the box, which disables Stop once
 * cancelling starts.
 */
#include "shell/RunningStatementBox.h"

#include "shell/FormControl.h"
#include "shell/TAForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

RunningStatementBox::RunningStatementBox(DriverCall::Waiting &waiting, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_waiting(waiting)
    , m_state(new QLabel(this))
    , m_stop(new QPushButton(QStringLiteral("Stop"), this))
{
    setObjectName(QStringLiteral("RunningStatementBox"));
    setWindowTitle(QStringLiteral("Running"));
    setWindowModality(Qt::ApplicationModal);
    m_state->setObjectName(QStringLiteral("RunState"));
    m_stop->setObjectName(QStringLiteral("Stop"));
    // Keeps Enter from pressing Stop.
    m_stop->setAutoDefault(false);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_state, 1);
    layout->addWidget(m_stop);
    connect(m_stop, &QPushButton::clicked, this, [this] {
        m_waiting.cancel();
        refresh();
    });
    refresh();
}

QString RunningStatementBox::stateText(qsizetype number, qsizetype count, qint64 elapsedMs, bool stopping)
{
    // Tenths of a second; 3400 ms shows as "3.4".
    const QString time = QString::number(double(elapsedMs) / 1000.0, 'f', 1);
    const QString what =
        count > 1 ? QStringLiteral("statement %1 of %2").arg(number).arg(count) : QStringLiteral("statement");
    if (stopping)
        return QStringLiteral("Stopping %1 \u00b7 %2 s").arg(what, time);
    return QStringLiteral("Running %1 \u00b7 %2 s").arg(what, time);
}

void RunningStatementBox::refresh()
{
    m_state->setText(
        stateText(DriverCall::stepNumber(), DriverCall::stepCount(), m_waiting.elapsedMs(), m_waiting.cancelling()));
    m_stop->setEnabled(!m_waiting.cancelling());
}

void RunningStatementBox::closeEvent(QCloseEvent *event)
{
    // The box goes with its statement; closing it is a Stop.
    event->ignore();
    m_waiting.cancel();
    refresh();
}

void RunningStatementBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_waiting.cancel();
        refresh();
        return;
    }
    // Other keys are ignored and never reach QDialog's own handler, so the dialog's usual Enter
    // and Escape handling never runs.
    event->ignore();
}

void RunningStatementBox::wait(DriverCall::Waiting &waiting)
{
    // Falls back to the main form when no window is active.
    QWidget *parent = QApplication::activeWindow();
    if (!parent)
        parent = FormControl::MainForm();
    QEventLoop loop;
    RunningStatementBox box(waiting, parent);
    QTimer tick;
    tick.setInterval(100);
    connect(&tick, &QTimer::timeout, &box, [&] {
        box.refresh();
        if (waiting.done())
            loop.quit();
    });
    // The quit is queued, so it is posted to the loop's thread and does not run inside the caller.
    waiting.setWakeUp([&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    tick.start();
    box.show();
    // A call that has already finished opens no loop.
    if (!waiting.done())
        loop.exec(QEventLoop::AllEvents);
    // Cleared before the loop goes out of scope, because the callback holds a reference to it.
    waiting.setWakeUp(nullptr);
    box.hide();
}

void RunningStatementBox::install()
{
    DriverCall::setWaiter([](DriverCall::Waiting &waiting) { wait(waiting); });
}
