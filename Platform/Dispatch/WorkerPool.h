#pragma once
// The threads that run serial and global queues' tasks. It grows whenever every thread is busy, because tasks
// block on purpose (synchronous downloads, syncs onto other queues) and must not starve the tasks behind
// them.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "Foundation/NoDestructor.h"

namespace dispatch::detail {

class WorkerPool {
public:
    static WorkerPool& shared();
    // Runs job on a pool thread, a new one when none is idle. `what` names it while it waits or runs (the
    // queue's task), for the work-in-flight report.
    void submit(std::string what, std::function<void()> job);
    std::size_t threadCount() const;

private:
    WorkerPool();
    friend class ns::NoDestructor<WorkerPool>;  // the one process-wide instance
    void work();

    mutable std::mutex mutex_;
    std::condition_variable jobsChanged_;
    struct Job {
        std::string what;
        std::function<void()> run;
    };
    std::deque<Job> jobs_;
    std::map<std::string, std::size_t> inFlight_;  // submitted and not yet done, captures included, by name
    std::atomic<std::size_t> queued_{0};  // jobs_.size(), readable without the lock by a spinning thread
    std::size_t idle_ = 0;                // threads asleep waiting for a job
    std::size_t spinning_ = 0;            // threads looking for a job without sleeping (at most one)
    std::size_t threads_ = 0;
};

}  // namespace dispatch::detail
