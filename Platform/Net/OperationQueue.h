#pragma once
// The queue HTTP operations wait in: at most a given number run at once (4 unless set), and a free place goes
// to the waiting operation of highest priority, the earliest added among equals. Priorities are read when a
// place frees, so changing one reorders only operations that are still waiting. Any thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Net/HTTPRequestOperation.h"

namespace net {

class OperationQueue {
public:
    static constexpr int DefaultMaxConcurrentOperationCount = 4;

    OperationQueue();
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    // Adds an operation that is neither queued elsewhere nor started; others are ignored.
    void addOperation(const HTTPRequestOperation::Ptr& operation);
    // Waiting and running operations, in the order they were added.
    std::vector<HTTPRequestOperation::Ptr> operations() const;
    std::size_t operationCount() const;
    void cancelAllOperations();

    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);

    // While suspended nothing new starts.
    void setSuspended(bool suspended);
    bool isSuspended() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace net
