#pragma once
// Debug bookkeeping of synchronous waits between queues: which thread runs each serial queue's task now, and
// which queue each blocked thread waits for. A new wait that closes a cycle would never end, so it aborts and
// names the queues instead of hanging.

#include <string>

namespace dispatch {
class Queue;
}

namespace dispatch::detail {

// The calling thread now runs a task of `queue` / no longer does. Serial queues only.
void beginHolding(const Queue& queue);
void endHolding(const Queue& queue);
// The calling thread, running on the queue labelled `from`, is about to block until it may run on `queue`;
// aborts when that can never happen.
void beginWaiting(const Queue& queue, const std::string& from);
void endWaiting();

}  // namespace dispatch::detail
