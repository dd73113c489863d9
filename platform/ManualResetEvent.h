// ManualResetEvent: an event that stays set until someone resets it, for threads that wait on
// each other (the cycle worker and the window thread). Setting it wakes every waiter; a wait on
// an event that is already set returns at once. Built on std::mutex and std::condition_variable,
// so it needs no Qt and no window; an object must outlive every thread that waits on it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class ManualResetEvent {
public:
    explicit ManualResetEvent(bool initiallySet = false) : set_(initiallySet) {}
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;

    // Blocks until the event is set.
    void Wait() const;
    // Blocks until the event is set or `timeout` has passed; true when it is set.
    bool WaitFor(std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool set_;
};
