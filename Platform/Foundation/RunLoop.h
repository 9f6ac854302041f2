#pragma once
// The main run loop: one thread (main) runs main-queue tasks, timers, delayed performs, input events and
// animation steps, in passes. Time is read from ns::currentClock(): tests that install a manual clock own it.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NoDestructor.h"
#include "Foundation/Thread.h"
#include "Foundation/Value.h"

namespace ns {

inline constexpr const char* NSDefaultRunLoopMode = "NSDefaultRunLoopMode";
inline constexpr const char* UITrackingRunLoopMode = "UITrackingRunLoopMode";
inline constexpr const char* NSRunLoopCommonModes = "NSRunLoopCommonModes";

class Timer;

class RunLoop {
public:
    // The modes a piece of work may run in, as a mask.
    enum Modes : unsigned {
        DefaultMode = 1,
        TrackingMode = 2,
        CommonModes = DefaultMode | TrackingMode,
    };
    using Task = std::function<void()>;
    using ItemId = std::uint64_t;  // 0 is never an item

    // The main thread's run loop.
    static RunLoop& main();

    // A mode name ("NSDefaultRunLoopMode", "UITrackingRunLoopMode", "NSRunLoopCommonModes") as a mask; 0 for
    // any other name.
    static unsigned modesNamed(const std::string& mode);

    // --- Running (main thread). There are no nested run loops: these abort when called from inside a pass.

    // One pass: queued input events; every item due at or before now in the current mode, by due time, ties
    // by creation (items created during the pass wait for the next); one animation step; layout; display.
    // Answers whether an input event or item ran. Never sleeps.
    bool runPass();
    // Passes, sleeping in between until the next due item or new work, until stop().
    void run();
    // Passes until stop() or until the clock reaches `limit`.
    void runUntilDate(const Date& limit);
    // Ends run() / runUntilDate() after the current pass. Any thread.
    void stop();
    // Sleeps (real time, at most `realSeconds`) until work is posted from anywhere. For spin helpers.
    void waitForWork(double realSeconds);

    // --- Modes (main thread). Tracking lasts while any scroll view drags or decelerates, counted.
    void enterTrackingMode();
    void leaveTrackingMode();
    bool isTracking() const { return trackingDepth_ > 0; }
    std::string currentMode() const;

    // --- Work (any thread)

    // Runs `task` on main in every mode, after work already posted: what the main queue's async does. Code
    // above this library hands work to main through dispatch::Queue::main()->async, the one spelling of it.
    void post(Task task);
    // Runs `task` on main once the clock reaches `dueTime`, in the given modes. `what` names it when an
    // exception escapes it.
    ItemId schedule(double dueTime, Task task, unsigned modes = CommonModes,
                    const char* what = "main run loop task");
    // Removes a scheduled item that has not started; answers whether it was pending. The task is released
    // before this returns.
    bool cancel(ItemId id);
    // Queues an input event (a touch) for the start of the next pass, in every mode.
    void postInputEvent(Task event);

    // --- Hooks the UI layer installs (main thread). Kept across test resets.
    std::function<void(double now)> onAnimationStep;  // once per pass, with the clock's time
    std::function<bool()> animationsActive;           // while true, advance() steps animations at 60 Hz
    std::function<void()> onLayout;
    std::function<void()> onDisplay;

    // --- Readable state for tests and the host
    // The earliest due time of work that could run in the current mode, or of the next animation step while
    // animations are active; none when nothing waits.
    std::optional<double> nextEventTime() const;
    // Whether an input event or an item due by now waits in the current mode (e.g. posted by a layout hook).
    bool hasWorkDueNow() const;
    std::size_t scheduledTimerCount() const;
    // Drops every pending item and input event and leaves tracking mode. Test set-up only.
    void resetForTesting();

private:
    friend class Timer;
    friend void performAfter(std::shared_ptr<const void>, std::string, Value, double, std::function<void()>);
    friend void cancelPreviousPerformRequests(const void*);
    friend void cancelPreviousPerformRequests(const void*, const std::string&, const Value&);

    struct Item {
        Task task;
        unsigned modes = CommonModes;
        const char* what = "";
        bool isTimer = false;
        // A delayed perform's identity, for cancelling.
        const void* target = nullptr;
        std::string selector;
        Value argument;
    };
    struct Key {
        double due;
        ItemId id;  // creation order
        friend bool operator<(const Key& a, const Key& b) {
            return a.due != b.due ? a.due < b.due : a.id < b.id;
        }
    };

    RunLoop() = default;
    friend class NoDestructor<RunLoop>;  // the one process-wide instance
    ItemId insert(double dueTime, Item item);
    unsigned currentModeMask() const { return trackingDepth_ > 0 ? TrackingMode : DefaultMode; }
    bool takeDueItem(double now, ItemId limit, Item& out);
    // Passes until stop(), or until the clock reaches `limit` when there is one.
    void runUntil(std::optional<double> limit);
    void cancelWhere(const std::function<bool(const Item&)>& matches);
    void sleepUntilNextEvent(std::optional<double> limit);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::uint64_t wakeups_ = 0;  // bumped by every post, so a sleeper knows new work arrived
    ItemId nextId_ = 1;
    std::map<Key, Item> items_;
    std::map<ItemId, double> dueById_;
    std::vector<Task> inputEvents_;
    bool stopRequested_ = false;

    // Main thread only.
    int trackingDepth_ = 0;
    int passDepth_ = 0;
};

// --- Delayed performs (main thread). The target is the identity requests are cancelled by; it and the
// argument stay alive until the perform runs or is cancelled. A delay of 0 runs on a later pass, never
// inline. They run in the default mode only, so they wait while a scroll view tracks.
void performAfter(std::shared_ptr<const void> target, std::string selector, Value argument, double delay,
                  std::function<void()> fn);
// Cancels every pending perform of `target`.
void cancelPreviousPerformRequests(const void* target);
// Cancels the pending performs of `target` with this selector and an equal argument.
void cancelPreviousPerformRequests(const void* target, const std::string& selector, const Value& argument);

// Runs fn on main. wait NO: queued, runs after the current callback returns (every mode). wait YES: on main
// it runs at once, inline; elsewhere the caller blocks until main has run it.
void performOnMainThread(std::function<void()> fn, bool waitUntilDone);

}  // namespace ns
