/*
 * Runs a routine on a std::jthread and carries any exception it throws back to the thread that
 * stops it.
 */
#include "foundation/system/ThreadProc.h"

ThreadProc::~ThreadProc() = default;

ThreadProc::Handle ThreadProc::StartThreadProc(Routine routine)
{
    // The object exists before the thread starts, so the lambda captures a stable pointer.
    // KillThreadProc joins before resetting the handle, so the object outlives the thread.
    Handle handle(new ThreadProc);
    ThreadProc *self = handle.get();
    self->m_thread = std::jthread([self, routine = std::move(routine)](std::stop_token stop) {
        // An exception leaving a thread would end the program; it is kept for KillThreadProc instead.
        try {
            routine(stop);
        } catch (...) {
            self->m_failure = std::current_exception();
        }
    });
    return handle;
}

void ThreadProc::KillThreadProc(Handle &handle)
{
    if (!handle)
        return;
    handle->m_thread.request_stop();
    if (handle->m_thread.joinable())
        handle->m_thread.join();
    // The failure is copied out because reset destroys the object that holds it.
    const std::exception_ptr failure = handle->m_failure;
    handle.reset();
    if (failure)
        std::rethrow_exception(failure);
}
