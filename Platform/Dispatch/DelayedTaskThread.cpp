/*
 * Keeps delayed tasks in a multimap ordered by due time and runs them on one detached thread,
 * which the first schedule call starts. schedule inserts a task under the mutex and wakes that
 * thread. work sleeps until the earliest due time, then runs that task with the lock released.
 * While the task runs it is counted in running_, so the work-in-flight report still lists it after
 * it has left the map.
 */
#include "Dispatch/DelayedTaskThread.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "Foundation/Clock.h"
#include "Foundation/NoDestructor.h"
#include "Foundation/WorkInFlight.h"

namespace dispatch::detail {

DelayedTaskThread& DelayedTaskThread::shared() {
    static ns::NoDestructor<DelayedTaskThread> thread;  // never destroyed: its thread outlives main()
    return *thread;
}

DelayedTaskThread::DelayedTaskThread() {
    ns::testing::addWorkInFlightReport([this](std::vector<std::string>& running) {
        std::lock_guard lock(mutex_);
        for (const auto& [due, task] : tasks_) running.push_back(task.what);
        if (running_) running.push_back("a dispatch-after hand-over");
    });
}

void DelayedTaskThread::schedule(double dueTime, std::string what, std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.emplace(dueTime, Task{std::move(what), std::move(task)});
    if (!started_) {
        started_ = true;
        std::thread([this] { work(); }).detach();
    }
    changed_.notify_one();
}

void DelayedTaskThread::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (tasks_.empty()) {
            changed_.wait(lock);
            continue;
        }
        // Example: a due time of 10.5 at now 10.2 gives a wait of 0.3, so the thread sleeps 0.3 s.
        // A due time 5 s off sleeps 1 s and then checks again.
        double wait = tasks_.begin()->first - ns::currentClock().now();
        if (wait > 0) {
            // Capped so a clock change (or a far-off time) is noticed within a second.
            changed_.wait_for(lock, std::chrono::duration<double>(std::min(wait, 1.0)));
            continue;
        }
        auto task = std::move(tasks_.begin()->second.run);
        tasks_.erase(tasks_.begin());
        ++running_;
        // The lock is released while the task runs, so schedule on other threads can add tasks
        // meanwhile.
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
        --running_;
    }
}

}  // namespace dispatch::detail
