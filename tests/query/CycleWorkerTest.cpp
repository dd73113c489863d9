// The cycle worker on its own thread: the arrangements it hands over, in order, with the end
// reported once; the saved permutations stepped one after the other; and a stop that comes while
// the worker is blocked in a send to the stopping thread, which must not wait for ever.
#include "query/CycleWorker.h"
#include "store/DovaneDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Records every step as "order" (moved) or "order end", and lets the worker step again at once,
// as the window thread's delay timer would after showing it.
class RecordingSend {
public:
    explicit RecordingSend(CycleEvents& events) : events_(events) {}
    void operator()(const CycleStep& step)
    {
        const std::lock_guard lock(mutex_);
        std::string text = PermutationText(step.order);
        if (step.savedIndex >= 0)
            text += " #" + std::to_string(step.savedIndex);
        steps_.push_back(step.moved ? text : text + " end");
        events_.step.Set();
    }
    Texts Steps()
    {
        const std::lock_guard lock(mutex_);
        return steps_;
    }

private:
    CycleEvents& events_;
    std::mutex mutex_;
    Texts steps_;
};

Texts RunToTheEnd(int n, const PermutationOrder& from, CycleSource source,
                  const CPermutations& saved)
{
    CycleEvents events;
    RecordingSend record(events);
    CCycleWorker worker(events, [&record](const CycleStep& step) { record(step); });
    events.step.Set();
    EXPECT_TRUE(worker.Start(n, from, source, saved));
    events.stop.Wait();  // the worker sets it when it reaches the end
    EXPECT_TRUE(events.finished.IsSet());
    worker.Stop({});
    EXPECT_FALSE(worker.IsStarted());
    return record.Steps();
}

TEST(CycleWorker, StepsThroughTheRemainingArrangementsAndReportsTheEndOnce)
{
    const CPermutations none(TheDatabase());
    EXPECT_EQ(RunToTheEnd(3, {2, 3, 4}, CycleSource::All, none),
              (Texts{"2,4,3", "3,2,4", "3,4,2", "4,2,3", "4,3,2", "4,3,2 end"}));
    EXPECT_EQ(RunToTheEnd(3, {4, 2, 3}, CycleSource::All, none), (Texts{"4,3,2", "4,3,2 end"}))
        << "it starts from the arrangement it is given";
    EXPECT_EQ(RunToTheEnd(3, {4, 3, 2}, CycleSource::All, none), (Texts{"4,3,2 end"}))
        << "from the last arrangement it only reports the end";
}

TEST(CycleWorker, StepsThroughTheSavedPermutationsAndStopsAtOneOfAnotherCount)
{
    CPermutations saved(TheDatabase());
    saved.AddPermutation({2, 3, 4}, 1, "first");
    saved.AddPermutation({4, 3, 2}, 1, "second");
    saved.AddPermutation({3, 2, 4}, 1, "third");
    PermutationOrder shown;
    ASSERT_EQ(saved.ApplyPermutation(0, 3, shown), 1);
    EXPECT_EQ(RunToTheEnd(3, shown, CycleSource::Saved, saved),
              (Texts{"4,3,2 #1", "3,2,4 #2", "3,2,4 #2 end"}));

    saved.AddPermutation({2, 3}, 1, "a column fewer");
    ASSERT_EQ(saved.ApplyPermutation(2, 3, shown), 1);
    EXPECT_EQ(RunToTheEnd(3, shown, CycleSource::Saved, saved), (Texts{"3,2,4 #2 end"}))
        << "a saved permutation that does not fit is not shown";
}

// The window thread's side of a blocking send: the worker waits until the send is served.
class BlockingSend {
public:
    void operator()(const CycleStep&)
    {
        pending_.Set();
        served_.Wait();
        served_.Reset();
        ++sends_;
    }
    bool Pending() const { return pending_.IsSet(); }
    void WaitUntilPending() const { pending_.Wait(); }
    // Lets a waiting send return, as the window thread does when it handles the message.
    void Serve()
    {
        if (pending_.IsSet()) {
            pending_.Reset();
            served_.Set();
        }
    }
    int Sends() const { return sends_; }

private:
    ManualResetEvent pending_;
    ManualResetEvent served_;
    std::atomic<int> sends_ = 0;
};

TEST(CycleWorker, AStopWhileTheWorkerWaitsInASendLetsTheSendThroughAndEnds)
{
    CycleEvents events;
    BlockingSend send;
    CCycleWorker worker(events, [&send](const CycleStep& step) { send(step); });
    events.step.Set();
    ASSERT_TRUE(worker.Start(3, {2, 3, 4}, CycleSource::All, CPermutations(TheDatabase())));
    send.WaitUntilPending();
    worker.Stop([&send] { send.Serve(); });
    EXPECT_FALSE(worker.IsStarted());
    EXPECT_EQ(send.Sends(), 1) << "no step after the stop";
    EXPECT_FALSE(events.finished.IsSet()) << "a stopped cycle did not finish";
}

TEST(CycleWorker, AStopBeforeTheFirstStepEndsAWaitingWorker)
{
    CycleEvents events;
    int sends = 0;
    CCycleWorker worker(events, [&sends](const CycleStep&) { ++sends; });
    ASSERT_TRUE(worker.Start(3, {2, 3, 4}, CycleSource::All, CPermutations(TheDatabase())));
    EXPECT_FALSE(worker.Start(3, {2, 3, 4}, CycleSource::All, CPermutations(TheDatabase())))
        << "one thread at a time";
    worker.Stop({});
    EXPECT_EQ(sends, 0);
    EXPECT_FALSE(worker.IsStarted());
}

}  // namespace
