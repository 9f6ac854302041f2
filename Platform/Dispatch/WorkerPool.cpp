#include "Dispatch/WorkerPool.h"

#include <system_error>
#include <thread>

#include "Dispatch/SpinWait.h"
#include "Foundation/Error.h"
#include "Foundation/NoDestructor.h"
#include "Foundation/WorkInFlight.h"

namespace dispatch::detail {

namespace {
// Far above what the app ever blocks at once; past it jobs wait for a free thread instead of failing.
constexpr std::size_t maxThreads = 512;
// How long a thread that ran out of jobs keeps looking before it sleeps: long enough to span a reply's trip
// from the network thread through its processing queue to its result queue, short enough to cost nothing
// noticeable when the process is idle. One thread at a time does it, and none on a machine of fewer than four
// processors, where it would take time from the thread about to post the job.
constexpr std::chrono::microseconds spinWindow{100};
std::size_t maxSpinning() {
    static const std::size_t count = std::thread::hardware_concurrency() >= 4 ? 1 : 0;
    return count;
}
}  // namespace

WorkerPool& WorkerPool::shared() {
    // Never destroyed: its threads outlive main() and keep using it.
    static ns::NoDestructor<WorkerPool> pool;
    return *pool;
}

WorkerPool::WorkerPool() {
    ns::testing::addWorkInFlightReport([this](std::vector<std::string>& running) {
        std::lock_guard lock(mutex_);
        for (const auto& [what, count] : inFlight_)
            running.push_back(what + (count > 1 ? " (" + std::to_string(count) + " jobs)" : std::string()));
    });
}

void WorkerPool::submit(std::string what, std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        ++inFlight_[what];
        jobs_.push_back({std::move(what), std::move(job)});
        queued_.store(jobs_.size(), std::memory_order_release);
        // A spinning thread takes the job without being woken (it looks again under the lock before it
        // sleeps, so it cannot miss it).
        if (jobs_.size() <= spinning_) {
            return;
        }
        if (idle_ + spinning_ < jobs_.size() && threads_ < maxThreads) {
            try {
                std::thread([this] { work(); }).detach();
                ++threads_;
                return;
            } catch (const std::system_error& e) {
                if (threads_ == 0)
                    ns::abortWithMessage(std::string("dispatch: cannot start a worker thread: ") + e.what());
            }
        }
    }
    // Woken outside the lock, so the woken thread does not block at once on the mutex still held here.
    jobsChanged_.notify_one();
}

std::size_t WorkerPool::threadCount() const {
    std::lock_guard lock(mutex_);
    return threads_;
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    bool maySpin = true;
    for (;;) {
        if (!jobs_.empty()) {
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            queued_.store(jobs_.size(), std::memory_order_relaxed);
            lock.unlock();
            job.run();
            job.run = nullptr;  // captures go outside the lock: their destructors may submit
            lock.lock();
            // Done only now, after the captures: what they submitted is in flight before this leaves it.
            if (auto found = inFlight_.find(job.what); found != inFlight_.end() && --found->second == 0)
                inFlight_.erase(found);
            maySpin = true;
            continue;
        }
        if (maySpin && spinning_ < maxSpinning()) {
            ++spinning_;
            lock.unlock();
            spinUntil([this] { return queued_.load(std::memory_order_acquire) > 0; }, spinWindow);
            lock.lock();
            --spinning_;
            maySpin = false;
            continue;
        }
        ++idle_;
        jobsChanged_.wait(lock, [&] { return !jobs_.empty(); });
        --idle_;
    }
}

}  // namespace dispatch::detail
