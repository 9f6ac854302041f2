/*
 * Runs timed work and input events on the main thread. Items sit in a map ordered by due time,
 * then id, and dueById_ maps each id back to its due time so cancel can find it. Any thread may
 * insert, cancel or post input events under mutex_; each insert or post bumps wakeups_ and
 * notifies wake_. runUntil alternates runPass with sleepUntilNextEvent until stop() or the limit.
 * Delayed performs and main-thread performs are built as items on the main loop.
 */
#include "Foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Foundation/Check.h"
#include "Foundation/Clock.h"
#include "Foundation/Error.h"
#include "Foundation/NoDestructor.h"

namespace ns {

namespace {
// Sixty steps a second: while animations run, nextEventTime never lets a sleep last longer than
// this.
constexpr double animationStepInterval = 1.0 / 60;

// NaN, infinite, zero and negative delays all become 0, so for example a delay of -2 makes the
// perform due at once.
double sanitizedDelay(double delay) {
    return std::isfinite(delay) && delay > 0 ? delay : 0;
}

// A real-time sleep of `seconds`, capped so a far-off date never overflows the wait.
std::chrono::nanoseconds realDuration(double seconds) {
    // A wait of 86400 seconds sleeps at most 3600; sleepUntilNextEvent then returns, and runUntil
    // runs a pass and sleeps again.
    seconds = std::clamp(seconds, 0.0, 3600.0);
    return std::chrono::nanoseconds(static_cast<long long>(seconds * 1e9));
}
}  // namespace

RunLoop& RunLoop::main() {
    // Never destroyed: pool threads may still post to it while the process exits.
    static ns::NoDestructor<RunLoop> loop;
    return *loop;
}

// An unknown name gives 0, and an item whose mask is 0 is never taken by a pass, since takeDueItem
// tests modes against the current mask.
unsigned RunLoop::modesNamed(const std::string& mode) {
    if (mode == NSDefaultRunLoopMode) return DefaultMode;
    if (mode == UITrackingRunLoopMode) return TrackingMode;
    if (mode == NSRunLoopCommonModes) return CommonModes;
    return 0;
}

// --- Work

RunLoop::ItemId RunLoop::insert(double dueTime, Item item) {
    // Ids only grow, so items with the same due time run in insertion order; the wake-up bump
    // makes a sleeping loop recompute its deadline even when the new item is due later.
    std::lock_guard lock(mutex_);
    ItemId id = nextId_++;
    items_.emplace(Key{dueTime, id}, std::move(item));
    dueById_.emplace(id, dueTime);
    ++wakeups_;
    wake_.notify_all();
    return id;
}

void RunLoop::post(Task task) {
    Item item;
    item.task = std::move(task);
    item.what = "main queue task";
    insert(currentClock().now(), std::move(item));
}

RunLoop::ItemId RunLoop::schedule(double dueTime, Task task, unsigned modes, const char* what) {
    Item item;
    item.task = std::move(task);
    item.modes = modes;
    item.what = what;
    return insert(dueTime, std::move(item));
}

// Gives false for an unknown id or one that has already run, since takeDueItem erases its dueById_
// entry; `removed` is destroyed only when the function returns.
bool RunLoop::cancel(ItemId id) {
    Item removed;  // released after the lock: its captures may call back into the run loop when they go
    {
        std::lock_guard lock(mutex_);
        auto due = dueById_.find(id);
        if (due == dueById_.end()) return false;
        auto it = items_.find(Key{due->second, id});
        removed = std::move(it->second);
        items_.erase(it);
        dueById_.erase(due);
    }
    return true;
}

// `matches` is called with mutex_ held; the removed items are destroyed when `removed` goes out of
// scope, after the lock is released.
void RunLoop::cancelWhere(const std::function<bool(const Item&)>& matches) {
    std::vector<Item> removed;
    {
        std::lock_guard lock(mutex_);
        for (auto it = items_.begin(); it != items_.end();) {
            if (matches(it->second)) {
                dueById_.erase(it->first.id);
                removed.push_back(std::move(it->second));
                it = items_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

// Input events carry no time or mode: the next pass runs all of them before any item.
void RunLoop::postInputEvent(Task event) {
    std::lock_guard lock(mutex_);
    inputEvents_.push_back(std::move(event));
    ++wakeups_;
    wake_.notify_all();
}

// --- Modes

void RunLoop::enterTrackingMode() {
    // Calls nest; each enter must be paired with one leave.
    NS_ASSERT_MAIN_THREAD();
    ++trackingDepth_;
}

void RunLoop::leaveTrackingMode() {
    NS_ASSERT_MAIN_THREAD();
    NS_DCHECK(trackingDepth_ > 0, "RunLoop: leaveTrackingMode without enterTrackingMode");
    if (trackingDepth_ > 0) --trackingDepth_;
    // Default-mode work held back by the drag may be due now; a sleeping run() must look again.
    std::lock_guard lock(mutex_);
    ++wakeups_;
    wake_.notify_all();
}

std::string RunLoop::currentMode() const {
    return isTracking() ? UITrackingRunLoopMode : NSDefaultRunLoopMode;
}

// --- Passes

bool RunLoop::takeDueItem(double now, ItemId limit, Item& out) {
    std::lock_guard lock(mutex_);
    unsigned mode = currentModeMask();
    for (auto it = items_.begin(); it != items_.end() && it->first.due <= now; ++it) {
        if (it->first.id >= limit || !(it->second.modes & mode)) continue;
        out = std::move(it->second);
        dueById_.erase(it->first.id);
        items_.erase(it);
        return true;
    }
    return false;
}

bool RunLoop::runPass() {
    NS_ASSERT_MAIN_THREAD();
    // A nested pass aborts the process instead of running.
    if (passDepth_ > 0) abortWithMessage("RunLoop: a run loop was entered from inside a run-loop callback");
    ++passDepth_;
    bool ran = false;

    std::vector<Task> events;
    ItemId limit;
    {
        std::lock_guard lock(mutex_);
        // Events are swapped out under the lock, so any an event handler posts wait for the next
        // pass; `limit` fixes which items this pass may run.
        events.swap(inputEvents_);
        limit = nextId_;
    }
    for (auto& event : events) runGuarded("an input event", event);
    ran = !events.empty();
    events.clear();

    // One item at a time, looked up afresh each time: an earlier item may cancel a later one or change the
    // mode.
    double now = currentClock().now();
    Item item;
    while (takeDueItem(now, limit, item)) {
        runGuarded(item.what, item.task);
        // Resetting the item releases its task and captures before the next item is taken.
        item = Item();
        ran = true;
    }

    // The animation, layout and display hooks run at the end of every pass, even when nothing else
    // ran.
    if (onAnimationStep) runGuarded("an animation step", [&] { onAnimationStep(currentClock().now()); });
    if (onLayout) runGuarded("layout", onLayout);
    if (onDisplay) runGuarded("display", onDisplay);

    --passDepth_;
    return ran;
}

// Applies the same time and mode filters as takeDueItem, but without the id limit.
bool RunLoop::hasWorkDueNow() const {
    double now = currentClock().now();
    std::lock_guard lock(mutex_);
    if (!inputEvents_.empty()) return true;
    unsigned mode = currentModeMask();
    for (const auto& [key, item] : items_) {
        if (key.due > now) break;
        if (item.modes & mode) return true;
    }
    return false;
}

// Gives the due time of the first item in the current mode, even one already past. With a timer
// due in 1 s and animations active, it gives now plus about 0.0167 s instead. Input events are not
// considered; sleepUntilNextEvent checks them itself.
std::optional<double> RunLoop::nextEventTime() const {
    std::optional<double> next;
    {
        std::lock_guard lock(mutex_);
        unsigned mode = currentModeMask();
        for (const auto& [key, item] : items_) {
            if (item.modes & mode) {
                next = key.due;
                break;
            }
        }
    }
    if (animationsActive && animationsActive()) {
        double step = currentClock().now() + animationStepInterval;
        if (!next || step < *next) next = step;
    }
    return next;
}

void RunLoop::sleepUntilNextEvent(std::optional<double> limit) {
    // The wake-up count is read before the next due time: work posted while the due time is worked out bumps
    // the count, so the sleep below ends at once instead of waiting for the next post.
    std::uint64_t seen;
    {
        std::lock_guard lock(mutex_);
        seen = wakeups_;
    }
    std::optional<double> next = nextEventTime();
    // The limit caps the deadline: with a limit 5 s away and the next item 10 s away, the sleep
    // ends at the limit.
    if (limit && (!next || *limit < *next)) next = limit;
    std::unique_lock lock(mutex_);
    // Pending input events or a stop request end the call without sleeping.
    if (stopRequested_ || !inputEvents_.empty()) return;
    auto woken = [&] { return stopRequested_ || wakeups_ != seen; };
    // With no deadline, it sleeps until a post, a stop or a wake-up bump.
    if (!next) {
        wake_.wait(lock, woken);
        return;
    }
    double wait = *next - currentClock().now();
    if (wait <= 0) return;
    wake_.wait_for(lock, realDuration(wait), woken);
}

void RunLoop::run() {
    runUntil(std::nullopt);
}

void RunLoop::runUntilDate(const Date& limit) {
    runUntil(limit.timeIntervalSince1970());
}

// Each stop() ends one run, because the flag is cleared as it is seen. The limit is checked only
// after a pass, so at least one pass runs even when the limit has already passed.
void RunLoop::runUntil(std::optional<double> limit) {
    NS_ASSERT_MAIN_THREAD();
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopRequested_) {
                stopRequested_ = false;
                return;
            }
        }
        runPass();
        if (limit && currentClock().now() >= *limit) return;
        sleepUntilNextEvent(limit);
    }
}

void RunLoop::stop() {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
    wake_.notify_all();
}

// Ends on a wake-up bump or when the wait runs out; stop() sets no bump, so it does not end this
// wait.
void RunLoop::waitForWork(double realSeconds) {
    std::unique_lock lock(mutex_);
    std::uint64_t seen = wakeups_;
    wake_.wait_for(lock, realDuration(realSeconds), [&] { return wakeups_ != seen; });
}

// --- State

std::size_t RunLoop::scheduledTimerCount() const {
    std::lock_guard lock(mutex_);
    return std::count_if(items_.begin(), items_.end(),
                         [](const auto& entry) { return entry.second.isTimer; });
}

// Items and events are swapped into locals and destroyed when the function returns, after the lock
// is released; nextId_ and passDepth_ are not reset.
void RunLoop::resetForTesting() {
    NS_ASSERT_MAIN_THREAD();
    std::map<Key, Item> items;
    std::vector<Task> events;
    {
        std::lock_guard lock(mutex_);
        items.swap(items_);
        events.swap(inputEvents_);
        dueById_.clear();
        stopRequested_ = false;
    }
    trackingDepth_ = 0;
}

// --- Delayed performs

void performAfter(std::shared_ptr<const void> target, std::string selector, Value argument, double delay,
                  std::function<void()> fn) {
    // Default mode only, so a delayed perform waits while tracking is in progress; the raw target
    // pointer is kept for the cancel functions to match against.
    NS_ASSERT_MAIN_THREAD();
    RunLoop::Item item;
    item.target = target.get();
    item.selector = std::move(selector);
    item.argument = std::move(argument);
    item.modes = RunLoop::DefaultMode;
    item.what = "a delayed perform";
    // The item holds the target: a pending perform keeps its object alive, as the phone does.
    item.task = [target = std::move(target), fn = std::move(fn)] { fn(); };
    RunLoop::main().insert(currentClock().now() + sanitizedDelay(delay), std::move(item));
}

// A null target cancels nothing.
void cancelPreviousPerformRequests(const void* target) {
    if (!target) return;
    RunLoop::main().cancelWhere([&](const RunLoop::Item& item) { return item.target == target; });
}

// A request is cancelled only if its target, selector and argument all match; arguments are
// compared with Value's ==.
void cancelPreviousPerformRequests(const void* target, const std::string& selector, const Value& argument) {
    if (!target) return;
    RunLoop::main().cancelWhere([&](const RunLoop::Item& item) {
        return item.target == target && item.selector == selector && item.argument == argument;
    });
}

void performOnMainThread(std::function<void()> fn, bool waitUntilDone) {
    if (!waitUntilDone) {
        RunLoop::main().post(std::move(fn));
        return;
    }
    // On the main thread, fn runs inline: posting it and then waiting would block the very thread
    // that has to run it.
    if (isMainThread()) {
        runGuarded("a perform on the main thread", fn);
        return;
    }
    // These locals outlive the posted task because this caller does not return until `done` is
    // set.
    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;
    RunLoop::main().post([&] {
        fn();
        std::lock_guard lock(mutex);
        done = true;
        doneChanged.notify_all();
    });
    std::unique_lock lock(mutex);
    doneChanged.wait(lock, [&] { return done; });
}

}  // namespace ns
