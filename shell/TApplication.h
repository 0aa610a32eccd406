#pragma once

#include <QApplication>

// The program's application object. An exception that escaped every guard ends here, on its way out of an event
// handler, and is shown in the error box instead of ending the program.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
