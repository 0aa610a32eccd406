#pragma once

// The small window that shows a statement running off the GUI thread: where the script is, the time so far and
// Stop. It is application-modal, so clicks and keys meant for other windows are refused while it shows rather
// than queued and replayed once the statement ends.

#include "platform/ado/DriverCall.h"

#include <QDialog>

class QLabel;
class QPushButton;

class RunningStatementBox : public QDialog
{
    Q_OBJECT

public:
    explicit RunningStatementBox(DriverCall::Waiting &waiting, QWidget *parent = nullptr);

    // Makes this box the program's waiter for driver calls.
    static void install();
    // Shows a box over the active window until the call ends.
    static void wait(DriverCall::Waiting &waiting);

    // "Running statement 2 of 5 · 3.4 s".
    static QString stateText(qsizetype number, qsizetype count, qint64 elapsedMs, bool stopping);

    QPushButton *stopButton() const { return m_stop; }
    QLabel *stateLabel() const { return m_state; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();

    DriverCall::Waiting &m_waiting;
    QLabel *m_state;
    QPushButton *m_stop;
};
