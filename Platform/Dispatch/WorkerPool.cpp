#include "Dispatch/WorkerPool.h"

#include <system_error>
#include <thread>

#include "Foundation/Error.h"

namespace dispatch::detail {

namespace {
// Far above what the app ever blocks at once; past it jobs wait for a free thread instead of failing.
constexpr std::size_t maxThreads = 512;
}  // namespace

WorkerPool& WorkerPool::shared() {
    // Never destroyed: its threads outlive main() and keep using it.
    static auto* pool = new WorkerPool();
    return *pool;
}

void WorkerPool::submit(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    if (idle_ >= jobs_.size() || threads_ >= maxThreads) {
        jobsChanged_.notify_one();
        return;
    }
    try {
        std::thread([this] { work(); }).detach();
        ++threads_;
    } catch (const std::system_error& e) {
        if (threads_ == 0)
            ns::abortWithMessage(std::string("dispatch: cannot start a worker thread: ") + e.what());
        jobsChanged_.notify_one();
    }
}

std::size_t WorkerPool::threadCount() const {
    std::lock_guard lock(mutex_);
    return threads_;
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        jobsChanged_.wait(lock, [&] { return !jobs_.empty(); });
        --idle_;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        job = nullptr;  // captures go outside the lock: their destructors may submit
        lock.lock();
    }
}

}  // namespace dispatch::detail
