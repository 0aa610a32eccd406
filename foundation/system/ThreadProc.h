#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

// A routine on a thread of its own that is stopped by asking: the routine polls its stop token between steps and
// returns. Nothing is killed from outside. The routine must not touch widgets; it posts its results to the main
// thread.
class ThreadProc
{
public:
    using Routine = std::function<void(std::stop_token)>;
    using Handle = std::unique_ptr<ThreadProc>;

    ~ThreadProc();
    ThreadProc(const ThreadProc &) = delete;
    ThreadProc &operator=(const ThreadProc &) = delete;

    // Starts the routine at once.
    static Handle StartThreadProc(Routine routine);
    // Asks the routine to stop, waits until it has returned and clears the handle. A failure that ended the routine
    // is raised here, on the caller's thread. Nothing happens for an empty handle.
    static void KillThreadProc(Handle &handle);

    bool stopRequested() const { return m_thread.get_stop_token().stop_requested(); }

private:
    ThreadProc() = default;

    std::exception_ptr m_failure;
    std::jthread m_thread; // last, so it is joined before the failure is destroyed
};
