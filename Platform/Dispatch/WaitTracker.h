#pragma once
// Debug bookkeeping of synchronous waits between queues: which thread runs each serial queue's task now, and
// which queue each blocked thread waits for. A new wait that closes a cycle would never end, so it aborts and
// names the queues instead of hanging.

#include "Foundation/Check.h"

namespace dispatch {
class Queue;
}

namespace dispatch::detail {

// The calling thread now runs a task of `queue` / no longer does. Serial queues only.
void beginHolding(const Queue& queue);
void endHolding(const Queue& queue);
// The calling thread is about to block until it may run on `queue`; aborts when that can never happen.
void beginWaiting(const Queue& queue);
void endWaiting();

// The bookkeeping as scopes, for the queue's own code; they do nothing where debug checks are off.
// While a HoldingScope lives, the calling thread runs a task of `queue` (a serial queue, or none).
class HoldingScope {
public:
    explicit HoldingScope(const Queue* queue) : queue_(ns::kDebugChecks ? queue : nullptr) {
        if (queue_) beginHolding(*queue_);
    }
    ~HoldingScope() {
        if (queue_) endHolding(*queue_);
    }
    HoldingScope(const HoldingScope&) = delete;
    HoldingScope& operator=(const HoldingScope&) = delete;

private:
    const Queue* queue_;
};

// While a WaitingScope lives, the calling thread waits for `queue`; making one aborts when the wait could
// never end.
class WaitingScope {
public:
    explicit WaitingScope(const Queue& queue) {
        if constexpr (ns::kDebugChecks) beginWaiting(queue);
    }
    ~WaitingScope() {
        if constexpr (ns::kDebugChecks) endWaiting();
    }
    WaitingScope(const WaitingScope&) = delete;
    WaitingScope& operator=(const WaitingScope&) = delete;
};

}  // namespace dispatch::detail
