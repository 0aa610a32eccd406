#pragma once

#include <QString>

#include <exception>
#include <functional>

class QObject;
class TEBox;

// Program-wide window services.
class FormControl
{
public:
    FormControl() = delete;

    // Shows the failure in the error box and waits until the user closes it. While the box is up a further failure
    // only replaces the stored texts. Failures the user chose to ignore are not shown again. Safe to call from any
    // thread: other threads hand the failure to the main thread and return at once.
    static void ShowErrorMsg(const QString &Msg, const QString &Classname = QString());
    // The application's handler for a failure that no one caught.
    static void AppEventsException(QObject *Sender, const std::exception &E);
    // As AppEventsException for any exception, e.g. std::current_exception() inside a catch block.
    static void ShowException(std::exception_ptr failure);

    // Takes the place of the box (nullptr restores it) and returns the handler it replaced; tests record failures
    // through it instead of answering a modal box.
    using ErrorHandler = std::function<void(const QString &Msg, const QString &Classname)>;
    static ErrorHandler setErrorHandler(ErrorHandler handler);

    // The one error box of the run, created on first use.
    static TEBox *EBox();
    // The demangled C++ type of the exception, as the error box shows it.
    static QString ClassNameOf(const std::exception &E);
};
