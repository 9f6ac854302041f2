#pragma once
// Runs tasks at a time on a clock that moves on its own (the real one). dispatch after onto queues other than
// main goes through here, so delayed work reaches its queue even while the main thread is busy.

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "Foundation/NoDestructor.h"

namespace dispatch::detail {

class DelayedTaskThread {
public:
    static DelayedTaskThread& shared();
    // Runs task on this thread once the clock reaches dueTime; equal times run in the order scheduled. Tasks
    // should only hand work on (to a queue), never block. `what` names it in the work-in-flight report.
    void schedule(double dueTime, std::string what, std::function<void()> task);

private:
    DelayedTaskThread();
    friend class ns::NoDestructor<DelayedTaskThread>;  // the one process-wide instance
    void work();

    std::mutex mutex_;
    std::condition_variable changed_;
    struct Task {
        std::string what;
        std::function<void()> run;
    };
    std::multimap<double, Task> tasks_;
    std::size_t running_ = 0;
    bool started_ = false;
};

}  // namespace dispatch::detail
