// The manual-reset event: it stays set for every waiter until reset, a set wakes all waiting
// threads, and a timed wait on an unset event gives up.
#include "platform/ManualResetEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

TEST(ManualResetEvent, StaysSetForEveryWaiterUntilReset)
{
    ManualResetEvent event;
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.WaitFor(1ms)) << "an unset event times out";
    event.Set();
    EXPECT_TRUE(event.WaitFor(0ms));
    EXPECT_TRUE(event.WaitFor(0ms)) << "a wait does not consume the event";
    event.Wait();
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.WaitFor(1ms));
    EXPECT_TRUE(ManualResetEvent(true).IsSet());
}

TEST(ManualResetEvent, ASetWakesEveryWaitingThread)
{
    ManualResetEvent go;
    ManualResetEvent allWaiting;
    std::atomic<int> waiting = 0;
    std::atomic<int> woken = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&] {
            if (++waiting == 3)
                allWaiting.Set();
            go.Wait();
            ++woken;
        });
    }
    allWaiting.Wait();
    EXPECT_EQ(woken, 0) << "nobody passes an unset event";
    go.Set();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(woken, 3);
}
