/*
 * Keeps HTTP operations in a shared State holding the entries in the order added, the limit on
 * running operations and a suspended flag, all behind one mutex. addOperation gives each operation
 * an onFinished_ callback that holds the state weakly. When an operation finishes, that callback
 * removes its entry and calls startWhatFits, which marks the next operations running under the
 * lock and starts them after releasing it. Changing the limit or the suspension also calls
 * startWhatFits, so waiting operations start as soon as a place opens.
 */
#include "Net/OperationQueue.h"

#include <algorithm>

namespace net {

struct OperationQueue::State : std::enable_shared_from_this<State> {
    struct Entry {
        HTTPRequestOperation::Ptr operation;
        std::uint64_t order;
        // Set once the operation is picked; the entry stays until finished() removes it, so
        // running entries count against the limit until then.
        bool running = false;
    };

    mutable std::mutex mutex;
    std::vector<Entry> entries;  // in the order added
    std::uint64_t nextOrder = 0;
    // Zero or less means no limit, as the loop condition in startWhatFits shows.
    int maxRunning = DefaultMaxConcurrentOperationCount;
    bool suspended = false;

    // Picks what may start now and starts it outside the lock: starting talks to the network thread, and an
    // operation cancelled meanwhile comes back through finished().
    void startWhatFits() {
        std::vector<HTTPRequestOperation::Ptr> starting;
        {
            std::lock_guard lock(mutex);
            if (suspended) {
                return;
            }
            auto runningCount =
                std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.running; });
            // Example: with a limit of 4 and 3 running, one pass picks one entry, runningCount
            // becomes 4 and the loop ends. With a limit of 0 or less it picks until no waiting
            // entry is left.
            while (maxRunning <= 0 || runningCount < maxRunning) {
                Entry* best = nullptr;
                long bestPriority = 0;
                for (Entry& entry : entries) {
                    if (entry.running) {
                        continue;
                    }
                    const long priority = entry.operation->queuePriority();
                    // The strict ">" keeps the first entry found among equal priorities, and
                    // entries are in the order added, so the earliest wins. For priorities 0, 4, 4
                    // in that order the second entry is picked.
                    if (!best || priority > bestPriority) {
                        best = &entry;
                        bestPriority = priority;
                    }
                }
                if (!best) {
                    break;
                }
                // Marked under the lock so a concurrent call cannot pick and start the same
                // operation a second time.
                best->running = true;
                ++runningCount;
                starting.push_back(best->operation);
            }
        }
        for (const auto& operation : starting) {
            operation->start();
        }
    }

    void finished(const HTTPRequestOperation* operation) {
        {
            std::lock_guard lock(mutex);
            // Matches by address, the key captured in the callback; an operation not in the list
            // removes nothing.
            entries.erase(std::remove_if(entries.begin(), entries.end(),
                                         [&](const Entry& e) { return e.operation.get() == operation; }),
                          entries.end());
        }
        startWhatFits();
    }
};

OperationQueue::OperationQueue() : state_(std::make_shared<State>()) {}

OperationQueue::~OperationQueue() = default;

void OperationQueue::addOperation(const HTTPRequestOperation::Ptr& operation) {
    if (!operation) {
        return;
    }
    {
        std::lock_guard operationLock(operation->mutex_);
        // An operation that already has onFinished_ is queued already, and one that is not Ready
        // has started or finished; both are ignored.
        if (operation->onFinished_ || operation->state_ != HTTPRequestOperation::State::Ready) {
            return;
        }
        // The queue's state outlives the queue object for operations still running when it goes.
        std::weak_ptr<State> weak = state_;
        const HTTPRequestOperation* key = operation.get();
        // The key is only compared with entry addresses and is never dereferenced.
        operation->onFinished_ = [weak, key] {
            if (auto state = weak.lock()) {
                state->finished(key);
            }
        };
    }
    // A cancelled operation is still entered, then finished without a transfer instead of waiting
    // for a place.
    const bool cancelled = operation->isCancelled();
    {
        std::lock_guard lock(state_->mutex);
        state_->entries.push_back({operation, state_->nextOrder++});
    }
    if (cancelled) {
        operation->finishWithoutTransfer();
        return;
    }
    state_->startWhatFits();
}

std::vector<HTTPRequestOperation::Ptr> OperationQueue::operations() const {
    std::lock_guard lock(state_->mutex);
    std::vector<HTTPRequestOperation::Ptr> list;
    for (const auto& entry : state_->entries) {
        list.push_back(entry.operation);
    }
    return list;
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->entries.size();
}

void OperationQueue::cancelAllOperations() {
    // Works on a copy from operations() so cancel runs without the queue lock; cancelled
    // operations come back through finished(), which takes that lock.
    for (const auto& operation : operations()) {
        operation->cancel();
    }
}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->maxRunning;
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    {
        std::lock_guard lock(state_->mutex);
        state_->maxRunning = count;
    }
    // Raising the limit starts waiting operations at once; lowering it stops none of those already
    // running.
    state_->startWhatFits();
}

void OperationQueue::setSuspended(bool suspended) {
    {
        std::lock_guard lock(state_->mutex);
        state_->suspended = suspended;
    }
    // Resuming starts what fits; suspending stops nothing already running, because startWhatFits
    // just returns while suspended.
    state_->startWhatFits();
}

bool OperationQueue::isSuspended() const {
    std::lock_guard lock(state_->mutex);
    return state_->suspended;
}

}  // namespace net
