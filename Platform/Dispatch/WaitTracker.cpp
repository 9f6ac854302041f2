#include "Dispatch/WaitTracker.h"

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "Dispatch/Queue.h"
#include "Foundation/Error.h"
#include "Foundation/NoDestructor.h"
#include "Foundation/Thread.h"

namespace dispatch::detail {

namespace {

// The main thread stands for the main queue, which it always holds. A default thread id names no real thread,
// so it can stand for main.
std::thread::id selfKey() {
    return ns::isMainThread() ? std::thread::id() : std::this_thread::get_id();
}

struct Graph {
    std::mutex mutex;
    std::unordered_map<const Queue*, std::thread::id> holders;
    std::unordered_map<std::thread::id, const Queue*> waiting;

    std::optional<std::thread::id> holderOf(const Queue* queue) const {
        if (queue->kind() == Queue::Kind::Main) return std::thread::id();
        auto it = holders.find(queue);
        if (it == holders.end()) return std::nullopt;
        return it->second;
    }
};

Graph& graph() {
    static ns::NoDestructor<Graph> g;  // never destroyed: pool threads outlive main()
    return *g;
}

}  // namespace

void beginHolding(const Queue& queue) {
    auto& g = graph();
    std::lock_guard lock(g.mutex);
    g.holders[&queue] = selfKey();
}

void endHolding(const Queue& queue) {
    auto& g = graph();
    std::lock_guard lock(g.mutex);
    g.holders.erase(&queue);
}

void beginWaiting(const Queue& queue) {
    const auto current = Queue::current();
    const std::string from = current ? current->label() : std::string("a thread of no queue");
    auto& g = graph();
    std::lock_guard lock(g.mutex);
    const std::thread::id self = selfKey();
    // Follow the chain: the queue's holder, the queue that holder waits for, its holder, ... Reaching this
    // thread means every thread on the chain waits for the next one and the last for us.
    std::string chain = "\"" + from + "\" -> \"" + queue.label() + "\"";
    const Queue* target = &queue;
    for (std::size_t step = 0; step <= g.waiting.size(); ++step) {
        auto holder = g.holderOf(target);
        if (!holder) break;
        if (*holder == self) {
            ns::abortWithMessage("dispatch: sync from \"" + from + "\" onto \"" + queue.label() +
                                 "\" would never end: wait chain " + chain + ", and this thread runs on \"" +
                                 target->label() + "\"");
        }
        auto waits = g.waiting.find(*holder);
        if (waits == g.waiting.end()) break;
        target = waits->second;
        chain += " -> \"" + target->label() + "\"";
    }
    g.waiting[self] = &queue;
}

void endWaiting() {
    auto& g = graph();
    std::lock_guard lock(g.mutex);
    g.waiting.erase(selfKey());
}

}  // namespace dispatch::detail
