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

// How long each side of a hand-over keeps its core and polls before it sleeps. A sleeping thread takes tens of
// microseconds to wake, more than a short statement runs: the worker polls for the next statement of a script
// while the window's thread records the one before, and the window's thread polls for the end of a short one.
constexpr std::chrono::microseconds WorkerPoll{300};
constexpr std::chrono::microseconds CallerPoll{200};

// Polls ready() for at most budget; false when it is still not true then.
template <typename Ready> bool pollFor(std::chrono::microseconds budget, Ready ready)
{
    static const bool manyCores = std::thread::hardware_concurrency() > 1;
    if (!manyCores)
        return ready();
    const Clock::time_point until = Clock::now() + budget;
    for (int round = 0;; ++round) {
        if (ready())
            return true;
        if (round % 64 == 63) {
            if (Clock::now() >= until)
                return false;
            // On a loaded machine the other side may be waiting for this core.
            std::this_thread::yield();
        }
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

// One worker for the whole program: calls never overlap, and a thread started per statement would cost a long
// script more than its statements.
class Worker
{
public:
    Worker()
    {
        std::thread([this] { loop(); }).detach();
    }

    // Hands work over; the caller then waits for finished(). Only the GUI thread calls this, between calls.
    void start(const std::function<void()> *work)
    {
        m_error = nullptr;
        m_done.store(false);
        m_work.store(work);
        // Seen after the store above: a worker that is not asleep yet finds the work when it looks again.
        if (m_workerSleeping.load()) {
            const std::lock_guard lock(m_mutex);
            m_wake.notify_one();
        }
    }

    // True once the work ended, waiting at most timeout.
    bool waitFor(std::chrono::milliseconds timeout)
    {
        if (pollFor(CallerPoll, [this] { return m_done.load(std::memory_order_acquire); }))
            return true;
        const Listening listening(*this);
        std::unique_lock lock(m_mutex);
        return m_finished.wait_for(lock, timeout, [this] { return m_done.load(); });
    }

    std::exception_ptr finish()
    {
        if (!m_done.load()) {
            const Listening listening(*this);
            std::unique_lock lock(m_mutex);
            m_finished.wait(lock, [this] { return m_done.load(); });
        }
        if (m_hasWakeUp) {
            const std::lock_guard lock(m_mutex);
            m_wakeUp = nullptr;
            m_hasWakeUp = false;
            --m_listeners;
        }
        return m_error;
    }

    bool done() const { return m_done.load(); }

    void setWakeUp(std::function<void()> wakeUp)
    {
        const std::lock_guard lock(m_mutex);
        // Set after the end: the waiter is woken at once.
        if (m_done && wakeUp)
            wakeUp();
        const bool has = bool(wakeUp);
        if (has != m_hasWakeUp)
            m_listeners += has ? 1 : -1;
        m_hasWakeUp = has;
        m_wakeUp = std::move(wakeUp);
    }

private:
    // While the GUI thread sleeps on the end of a call, or a waiter wants to hear of it, the worker takes the
    // lock to tell them; otherwise it only sets the flag.
    class Listening
    {
    public:
        explicit Listening(Worker &worker)
            : m_worker(worker)
        {
            ++m_worker.m_listeners;
        }
        ~Listening() { --m_worker.m_listeners; }
        Listening(const Listening &) = delete;
        Listening &operator=(const Listening &) = delete;

    private:
        Worker &m_worker;
    };

    const std::function<void()> *takeWork()
    {
        if (!pollFor(WorkerPoll, [this] { return m_work.load(std::memory_order_acquire) != nullptr; })) {
            std::unique_lock lock(m_mutex);
            m_workerSleeping.store(true);
            m_wake.wait(lock, [this] { return m_work.load() != nullptr; });
            m_workerSleeping.store(false);
        }
        return m_work.exchange(nullptr);
    }

    void loop()
    {
        for (;;) {
            const std::function<void()> *work = takeWork();
            try {
                (*work)();
            } catch (...) {
                m_error = std::current_exception();
            }
            m_done.store(true);
            // Seen after the store above: a caller that starts to listen later finds the call done.
            if (m_listeners.load() > 0) {
                // The wake-up is called under the lock, so the waiter cannot clear it (and free what it posts to)
                // while it runs.
                const std::lock_guard lock(m_mutex);
                if (m_wakeUp)
                    m_wakeUp();
                m_finished.notify_all();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::atomic<const std::function<void()> *> m_work = nullptr;
    std::atomic<bool> m_done = true;
    std::atomic<bool> m_workerSleeping = false;
    std::atomic<int> m_listeners = 0;
    // Written by the worker before it sets m_done, read by the caller after it saw m_done.
    std::exception_ptr m_error;
    std::function<void()> m_wakeUp;
    bool m_hasWakeUp = false;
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
