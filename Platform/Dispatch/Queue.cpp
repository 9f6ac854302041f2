#include "Dispatch/Queue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <vector>

#include "Dispatch/DelayedTaskThread.h"
#include "Dispatch/WaitTracker.h"
#include "Dispatch/WorkerPool.h"
#include "Foundation/Clock.h"
#include "Foundation/Error.h"
#include "Foundation/NoDestructor.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"

namespace dispatch {

namespace {

// The queues this thread runs on now, innermost last (a sync runs on the caller's thread, so they nest).
thread_local std::vector<const Queue*> currentQueues;

struct CurrentScope {
    explicit CurrentScope(const Queue* queue) { currentQueues.push_back(queue); }
    ~CurrentScope() { currentQueues.pop_back(); }
};

// A sync caller waiting in a serial queue's line; the queue hands itself to it when its turn comes.
struct SyncTicket {
    std::condition_variable turn;
    bool go = false;
};

std::shared_ptr<Queue> makeQueue(Queue::Kind kind, std::string label) {
    return std::make_shared<Queue>(kind, std::move(label));
}

}  // namespace

struct Queue::Private {
    struct Entry {
        Task task;
        SyncTicket* ticket = nullptr;
    };
    std::mutex mutex;
    std::deque<Entry> entries;
    // Someone runs the queue: a drain job on a pool thread or a sync caller. While it does, nobody else may,
    // and entries are left to it; entries are never waiting without an owner.
    bool owned = false;
};

Queue::Queue(Kind kind, std::string label)
    : kind_(kind),
      label_(std::move(label)),
      where_("a task on queue \"" + label_ + "\""),
      d_(std::make_unique<Private>()) {}

Queue::~Queue() = default;

std::shared_ptr<Queue> Queue::serial(std::string label) {
    return makeQueue(Kind::Serial, std::move(label));
}

std::shared_ptr<Queue> Queue::main() {
    static ns::NoDestructor<std::shared_ptr<Queue>> queue(makeQueue(Kind::Main, "com.apple.main-thread"));
    return *queue;
}

std::shared_ptr<Queue> Queue::global(Priority priority) {
    using Globals = std::array<std::shared_ptr<Queue>, 4>;
    static ns::ProcessWide<Globals> globals("dispatch::Queue::global", [] {
        return Globals{makeQueue(Kind::Concurrent, "com.apple.root.high-priority"),
                       makeQueue(Kind::Concurrent, "com.apple.root.default-priority"),
                       makeQueue(Kind::Concurrent, "com.apple.root.low-priority"),
                       makeQueue(Kind::Concurrent, "com.apple.root.background-priority")};
    });
    const Globals& queues = globals.get();
    switch (priority) {
        case Priority::High:
            return queues[0];
        case Priority::Default:
            return queues[1];
        case Priority::Low:
            return queues[2];
        case Priority::Background:
            return queues[3];
    }
    return queues[1];
}

std::shared_ptr<Queue> Queue::current() {
    if (!currentQueues.empty())
        return std::const_pointer_cast<Queue>(currentQueues.back()->shared_from_this());
    if (ns::isMainThread()) return main();
    return nullptr;
}

void detail::queueAssertionFailed(const Queue& expected, const char* function) {
    const auto current = Queue::current();
    ns::abortWithMessage(std::string(function) + " must run on \"" + expected.label() + "\", not on " +
                         (current ? "\"" + current->label() + "\"" : std::string("a thread of no queue")));
}

bool Queue::isCurrent() const {
    if (kind_ == Kind::Main) return ns::isMainThread();
    return std::find(currentQueues.begin(), currentQueues.end(), this) != currentQueues.end();
}

void Queue::runTask(const Task& task) {
    CurrentScope scope(this);
    detail::HoldingScope holding(kind_ == Kind::Serial ? this : nullptr);
    ns::runGuarded(where_.c_str(), task);
}

void Queue::async(Task task) {
    if (!task) return;
    switch (kind_) {
        case Kind::Main:
            ns::RunLoop::main().post(std::move(task));
            return;
        case Kind::Concurrent:
            detail::WorkerPool::shared().submit(
                where_, [self = shared_from_this(), task = std::move(task)] { self->runTask(task); });
            return;
        case Kind::Serial: {
            std::unique_lock lock(d_->mutex);
            d_->entries.push_back({std::move(task), nullptr});
            if (d_->owned) return;
            d_->owned = true;
            lock.unlock();
            // The drain job holds the queue, so a queue released with tasks pending still runs them.
            detail::WorkerPool::shared().submit(where_, [self = shared_from_this()] { self->drain(); });
            return;
        }
    }
}

void Queue::drain() {
    std::unique_lock lock(d_->mutex);
    while (!d_->entries.empty() && !d_->entries.front().ticket) {
        Task task = std::move(d_->entries.front().task);
        d_->entries.pop_front();
        lock.unlock();
        runTask(task);
        task = nullptr;  // captures go before the next task starts, outside the lock
        lock.lock();
    }
    handOff(lock);
}

void Queue::handOff(std::unique_lock<std::mutex>& lock) {
    auto& entries = d_->entries;
    if (entries.empty()) {
        d_->owned = false;
    } else if (SyncTicket* ticket = entries.front().ticket) {
        entries.pop_front();
        ticket->go = true;
        ticket->turn.notify_one();
    } else {
        lock.unlock();
        detail::WorkerPool::shared().submit(where_, [self = shared_from_this()] { self->drain(); });
    }
}

void Queue::syncTask(const Task& fn) {
    switch (kind_) {
        case Kind::Concurrent:
            runTask(fn);
            return;
        case Kind::Main: {
            detail::WaitingScope waiting(*this);  // on main itself this aborts: main would wait for itself
            if (ns::isMainThread()) {
                ns::runGuarded(where_.c_str(), fn);
                return;
            }
            ns::performOnMainThread([&] { ns::runGuarded(where_.c_str(), fn); }, true);
            return;
        }
        case Kind::Serial: {
            {
                detail::WaitingScope waiting(*this);
                std::unique_lock lock(d_->mutex);
                if (!d_->owned) {
                    d_->owned = true;
                } else {
                    SyncTicket ticket;
                    d_->entries.push_back({nullptr, &ticket});
                    ticket.turn.wait(lock, [&] { return ticket.go; });
                }
            }
            // The queue is ours now: fn runs here, on the caller's thread, with the queue current.
            runTask(fn);
            std::unique_lock lock(d_->mutex);
            handOff(lock);
            return;
        }
    }
}

void Queue::after(double delay, Task task) {
    if (!task) return;
    double due = ns::currentClock().now() + (std::isfinite(delay) && delay > 0 ? delay : 0);
    if (kind_ == Kind::Main) {
        ns::RunLoop::main().schedule(due, std::move(task), ns::RunLoop::CommonModes,
                                     "a dispatch-after task on main");
        return;
    }
    Task handOver = [self = shared_from_this(), task = std::move(task)] { self->async(task); };
    if (ns::currentClock().advancesOnItsOwn()) {
        // The real clock: a thread of its own hands the task over, whatever main is doing.
        detail::DelayedTaskThread::shared().schedule(due, "a dispatch-after onto queue \"" + label_ + "\"",
                                                     std::move(handOver));
    } else {
        // A manual clock: the main run loop hands it over as the test advances time past it.
        ns::RunLoop::main().schedule(due, std::move(handOver), ns::RunLoop::CommonModes,
                                     "a dispatch-after hand-over");
    }
}

}  // namespace dispatch
