#include "platform/ado/DriverCall.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

EADOCancelled::EADOCancelled()
    : EADOError(QStringLiteral("Cancelled"), QStringLiteral("HY008"))
{}

namespace {

using Clock = std::chrono::steady_clock;

// One worker for the whole program: calls never overlap, and a thread started per statement would cost a long
// script more than its statements.
class Worker
{
public:
    Worker()
    {
        std::thread([this] { loop(); }).detach();
    }

    // Hands work over; the caller then waits for finished().
    void start(const std::function<void()> *work)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_error = nullptr;
            m_done.store(false);
            m_work.store(work);
        }
        m_wake.notify_one();
    }

    // True once the work ended, waiting at most timeout.
    bool waitFor(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        return m_finished.wait_for(lock, timeout, [this] { return m_done.load(); });
    }

    std::exception_ptr finish()
    {
        std::unique_lock lock(m_mutex);
        m_finished.wait(lock, [this] { return m_done.load(); });
        m_wakeUp = nullptr;
        return m_error;
    }

    bool done() const { return m_done.load(); }

    void setWakeUp(std::function<void()> wakeUp)
    {
        const std::lock_guard lock(m_mutex);
        // Set after the end: the waiter is woken at once.
        if (m_done && wakeUp)
            wakeUp();
        m_wakeUp = std::move(wakeUp);
    }

private:
    void loop()
    {
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_work.load() != nullptr; });
            }
            const std::function<void()> *work = m_work.exchange(nullptr);
            std::exception_ptr error;
            try {
                (*work)();
            } catch (...) {
                error = std::current_exception();
            }
            {
                // The wake-up is called under the lock, so the waiter cannot clear it (and free what it posts to)
                // while it runs.
                const std::lock_guard lock(m_mutex);
                m_error = error;
                m_done.store(true);
                if (m_wakeUp)
                    m_wakeUp();
            }
            m_finished.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::atomic<const std::function<void()> *> m_work = nullptr;
    std::atomic<bool> m_done = true;
    std::exception_ptr m_error;
    std::function<void()> m_wakeUp;
};

Worker &worker()
{
    // Never destroyed: the thread sleeps until the process ends.
    static Worker *instance = new Worker;
    return *instance;
}

DriverCall::Waiter &waiterSlot()
{
    static DriverCall::Waiter waiter;
    return waiter;
}

int showAfter = 250;
bool isRunning = false;
std::atomic<bool> stopAsked = false;

qsizetype stepAt = 0;
qsizetype stepsInAll = 0;

class CallWaiting final : public DriverCall::Waiting
{
public:
    CallWaiting(SQLHSTMT statement, Clock::time_point started)
        : m_statement(statement)
        , m_started(started)
    {}

    bool done() const override { return worker().done(); }
    void cancel() override
    {
        if (m_cancelling.exchange(true))
            return;
        stopAsked = true;
        // SQLCancel is the one call the driver takes on a statement that another thread is running.
        SQLCancel(m_statement);
    }
    bool cancelling() const override { return m_cancelling; }
    qint64 elapsedMs() const override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_started).count();
    }
    void setWakeUp(std::function<void()> wakeUp) override { worker().setWakeUp(std::move(wakeUp)); }

private:
    SQLHSTMT m_statement;
    Clock::time_point m_started;
    std::atomic<bool> m_cancelling = false;
};

} // namespace

void DriverCall::setWaiter(Waiter waiter)
{
    waiterSlot() = std::move(waiter);
}

bool DriverCall::hasWaiter()
{
    return bool(waiterSlot());
}

void DriverCall::setShowAfter(int milliseconds)
{
    showAfter = milliseconds;
}

bool DriverCall::running()
{
    return isRunning;
}

bool DriverCall::stopRequested()
{
    return stopAsked;
}

void DriverCall::setStep(qsizetype number, qsizetype count)
{
    stepAt = number;
    stepsInAll = count;
}

qsizetype DriverCall::stepNumber()
{
    return stepAt;
}

qsizetype DriverCall::stepCount()
{
    return stepsInAll;
}

void DriverCall::run(SQLHSTMT statement, const std::function<void()> &work)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!waiterSlot() || !app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    if (isRunning)
        throw EADOError(QStringLiteral("A statement is running: wait for its end or stop it."));
    struct RunningScope
    {
        RunningScope() { isRunning = true; }
        ~RunningScope() { isRunning = false; }
    } scope;
    stopAsked = false;
    const Clock::time_point started = Clock::now();
    Worker &w = worker();
    w.start(&work);
    CallWaiting waiting(statement, started);
    if (!w.waitFor(std::chrono::milliseconds(showAfter))) {
        try {
            waiterSlot()(waiting);
        } catch (...) {
            // The call still runs on the worker and uses work's objects: it ends before anything unwinds.
            w.finish();
            throw;
        }
    }
    const std::exception_ptr error = w.finish();
    // A server may end a stopped statement without an error (MariaDB's SLEEP answers 1): the user's Stop holds.
    if (waiting.cancelling())
        throw EADOCancelled();
    if (error)
        std::rethrow_exception(error);
}
