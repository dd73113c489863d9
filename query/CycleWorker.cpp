// The cycle worker's loop and the way its thread is ended.
#include "query/CycleWorker.h"

#include <utility>

using namespace std::chrono_literals;

CCycleWorker::CCycleWorker(CycleEvents& events, Send send) : events_(events), send_(std::move(send))
{}

CCycleWorker::~CCycleWorker() { Stop({}); }

bool CCycleWorker::Start(int n, PermutationOrder order, CycleSource source, CPermutations saved)
{
    if (thread_.joinable())
        return false;
    exited_.Reset();
    thread_ = std::thread(
        [this, n, order = std::move(order), source, saved = std::move(saved)]() mutable {
            Run(n, std::move(order), source, std::move(saved));
            exited_.Set();
        });
    return true;
}

// Wait for a step; step; show what moved and wait again; at the end say so, show it once more
// and stop.
void CCycleWorker::Run(int n, PermutationOrder order, CycleSource source, CPermutations saved)
{
    events_.step.Wait();
    while (!events_.stop.IsSet()) {
        bool moved = false;
        int savedIndex = -1;
        if (source == CycleSource::All) {
            moved = NextPermutation(n, order) == 0;
        } else {
            // A saved permutation that does not fit ends the cycle on the one shown before it.
            const int shown = saved.Current();
            moved =
                saved.NextSaved() == 0 && saved.ApplyPermutation(saved.Current(), n, order) == 1;
            savedIndex = moved ? saved.Current() : shown;
        }
        if (!moved) {
            events_.finished.Set();
            send_({order, savedIndex, false});
            events_.stop.Set();
            return;
        }
        send_({order, savedIndex, true});
        events_.step.Wait();
    }
}

void CCycleWorker::Stop(const std::function<void()>& whileWaiting)
{
    if (!thread_.joinable())
        return;
    events_.stop.Set();
    // The window thread may reset the step event while it shows a step: wake the worker again
    // on every round until it has gone.
    do {
        events_.step.Set();
        if (whileWaiting)
            whileWaiting();
    } while (!exited_.WaitFor(2ms));
    thread_.join();
}
