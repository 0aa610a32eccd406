/*
 * Checks ThreadProc's start and kill pair. StartThreadProc runs a routine that is given a
 * std::stop_token. The tests expect KillThreadProc to request the stop, wait for the routine to
 * return, pass on any exception it threw, and leave the handle null.
 */
#include "foundation/system/ThreadProc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

namespace {

TEST(ThreadProcTest, KillAsksTheRoutineToStopAndWaitsForIt)
{
    std::atomic<int> steps = 0;
    std::atomic<bool> returned = false;
    ThreadProc::Handle handle = ThreadProc::StartThreadProc([&](std::stop_token stop) {
        while (!stop.stop_requested()) {
            ++steps;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        returned = true;
    });
    // Spins until the routine has made at least three steps, so the kill lands while it is
    // looping.
    while (steps < 3)
        std::this_thread::yield();
    ThreadProc::KillThreadProc(handle);
    // returned is already true when KillThreadProc returns, which shows that the kill waited for
    // the routine.
    EXPECT_TRUE(returned);
    EXPECT_EQ(handle, nullptr);
}

TEST(ThreadProcTest, FailureOfTheRoutineReachesTheCallerOfKill)
{
    ThreadProc::Handle handle =
        ThreadProc::StartThreadProc([](std::stop_token) { throw std::runtime_error("routine failed"); });
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the exception's
    // type.
    EXPECT_THROW(
        {
            try {
                ThreadProc::KillThreadProc(handle);
            } catch (const std::runtime_error &e) {
                EXPECT_STREQ(e.what(), "routine failed");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(handle, nullptr);
}

TEST(ThreadProcTest, EmptyHandleIsLeftAlone)
{
    ThreadProc::Handle handle;
    // A default handle is null, and killing it must do nothing.
    EXPECT_NO_THROW(ThreadProc::KillThreadProc(handle));
    EXPECT_EQ(handle, nullptr);
}

} // namespace
