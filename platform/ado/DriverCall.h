#pragma once

// Runs a driver call that may take long (a statement, a fetch) on a worker thread while the GUI thread waits in
// an event loop that the program supplies, so that the window keeps painting and a Stop can cancel the call.
// Calls follow one another: the caller still waits for its call's end, as a plain call would.

#include "platform/ado/EADOError.h"
#include "platform/ado/Odbc.h"

#include <QString>

#include <functional>

// A statement ended by the user's Stop.
class EADOCancelled : public EADOError
{
public:
    EADOCancelled();
};

class DriverCall
{
public:
    DriverCall() = delete;

    // What a waiter is given while a call runs.
    class Waiting
    {
    public:
        virtual ~Waiting() = default;
        virtual bool done() const = 0;
        // Asks the driver to end the call (SQLCancel); the call then ends with EADOCancelled.
        virtual void cancel() = 0;
        virtual bool cancelling() const = 0;
        virtual qint64 elapsedMs() const = 0;
        // Called from the worker thread once the call ended; set and cleared on the GUI thread.
        virtual void setWakeUp(std::function<void()> wakeUp) = 0;
    };
    // Shows the running call and returns once waiting.done() (the program's event loop runs meanwhile).
    using Waiter = std::function<void(Waiting &waiting)>;

    // Without a waiter every call runs on the caller's thread (tools, benchmarks, tests of the layer).
    static void setWaiter(Waiter waiter);
    static bool hasWaiter();
    // The wait before the waiter shows anything: a shorter call never returns to the event loop.
    static void setShowAfter(int milliseconds);

    // Runs work, whose driver calls use statement. Throws what work throws, or EADOCancelled after a Stop. A call
    // made from the GUI thread while another one runs (a timer's, in the waiter's event loop) is refused.
    static void run(SQLHSTMT statement, const std::function<void()> &work);

    // True while the GUI thread waits for a call.
    static bool running();
    // True once Stop was asked for the call running, until the next call starts: work that makes many driver
    // calls reads it between them, where SQLCancel finds nothing to cancel.
    static bool stopRequested();
    // Where a script is, for the waiter to show beside the time ("statement 2 of 5"); 0 of 0 outside a script.
    static void setStep(qsizetype number, qsizetype count);
    static qsizetype stepNumber();
    static qsizetype stepCount();
};
