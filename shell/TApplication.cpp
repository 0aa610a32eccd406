/*
 * Delivers each event inside a catch-all: an exception escaping a handler goes to the error box,
 * and the event counts as unhandled.
 */
#include "shell/TApplication.h"

#include "shell/FormControl.h"

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        FormControl::ShowException(std::current_exception());
        return false;
    }
}
