// CCycleWorker: the automatic stepping of the cycle feature, on a thread of its own. The worker
// computes the next arrangement of the parameter columns (every arrangement in lexicographic
// order, or the saved permutations of the query one after the other) and hands it to the window
// thread with a synchronous send, which returns once the window thread has shown it; then the
// worker waits until the window thread's delay timer sets the step event.
//
// Three manual-reset events tie the threads together (CycleEvents): stop ends the loop at its
// next check; finished tells the next start to begin from the first arrangement; step lets the
// worker take one step. The worker steps its own copy of the order and of the saved
// permutations and the send carries the arrangement by value, so the threads share nothing but
// the events.
//
// Ending the thread from the window thread must not wait on a worker that is itself blocked in
// a send to the window thread: Stop() calls the caller's `whileWaiting` between short waits,
// where the window thread lets a pending send through.
#pragma once

#include "platform/ManualResetEvent.h"
#include "query/Permutations.h"

#include <functional>
#include <thread>

// Where the cycle takes its arrangements from (combo box "All" / "Saved").
enum class CycleSource : int { All = 0, Saved = 1 };

struct CycleEvents {
    ManualResetEvent stop;      // the loop ends at its next check
    ManualResetEvent finished;  // the last run went through to the end
    ManualResetEvent step;      // set by the window thread's delay timer
};

// One hand-over to the window thread.
struct CycleStep {
    PermutationOrder order;  // the arrangement to show
    int savedIndex = -1;     // Saved source: the index of the saved permutation in `order`
    bool moved = true;       // false: the end was reached and `order` is the last arrangement
};

class CCycleWorker {
public:
    // Shows a step on the window thread and returns when it is shown.
    using Send = std::function<void(const CycleStep&)>;

    CCycleWorker(CycleEvents& events, Send send);
    // A worker still running is stopped without a `whileWaiting`: its owner stops it first
    // when the send needs the owner's thread.
    ~CCycleWorker();
    CCycleWorker(const CCycleWorker&) = delete;
    CCycleWorker& operator=(const CCycleWorker&) = delete;

    // Starts the thread over `n` parameter columns from `order` (the arrangement shown now).
    // Saved source: `saved` holds the query's saved permutations with the shown one current.
    // False when a thread of this worker still runs.
    bool Start(int n, PermutationOrder order, CycleSource source, CPermutations saved);
    // Sets the stop event, wakes the worker and waits until its thread has ended, calling
    // `whileWaiting` (may be empty) every few milliseconds meanwhile. Nothing when not started.
    void Stop(const std::function<void()>& whileWaiting);
    // A thread was started and not yet stopped (it may have ended on its own).
    bool IsStarted() const { return thread_.joinable(); }

private:
    void Run(int n, PermutationOrder order, CycleSource source, CPermutations saved);

    CycleEvents& events_;
    Send send_;
    std::thread thread_;
    ManualResetEvent exited_;  // the thread function has returned: joining cannot block
};
