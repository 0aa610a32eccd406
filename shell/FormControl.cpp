/*
 * Routes every reported failure to one place on the main thread: calls from other threads are
 * queued there, the text goes through ErrorTextMask::mask if set, and then either to a handler
 * installed by setErrorHandler or to the single TEBox. ShowException and AppEventsException turn
 * exceptions into message text and a demangled type name before passing them to ShowErrorMsg.
 */
#include "shell/FormControl.h"

#include "shell/ErrorTextMask.h"
#include "shell/TEBox.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace {

FormControl::ErrorHandler &errorHandler()
{
    // A function-local static is built on first use, so it exists whenever setErrorHandler or
    // ShowErrorMsg first runs.
    static FormControl::ErrorHandler handler;
    return handler;
}

} // namespace

void FormControl::ShowErrorMsg(const QString &Msg, const QString &Classname)
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object there is nowhere to show the failure, and it is dropped.
    if (!app)
        return;
    if (QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [Msg, Classname] { ShowErrorMsg(Msg, Classname); }, Qt::QueuedConnection);
        return;
    }
    // Masking comes before the handler, so an installed handler also gets the masked text.
    const QString text = ErrorTextMask::mask ? ErrorTextMask::mask(Msg) : Msg;
    if (errorHandler()) {
        errorHandler()(text, Classname);
        return;
    }
    TEBox *box = EBox();
    if (box->IsIgnored(Classname, text))
        return;
    box->SetErrorText(text);
    box->SetErrorClass(Classname);
    // An open box means its exec is running further up the stack; only the texts change, so no
    // second exec is nested.
    if (box->isVisible())
        return;
    box->exec();
    if (box->TerminateRequested())
        TEBox::Terminate(EXIT_FAILURE);
}

void FormControl::AppEventsException(QObject *Sender, const std::exception &E)
{
    Q_UNUSED(Sender)
    ShowErrorMsg(QString::fromUtf8(E.what()), ClassNameOf(E));
}

void FormControl::ShowException(std::exception_ptr failure)
{
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        AppEventsException(nullptr, e);
    } catch (...) {
        ShowErrorMsg("Unknown error", QString());
    }
}

FormControl::ErrorHandler FormControl::setErrorHandler(ErrorHandler handler)
{
    ErrorHandler previous = std::move(errorHandler());
    errorHandler() = std::move(handler);
    return previous;
}

TEBox *FormControl::EBox()
{
    // The QPointer becomes null once the box is deleted at quit, so a later call builds a new box.
    static QPointer<TEBox> box;
    if (!box) {
        box = new TEBox;
        // Widgets must go before the application object does; the box lives until the main loop ends.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, box, &QObject::deleteLater);
    }
    return box;
}

QString FormControl::ClassNameOf(const std::exception &E)
{
    const char *mangled = typeid(E).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free; with a status other than 0
    // the mangled name is shown, e.g. "St13runtime_error" instead of "std::runtime_error".
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                          &std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : mangled);
}
