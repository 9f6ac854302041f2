#pragma once
// Holds a serial queue until opened, so that work queued behind the gate runs only after what the test looks
// at meanwhile: a state that lasts while the queue is busy is asserted while the test holds the queue, never
// raced against it. Bounded, so a fault shows as a failed test rather than a hung one; the gate opens when it
// goes, so an assertion that returns early still lets the queue drain.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "Dispatch/Queue.h"

namespace testing_support {

class QueueGate {
public:
    explicit QueueGate(const std::shared_ptr<dispatch::Queue>& queue) {
        // The state is shared with the waiting task, which may still be leaving it when the gate goes.
        queue->async([state = state_] {
            std::unique_lock lock(state->mutex);
            state->opened.wait_for(lock, std::chrono::seconds(20), [&] { return state->open; });
        });
    }
    ~QueueGate() { open(); }
    QueueGate(const QueueGate&) = delete;
    QueueGate& operator=(const QueueGate&) = delete;

    void open() {
        {
            std::lock_guard lock(state_->mutex);
            state_->open = true;
        }
        state_->opened.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace testing_support
