/*
 * Tests the dispatch queues: serial order and isCurrent, sync behind running work, worker syncs
 * onto main while main waits in spinUntil, and after() on the manual and the system clock. They
 * also cover a global pool that keeps up with blocking tasks, long chains of hand-overs and a
 * queue that finishes its tasks after release. The rest covers once, observers delivered on main,
 * the debug-only aborts for self-waits, wait cycles and wrong-queue asserts, an escaping
 * exception, and work-in-flight tracking. Work handed to main runs only while the test waits in
 * spinUntil, advance or settleWorkInFlight.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "Dispatch/Queue.h"
#include "Foundation/Clock.h"
#include "Foundation/Error.h"
#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/RunLoop.h"
#include "Foundation/WorkInFlight.h"

using dispatch::Queue;
using ns::testing::advance;
using ns::testing::spinUntil;

namespace {
// Returns once every task submitted to the serial queue before it has run.
void flush(const std::shared_ptr<Queue>& queue) {
    // A serial queue runs its tasks in order, so an empty sync returns only after every earlier
    // task.
    queue->sync([] {});
}
}  // namespace

TEST(Queue, SerialRunsTasksInOrderAndIsCurrentWhileTheyRun) {
    auto queue = Queue::serial("com.example.serial");
    EXPECT_EQ(queue->label(), "com.example.serial");
    EXPECT_FALSE(queue->isCurrent());
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        // The task captures the queue's shared pointer, which keeps the queue alive while the task
        // runs.
        queue->async([&seen, queue, i] {
            EXPECT_TRUE(queue->isCurrent());
            EXPECT_EQ(Queue::current(), queue);
            seen.push_back("async" + std::to_string(i));
        });
    }
    // sync returns the block's value, here 42.
    int answer = queue->sync([&] {
        EXPECT_TRUE(queue->isCurrent()) << "also under sync";
        seen.push_back("sync");
        return 42;
    });
    EXPECT_EQ(answer, 42);
    // The sync block was queued after the five async ones, so it runs last.
    EXPECT_EQ(seen, (std::vector<std::string>{"async0", "async1", "async2", "async3", "async4", "sync"}));
    // The test body itself runs on main, which is current again once sync returns.
    EXPECT_EQ(Queue::current(), Queue::main());
}

TEST(Queue, SyncWaitsBehindARunningTask) {
    auto queue = Queue::serial("com.example.busy");
    std::latch release(1);
    std::vector<std::string> seen;
    queue->async([&] {
        // The first task blocks until the latch is released, so the next two can only wait behind
        // it.
        release.wait();
        seen.push_back("blocking");
    });
    queue->async([&] { seen.push_back("queued"); });
    // The sync is made from another thread, because on main it would block before the latch could
    // be released.
    std::thread caller([&] { queue->sync([&] { seen.push_back("sync"); }); });
    release.count_down();
    caller.join();
    // The sync runs only after both tasks queued ahead of it.
    EXPECT_EQ(seen, (std::vector<std::string>{"blocking", "queued", "sync"}));
}

TEST(Queue, WorkerSyncToMainWhileMainSpins) {
    auto queue = Queue::serial("com.example.dataSource");
    std::atomic<bool> done = false;
    bool ranOnMain = false;
    queue->async([&] {
        // The worker waits for main, and main is free only inside spinUntil.
        Queue::main()->sync([&] { ranOnMain = ns::isMainThread(); });
        done = true;
    });
    EXPECT_TRUE(spinUntil([&] { return done.load(); }));
    EXPECT_TRUE(ranOnMain);
}

// The outer queue still counts as current while a sync onto another queue runs inside it.
TEST(Queue, ChainedSyncsThatGoOneWayAreFine) {
    auto news = Queue::serial("com.example.news");
    auto database = Queue::serial("com.example.database");
    bool bothCurrent = news->sync(
        [&] { return database->sync([&] { return news->isCurrent() && database->isCurrent(); }); });
    EXPECT_TRUE(bothCurrent);
}

TEST(Queue, AfterFollowsTheManualClock) {
    auto queue = Queue::serial("com.example.later");
    std::vector<std::string> seen;
    // The tasks are scheduled in reverse order of delay. They run by due time.
    queue->after(2, [&] { seen.push_back("two"); });
    queue->after(1, [&] { seen.push_back("one"); });
    std::vector<std::string> onMain;
    Queue::main()->after(1.5, [&] { onMain.push_back("main"); });

    // The main queue's delayed task must fire even while the run loop is in tracking mode.
    ns::RunLoop::main().enterTrackingMode();  // dispatch after runs in every mode
    // At 1.9 s the 1 s and 1.5 s tasks are due, but the 2 s task is not.
    advance(1.9);
    // The serial queue runs on another thread, so flush waits for its due task before the check.
    flush(queue);
    EXPECT_EQ(seen, (std::vector<std::string>{"one"}));
    EXPECT_EQ(onMain, (std::vector<std::string>{"main"}));
    // At 2.0 s the last task falls due.
    advance(0.1);
    flush(queue);
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
    // Leaving tracking mode gives later tests the default mode.
    ns::RunLoop::main().leaveTrackingMode();
}

TEST(Queue, AfterOnAClockThatMovesByItselfNeedsNoMainThread) {
    // The manual clock is kept so it can be put back at the end.
    auto manual = ns::sharedCurrentClock();
    ns::setCurrentClock(std::make_shared<ns::SystemClock>());
    auto queue = Queue::serial("com.example.realClock");
    std::promise<bool> ran;
    queue->after(0, [&] { ran.set_value(true); });
    // Main blocks here without pumping its run loop; the hand-over to the queue must not need it.
    auto result = ran.get_future();
    // The 10 s bound makes the test fail instead of hanging.
    bool arrived = result.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Restored before the check, so later tests run on the manual clock again.
    ns::setCurrentClock(manual);
    EXPECT_TRUE(arrived);
}

TEST(Queue, GlobalQueueKeepsGoingWhileTasksBlock) {
    // More tasks than a small fixed pool has threads, each blocked until all have started.
    constexpr int tasks = 40;
    // Each task waits until all 40 have started. The tasks finish only if the pool runs all 40 at
    // once.
    std::latch allStarted(tasks);
    std::atomic<int> finished = 0;
    for (int i = 0; i < tasks; ++i) {
        Queue::global()->async([&] {
            allStarted.arrive_and_wait();
            ++finished;
        });
    }
    EXPECT_TRUE(spinUntil([&] { return finished.load() == tasks; }));
}

TEST(Queue, TasksHandedFromQueueToQueueAllArrive) {
    // Chains of hand-overs like a reply's trip (processing queue, result queue, a global queue). One thread
    // starts each chain once the last one has arrived, after a stretch of work of varying length, so that
    // hand-overs find the pool's threads looking for work or already asleep; three others start theirs all at
    // once, so that they also find them busy.
    auto processing = Queue::serial("com.example.processing");
    auto results = Queue::serial("com.example.results");
    std::atomic<int> arrived = 0;
    auto chain = [&] {
        processing->async(
            [&] { results->async([&] { Queue::global()->async([&] { arrived.fetch_add(1); }); }); });
    };
    // 1000 chains started one at a time, plus 1000 from each of three threads: 4000 arrivals in
    // all.
    constexpr int waited = 1000, burst = 1000;
    std::atomic<bool> stalled = false;
    std::vector<std::thread> starters;
    starters.emplace_back([&] {
        std::uint64_t work = 1;
        for (int i = 0; i < waited && !stalled; ++i) {
            // A busy loop of (i % 16) · 20000 steps, from 0 to 300000, varies the gap before each
            // chain starts.
            for (int k = 0; k < (i % 16) * 20000; ++k) work = work * 6364136223846793005ull + 1;
            const int before = arrived.load();
            chain();
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // The assignment sets stalled once 20 s pass without an arrival. That ends this wait
            // and the outer loop.
            while (arrived.load() == before && !(stalled = std::chrono::steady_clock::now() > giveUp))
                std::this_thread::yield();
        }
        // Checks the busy loop's result so the loop has a visible effect.
        EXPECT_NE(work, 0u);
    });
    for (int t = 0; t < 3; ++t) {
        starters.emplace_back([&] {
            for (int i = 0; i < burst; ++i) chain();
        });
    }
    for (auto& starter : starters) starter.join();
    EXPECT_FALSE(stalled);
    // Every chain must arrive: 1000 + 3 · 1000.
    EXPECT_TRUE(spinUntil([&] { return arrived.load() == waited + 3 * burst; }));
}

TEST(Queue, ReleasedQueueFinishesItsTasks) {
    std::atomic<int> ran = 0;
    std::latch release(1);
    {
        // The only strong reference goes away at the end of this block, while the first task is
        // still blocked.
        auto queue = Queue::serial("com.example.shortLived");
        queue->async([&] {
            release.wait();
            ++ran;
        });
        for (int i = 0; i < 3; ++i) queue->async([&] { ++ran; });
    }
    // Released after the handle is gone, the queue still runs all four tasks.
    release.count_down();
    EXPECT_TRUE(spinUntil([&] { return ran.load() == 4; }));
}

TEST(Queue, OnceRunsOnce) {
    dispatch::OnceFlag flag;
    std::atomic<int> calls = 0;
    std::vector<std::thread> threads;
    // Eight threads race to call once on the same flag.
    for (int i = 0; i < 8; ++i) threads.emplace_back([&] { dispatch::once(flag, [&] { ++calls; }); });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(calls, 1);
}

TEST(Queue, ObserverWithMainQueueRunsOnMain) {
    ns::NotificationCenter center;
    std::vector<bool> onMain;
    auto token = center.addObserverForName("note", nullptr, Queue::main(), [&](const ns::Notification&) {
        onMain.push_back(ns::isMainThread());
    });
    // A post on main with a main-queue observer is delivered at once.
    center.post("note");  // already on main: at once
    EXPECT_EQ(onMain, (std::vector<bool>{true}));
    auto worker = Queue::serial("com.example.poster");
    // From a worker the delivery goes to main. spinUntil then lets it run.
    worker->sync([&] { center.post("note"); });
    EXPECT_TRUE(spinUntil([&] { return onMain.size() == 2; }));
    EXPECT_TRUE(onMain[1]);
    // Removing the observer keeps it from outliving onMain, a local the block captures by
    // reference.
    center.removeObserver(token);
}

#ifdef DQ_DEBUG_CHECKS
TEST(QueueDeathTest, SyncThatWaitsOnItselfAborts) {
    auto news = Queue::serial("com.example.news");
    auto database = Queue::serial("com.example.database");
    // A serial queue that syncs onto itself.
    EXPECT_DEATH(news->sync([&] { news->sync([] {}); }),
                 "sync from \"com.example.news\" onto \"com.example.news\"");
    // Through another queue: the message names the innermost waiter, database, and the target,
    // news.
    EXPECT_DEATH(news->sync([&] { database->sync([&] { news->sync([] {}); }); }),
                 "sync from \"com.example.database\" onto \"com.example.news\"");
    // The test body runs on main, so this sync waits on main itself.
    EXPECT_DEATH(Queue::main()->sync([] {}),
                 "sync from \"com.apple.main-thread\" onto \"com.apple.main-thread\"");
}

// The sequence check passes on its queue, also under a sync onto it from another queue, and aborts elsewhere
// naming both queues.
TEST(QueueDeathTest, AssertOnQueueNamesTheQueueExpectedAndTheOneRunning) {
    auto store = Queue::serial("com.example.store");
    auto other = Queue::serial("com.example.other");
    auto onStore = [&] { DISPATCH_ASSERT_ON_QUEUE(store); };
    store->sync(onStore);
    // A sync onto store from another queue still counts as running on store.
    other->sync([&] { store->sync(onStore); });
    // Accepts the queue by reference as well as by shared pointer.
    DISPATCH_ASSERT_ON_QUEUE(*Queue::main());

    // Called directly, the block runs on main.
    EXPECT_DEATH(onStore(), "must run on \"com.example.store\", not on \"com.apple.main-thread\"");
    EXPECT_DEATH(other->sync(onStore), "must run on \"com.example.store\", not on \"com.example.other\"");
    EXPECT_DEATH(std::thread([&] { store->sync([] { DISPATCH_ASSERT_ON_QUEUE(Queue::main()); }); }).join(),
                 "must run on \"com.apple.main-thread\", not on \"com.example.store\"");
    // A bare std::thread belongs to no queue.
    EXPECT_DEATH(std::thread(onStore).join(),
                 "must run on \"com.example.store\", not on a thread of no queue");
}

// Two threads each waiting for the other. Whichever wait starts second closes the cycle and aborts.
TEST(QueueDeathTest, WaitCycleAcrossThreadsAborts) {
    auto a = Queue::serial("com.example.a");
    auto b = Queue::serial("com.example.b");
    // Main waits on a, and a's block waits on b. The task on b waits for either a or main, which
    // closes the cycle.
    auto cycle = [&](std::shared_ptr<Queue> workerWaitsFor) {
        std::atomic<bool> workerStarted = false;
        a->sync([&] {
            b->async([&] {
                workerStarted = true;
                workerWaitsFor->sync([] {});
            });
            while (!workerStarted) std::this_thread::yield();
            b->sync([] {});
        });
    };
    // Either wait may start second, so the pattern accepts the two queues in either order.
    EXPECT_DEATH(cycle(a), "wait chain.*com.example.(a|b).*com.example.(a|b)");
    EXPECT_DEATH(cycle(Queue::main()),
                 "wait chain.*(com.example.b.*com.apple.main-thread|com.apple.main-thread.*com.example.b)");
}
#endif

TEST(QueueDeathTest, ExceptionEscapingATaskAbortsNamingTheQueue) {
    auto queue = Queue::serial("com.example.throws");
    // flush makes the task run inside the death statement.
    EXPECT_DEATH(
        {
            queue->async([] { throw ns::Exception(ns::NSRangeException, "index 3 beyond bounds"); });
            flush(queue);
        },
        "com.example.throws.*NSRangeException.*index 3 beyond bounds");
}

namespace {

// What the test main waits for at each test's end: a queue's tasks, queued or running, named by the queue,
// and then what they handed to main.
TEST(Queue, ItsTasksAreWorkInFlightUntilTheyAndWhatTheyPostedToMainHaveRun) {
    auto queue = dispatch::Queue::serial("work-in-flight");
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    bool handedOn = false;
    // Captured by value, so the shared future outlives the test's stack frame and the task blocks
    // until the gate opens.
    queue->async([open] { open.wait(); });
    queue->async([&handedOn] { dispatch::Queue::main()->async([&handedOn] { handedOn = true; }); });
    // With a 0.05 s limit, the blocked task and the one queued behind it come back as one entry
    // naming the queue.
    EXPECT_EQ(ns::testing::settleWorkInFlight(0.05),
              std::vector<std::string>{"a task on queue \"work-in-flight\""});

    gate.set_value();
    // With no limit, settling returns nothing once the queue's tasks and their post to main have
    // run. handedOn shows that the post ran.
    EXPECT_EQ(ns::testing::settleWorkInFlight(), std::vector<std::string>{});
    EXPECT_TRUE(handedOn);
}

}  // namespace
