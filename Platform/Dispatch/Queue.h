#pragma once
// Dispatch queues: labelled serial queues and global concurrent queues on real threads, and the main queue,
// which the main run loop drains.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "Foundation/TaskQueue.h"

namespace dispatch {

using Task = std::function<void()>;

class Queue : public ns::TaskQueue, public std::enable_shared_from_this<Queue> {
public:
    enum class Kind { Serial, Concurrent, Main };
    enum class Priority { High, Default, Low, Background };

    // A new serial queue: tasks run one at a time, in order, on a pool thread (or, under sync, on the
    // caller's). A queue released with tasks pending still runs them.
    static std::shared_ptr<Queue> serial(std::string label);
    // The main queue: its tasks run on the main thread, in every run-loop mode.
    static std::shared_ptr<Queue> main();
    // A global concurrent queue; tasks may block on purpose, the pool grows to keep the others going.
    static std::shared_ptr<Queue> global(Priority priority = Priority::Default);
    // The queue the calling thread runs on now (the innermost one under nested syncs); on main outside any
    // sync, the main queue; on a thread of no queue, none.
    static std::shared_ptr<Queue> current();

    const std::string& label() const { return label_; }
    Kind kind() const { return kind_; }

    // Runs task later, after every task submitted before it.
    void async(Task task) override;
    // Runs fn after every task submitted before it and returns its result; the caller blocks until then and
    // the queue is current while fn runs. Debug builds abort, naming the labels, on a sync that would wait on
    // itself: onto the queue the caller runs on, through a chain of syncs back to it, or main to main.
    template <class Fn>
    auto sync(Fn&& fn) -> std::invoke_result_t<Fn&> {
        using Result = std::invoke_result_t<Fn&>;
        if constexpr (std::is_void_v<Result>) {
            syncTask([&] { fn(); });
        } else {
            std::optional<Result> result;
            syncTask([&] { result.emplace(fn()); });
            return std::move(*result);
        }
    }
    // Runs task on this queue once `delay` seconds have passed on the run loop's clock (on a manual clock: as
    // the test advances it).
    void after(double delay, Task task);

    // Whether the calling thread runs on this queue now (main: whether it is the main thread).
    bool isCurrent() const override;

    ~Queue() override;
    Queue(Kind kind, std::string label);  // use the factories

private:
    struct Private;
    void syncTask(const Task& fn);
    void runTask(const Task& task);
    void drain();
    void handOff(std::unique_lock<std::mutex>& lock);

    const Kind kind_;
    const std::string label_;
    const std::string where_;  // names the queue when a task's exception aborts
    std::unique_ptr<Private> d_;
};

namespace detail {
[[noreturn]] void queueAssertionFailed(const Queue& expected, const char* function);
inline const Queue& queueOf(const Queue& queue) {
    return queue;
}
inline const Queue& queueOf(const std::shared_ptr<Queue>& queue) {
    return *queue;
}
}  // namespace detail

// Runs fn once per flag, whichever thread comes first; the others wait until it has run.
using OnceFlag = std::once_flag;
template <class Fn>
void once(OnceFlag& flag, Fn&& fn) {
    std::call_once(flag, std::forward<Fn>(fn));
}

}  // namespace dispatch

// At the top of a function that belongs to one queue (a serial queue, or main): aborts in debug builds when
// the calling thread does not run on that queue now, naming the queue expected and the one it runs on. A
// sync onto the queue counts as running on it. Takes a queue or a shared pointer to one.
#ifdef DQ_DEBUG_CHECKS
#define DISPATCH_ASSERT_ON_QUEUE(queue)                                                      \
    do {                                                                                     \
        const ::dispatch::Queue& dispatchExpectedQueue = ::dispatch::detail::queueOf(queue); \
        if (!dispatchExpectedQueue.isCurrent())                                              \
            ::dispatch::detail::queueAssertionFailed(dispatchExpectedQueue, __func__);       \
    } while (0)
#else
#define DISPATCH_ASSERT_ON_QUEUE(queue) ((void)0)
#endif
