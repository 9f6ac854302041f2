#pragma once
// Something tasks can be handed to: a dispatch queue or the main thread. Foundation code that hands work to a
// queue the caller chose (notification observers with a queue) takes one of these; dispatch::Queue is one.

#include <functional>

namespace ns {

class TaskQueue {
public:
    virtual ~TaskQueue() = default;
    // Runs the task later on the queue, after every task handed to it before.
    virtual void async(std::function<void()> task) = 0;
    // Whether the calling thread is running on this queue now.
    virtual bool isCurrent() const = 0;
};

}  // namespace ns
