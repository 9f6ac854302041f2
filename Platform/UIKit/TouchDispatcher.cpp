/*
 * Turns raw finger input into Touch objects and events, and delivers them to gesture recognisers
 * first and views second. dispatch runs updateTouches to start, move, lift or cancel one record
 * per finger, builds an event, feeds recognisers phase by phase, then feeds views unless a
 * recogniser holds the touch down or the lift back. Each record tracks how far its view has been
 * told. When the outermost beginWork and endWork pair closes, settle lets recognisers fail or
 * reset, releases held touches, and drops finished records. All state resets when the shared
 * application is replaced.
 */
#include "UIKit/TouchDispatcher.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Clock.h"
#include "Foundation/Thread.h"
#include "UIKit/Application.h"
#include "UIKit/Event.h"
#include "UIKit/GestureRecognizerAccess.h"
#include "UIKit/ScrollView.h"
#include "UIKit/View.h"
#include "UIKit/Window.h"

namespace ui {

namespace {

// A second touch down within this time and distance of a tap continues its tap count.
constexpr double kMultiTapInterval = 0.35;
constexpr double kMultiTapDistance = 20;
// A touch that moved further than this is no tap (the platform's slop).
constexpr double kTapSlop = 10;

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

// Platform input enters here; every batch goes through the one shared dispatcher.
void sendTouchEvent(const std::vector<FingerInput>& fingers, double timestamp) {
    detail::TouchDispatcher::shared().dispatch(fingers, timestamp);
}

void handleStatusBarTap() {
    NS_ASSERT_MAIN_THREAD();
    ScrollView::scrollToTopForStatusBarTap();
}

namespace detail {

bool applicationWasReplaced(std::weak_ptr<const void>& seen) {
    std::weak_ptr<const void> current = Application::shared();
    // Compared by ownership: the old application's control block lives on in `seen`, so a new one never
    // matches.
    bool same = !seen.owner_before(current) && !current.owner_before(seen);
    seen = current;
    return !same;
}

TouchDispatcher& TouchDispatcher::shared() {
    // A function-local static, so there is one dispatcher for the process.
    static TouchDispatcher dispatcher;
    return dispatcher;
}

TouchDispatcher::Record* TouchDispatcher::find(int finger) {
    // Finished touches are skipped, so a finger number can start a new touch while an old record
    // for it is still kept for held delivery.
    for (auto& record : records_)
        if (record.finger == finger && !isFinishedTouch(*record.touch)) return &record;
    return nullptr;
}

TouchDispatcher::Record* TouchDispatcher::find(const Touch* touch) {
    // Unlike the finger lookup, this also finds finished touches.
    for (auto& record : records_)
        if (record.touch.get() == touch) return &record;
    return nullptr;
}

bool TouchDispatcher::isFingerDown(int finger) const {
    return std::any_of(records_.begin(), records_.end(), [&](const Record& record) {
        return record.finger == finger && !isFinishedTouch(*record.touch);
    });
}

std::vector<TouchPtr> TouchDispatcher::activeTouches() const {
    std::vector<TouchPtr> touches;
    for (const auto& record : records_)
        if (!isFinishedTouch(*record.touch)) touches.push_back(record.touch);
    return touches;
}

void TouchDispatcher::involve(const std::shared_ptr<GestureRecognizer>& recognizer) {
    // Each recogniser is listed once; it stays listed until settle resets it.
    if (std::find(involved_.begin(), involved_.end(), recognizer) == involved_.end())
        involved_.push_back(recognizer);
}

bool TouchDispatcher::startTouch(const FingerInput& input, double timestamp, std::vector<Record*>& changed) {
    Application& application = Application::sharedApplication();
    // A touch down dropped here leaves no record, so that finger's later moves and lift are
    // ignored too.
    if (application.isIgnoringInteractionEvents()) return false;

    ViewPtr hit = application.hitTestScreen(input.location);
    WindowPtr window = hit ? hit->window() : nullptr;
    if (!hit || !window) return false;
    // Hit testing works in screen coordinates; the touch stores its location in the window's
    // coordinates.
    Point inWindow = window->convertPointFromWindow(input.location, nullptr);

    // An exclusive-touch view neither shares the screen nor lets another view start while it has a touch.
    bool othersDown = false;
    // Two checks: if any active touch sits on an exclusive-touch view, nothing new starts. If
    // another touch is active and the new hit view is exclusive, this touch is refused.
    for (const auto& record : records_) {
        if (isFinishedTouch(*record.touch)) continue;
        othersDown = true;
        if (auto view = record.touch->view(); view && view->isExclusiveTouch()) return false;
    }
    if (othersDown && hit->isExclusiveTouch()) return false;

    unsigned long tapCount = 1;
    // Example: a tap ended at t = 1.00 at (100, 100) with count 1. A touch down at t = 1.30 at
    // (110, 105) is 0.30 s later and about 11 points away, so its count is 2. lastTap_ is not
    // cleared, so a quick third tap gives 3.
    if (lastTap_ && timestamp - lastTap_->time <= kMultiTapInterval &&
        distance(lastTap_->location, input.location) <= kMultiTapDistance)
        tapCount = lastTap_->count + 1;

    auto touch = std::make_shared<Touch>(window, hit, inWindow, timestamp, tapCount);
    Record record;
    record.finger = input.finger;
    record.touch = touch;
    // Without multiple touch a view hears only its first touch; its recognisers still get them all.
    if (!hit->isMultipleTouchEnabled()) {
        // If a view that is not multiple-touch already has an active touch going to it, this
        // record is marked not to reach the view.
        for (const auto& other : records_)
            if (!isFinishedTouch(*other.touch) && other.toView && other.touch->view() == hit)
                record.toView = false;
    }
    records_.push_back(std::move(record));
    // changed holds pointers into records_, so these must stay valid while more records are added
    // in the same batch.
    changed.push_back(&records_.back());

    // Candidates: deepest view first, addition order within a view.
    for (ViewPtr view = hit; view; view = view->superview()) {
        auto recognizers = view->gestureRecognizers();
        for (const auto& recognizer : recognizers) {
            GestureRecognizer::Access::setView(*recognizer, view);
            if (!GestureRecognizer::Access::acceptsTouches(*recognizer)) continue;
            if (auto delegate = recognizer->delegate();
                delegate && !delegate->gestureRecognizer(*recognizer, *touch))
                continue;
            GestureRecognizer::Access::receive(*recognizer, touch);
        }
    }
    return true;
}

void TouchDispatcher::dispatch(const std::vector<FingerInput>& fingers, double timestamp) {
    NS_ASSERT_MAIN_THREAD();
    // A new application discards the old records and recognisers before this batch is handled.
    if (applicationWasReplaced(application_)) reset();
    // Paired with endWork, which settles only when the outermost pair closes, including on the
    // early return below.
    beginWork();
    const std::vector<Record*> changed = updateTouches(fingers, timestamp);
    if (changed.empty()) {
        endWork();
        return;
    }
    Event event(UIEventTypeTouches, UIEventSubtypeNone, timestamp);
    event.setAllTouches(touchesOfEvent(changed));
    // Recognisers first, then the views, so a recogniser can take a touch or hold it back before a view
    // hears.
    deliverToRecognizers(changed, event);
    deliverToViews(changed, event);
    endWork();
}

// Starts the touches that come down and moves, lifts or cancels the others; answers the records changed, each
// once.
std::vector<TouchDispatcher::Record*> TouchDispatcher::updateTouches(const std::vector<FingerInput>& fingers,
                                                                     double timestamp) {
    std::vector<Record*> changed;
    for (const auto& input : fingers) {
        // A touch down for a finger that is already down is ignored.
        if (input.phase == UITouchPhaseBegan) {
            if (!find(input.finger)) startTouch(input, timestamp, changed);
            continue;
        }
        Record* record = find(input.finger);
        // A second entry for the same finger in one batch is ignored, as is a finger that started
        // in this batch.
        if (!record || std::find(changed.begin(), changed.end(), record) != changed.end()) continue;
        Touch& touch = *record->touch;
        auto window = touch.window();
        // With the window gone, the screen point is used as it is.
        Point inWindow = window ? window->convertPointFromWindow(input.location, nullptr) : input.location;
        // A cancelled touch stays where it was; the system took it, the finger did not move.
        if (input.phase != UITouchPhaseCancelled && inWindow != touch.locationInWindow())
            touch.moveTo(inWindow, timestamp);
        if (input.phase == UITouchPhaseMoved || input.phase == UITouchPhaseStationary) {
            touch.setPhase(input.phase == UITouchPhaseMoved ? UITouchPhaseMoved : UITouchPhaseStationary,
                           timestamp);
        } else {
            touch.setPhase(input.phase, timestamp);
            // Only a lift within 10 points of the start counts as a tap; cancelled touches never
            // do. Example: start (50, 50), lift (56, 58) gives a distance of 10, so it is a tap.
            // The location stored is in screen coordinates, matching the comparison in startTouch.
            if (input.phase == UITouchPhaseEnded &&
                distance(touch.startLocationInWindow(), touch.locationInWindow()) <= kTapSlop)
                lastTap_ = LastTap{input.location, timestamp, touch.tapCount()};
        }
        changed.push_back(record);
    }
    return changed;
}

// The event's touches: every one still on the glass and those that finished now.
TouchSet TouchDispatcher::touchesOfEvent(const std::vector<Record*>& changed) const {
    // Finished touches that did not change in this batch are left out, even while their records
    // are still kept for held delivery.
    TouchSet all;
    for (const auto& record : records_)
        if (!isFinishedTouch(*record.touch) ||
            std::find(changed.begin(), changed.end(), &record) != changed.end())
            all.insert(record.touch);
    return all;
}

// Each recogniser that follows a changed touch hears of its touches, phase by phase.
void TouchDispatcher::deliverToRecognizers(const std::vector<Record*>& changed, Event& event) {
    // The union of the recognisers of every changed touch, in first-seen order. A recogniser
    // following two touches gets both in one call per phase.
    std::vector<GestureRecognizerPtr> recognizers;
    for (Record* record : changed)
        for (auto& recognizer : record->touch->gestureRecognizers())
            if (std::find(recognizers.begin(), recognizers.end(), recognizer) == recognizers.end())
                recognizers.push_back(std::move(recognizer));
    const TouchPhase phases[] = {UITouchPhaseBegan, UITouchPhaseMoved, UITouchPhaseStationary,
                                 UITouchPhaseEnded, UITouchPhaseCancelled};
    for (const auto& recognizer : recognizers) {
        for (TouchPhase phase : phases) {
            // Checked again before each phase, because a delivery can end the recogniser's
            // interest partway through the batch.
            if (!GestureRecognizer::Access::acceptsTouches(*recognizer)) break;
            TouchSet touches;
            for (Record* record : changed)
                if (record->touch->phase() == phase &&
                    GestureRecognizer::Access::follows(*recognizer, record->touch.get()))
                    touches.insert(record->touch);
            if (touches.empty()) continue;
            switch (phase) {
                case UITouchPhaseBegan:
                    recognizer->touchesBegan(touches, &event);
                    break;
                case UITouchPhaseMoved:
                // Stationary touches reach recognisers through touchesMoved.
                case UITouchPhaseStationary:
                    recognizer->touchesMoved(touches, &event);
                    break;
                case UITouchPhaseEnded:
                    recognizer->touchesEnded(touches, &event);
                    break;
                case UITouchPhaseCancelled:
                    recognizer->touchesCancelled(touches, &event);
                    break;
            }
        }
    }
}

// The views hear of the changed touches unless a recogniser took the touch or holds it back.
void TouchDispatcher::deliverToViews(const std::vector<Record*>& changed, Event& event) {
    std::vector<Record*> began, moved, ended, cancelled;
    for (Record* record : changed) {
        // Touches not meant for the view, or already finished for it, are skipped.
        if (!record->toView || record->viewDone) continue;
        switch (record->touch->phase()) {
            case UITouchPhaseBegan:
                // A held touch down reaches the view later, through releaseHeldTouches.
                if (holdsBegan(*record))
                    record->beganHeld = true;
                else
                    began.push_back(record);
                break;
            case UITouchPhaseMoved:
            case UITouchPhaseStationary:
                // Moves reach the view only after it has heard the touch down; moves made while
                // the down is held are dropped, not queued.
                if (!record->beganHeld && record->viewBegan) moved.push_back(record);
                break;
            case UITouchPhaseEnded:
                // A lift held back until the recognisers have decided; one whose touch down is still held
                // waits for that first.
                if (record->beganHeld || holdsEnded(*record))
                    record->endedHeld = true;
                else
                    ended.push_back(record);
                break;
            case UITouchPhaseCancelled:
                if (record->beganHeld) {
                    record->beganHeld = false;
                    record->viewDone = true;  // the view never heard of it
                } else {
                    cancelled.push_back(record);
                }
                break;
        }
    }
    // Sent in phase order, so a view hears a touch down before a lift from the same batch.
    deliverToViews(began, UITouchPhaseBegan, event);
    deliverToViews(moved, UITouchPhaseMoved, event);
    deliverToViews(ended, UITouchPhaseEnded, event);
    deliverToViews(cancelled, UITouchPhaseCancelled, event);
}

void TouchDispatcher::deliverToViews(const std::vector<Record*>& records, TouchPhase phase, Event& event) {
    // One call per view with all of its touches of this phase, in the order the views first appear.
    std::vector<std::pair<ViewPtr, TouchSet>> byView;
    for (Record* record : records) {
        if (record->viewDone) continue;
        // Every later phase needs the view to have heard the touch down.
        if (phase != UITouchPhaseBegan && !record->viewBegan) continue;
        ViewPtr view = record->touch->view();
        if (phase == UITouchPhaseBegan) record->viewBegan = true;
        // Ended and cancelled mark the record done before delivery, so nothing reaches the view
        // for it again.
        if (phase == UITouchPhaseEnded || phase == UITouchPhaseCancelled) record->viewDone = true;
        if (!view) {
            // If the view no longer exists, nothing more is delivered for this touch.
            record->viewDone = true;
            continue;
        }
        // Example: two touches on the same view that lift in one batch produce a single
        // touchesEnded call with both touches.
        auto it = std::find_if(byView.begin(), byView.end(),
                               [&](const auto& entry) { return entry.first == view; });
        if (it == byView.end())
            byView.push_back({view, TouchSet{record->touch}});
        else
            it->second.insert(record->touch);
    }
    for (const auto& [view, touches] : byView) {
        switch (phase) {
            case UITouchPhaseBegan:
                view->touchesBegan(touches, &event);
                break;
            case UITouchPhaseMoved:
            case UITouchPhaseStationary:
                view->touchesMoved(touches, &event);
                break;
            case UITouchPhaseEnded:
                view->touchesEnded(touches, &event);
                break;
            case UITouchPhaseCancelled:
                view->touchesCancelled(touches, &event);
                break;
        }
    }
}

bool TouchDispatcher::holdsBegan(const Record& record) const {
    // One recogniser holding the touch down is enough to hold it back from the view.
    for (const auto& recognizer : record.touch->gestureRecognizers())
        if (GestureRecognizer::Access::holdsTouchDown(*recognizer)) return true;
    return false;
}

bool TouchDispatcher::holdsEnded(const Record& record) const {
    for (const auto& recognizer : record.touch->gestureRecognizers())
        if (GestureRecognizer::Access::holdsLift(*recognizer)) return true;
    return false;
}

void TouchDispatcher::cancelTouchesInViews(const std::vector<TouchPtr>& touches) {
    // Records whose view already heard the touch down get touchesCancelled. The others are marked
    // done without the view hearing anything. Clearing the held flags stops releaseHeldTouches
    // from delivering them later.
    std::vector<Record*> toCancel;
    for (const auto& touch : touches) {
        Record* record = find(touch.get());
        if (!record || !record->toView || record->viewDone) continue;
        record->viewCancelled = true;
        record->beganHeld = false;
        record->endedHeld = false;
        if (record->viewBegan)
            toCancel.push_back(record);
        else
            record->viewDone = true;  // taken before the view ever heard of it
    }
    if (toCancel.empty()) return;
    // This is not part of an input batch, so the event takes the current clock time and lists only
    // the touches given.
    Event event(UIEventTypeTouches, UIEventSubtypeNone, ns::currentClock().now());
    event.setAllTouches(TouchSet(touches.begin(), touches.end()));
    deliverToViews(toCancel, UITouchPhaseCancelled, event);
}

void TouchDispatcher::releaseHeldTouches() {
    for (auto& record : records_) {
        // When a held touch down is released, the view gets the down, then any cancel or lift that
        // came in meanwhile. A lift may still be held if a recogniser holds lifts.
        if (record.beganHeld && !holdsBegan(record)) {
            record.beganHeld = false;
            if (record.viewDone) continue;
            Event event(UIEventTypeTouches, UIEventSubtypeNone, ns::currentClock().now());
            event.setAllTouches(TouchSet{record.touch});
            deliverToViews({&record}, UITouchPhaseBegan, event);
            if (record.touch->phase() == UITouchPhaseCancelled) {
                deliverToViews({&record}, UITouchPhaseCancelled, event);
                record.endedHeld = false;
            } else if (record.touch->phase() == UITouchPhaseEnded) {
                record.endedHeld = holdsEnded(record);
                if (!record.endedHeld) deliverToViews({&record}, UITouchPhaseEnded, event);
            }
            continue;
        }
        // A held lift is released only after its touch down has reached the view and no recogniser
        // holds the lift any longer.
        if (record.endedHeld && !record.beganHeld && !holdsEnded(record)) {
            record.endedHeld = false;
            if (record.viewDone) continue;
            Event event(UIEventTypeTouches, UIEventSubtypeNone, ns::currentClock().now());
            event.setAllTouches(TouchSet{record.touch});
            deliverToViews({&record}, record.touch->phase(), event);
        }
    }
}

void TouchDispatcher::endWork() {
    // Nested work only unwinds one level; the outermost call settles and returns the count to
    // zero.
    if (depth_ > 1) {
        --depth_;
        return;
    }
    // Still counted as busy while settling, so the state changes it makes do not settle again inside it.
    settle();
    depth_ = 0;
}

void TouchDispatcher::settle() {
    // At most 8 rounds. Each round lets abandoned recognisers fail and resets finished ones,
    // dropping them from involved_, and it stops early once a round changes nothing. The loops run
    // over a copy because involved_ is edited inside them.
    for (int round = 0; round < 8; ++round) {
        bool changed = false;
        auto involved = involved_;
        for (const auto& recognizer : involved)
            if (GestureRecognizer::Access::failIfAbandoned(*recognizer)) changed = true;
        for (const auto& recognizer : involved) {
            if (!GestureRecognizer::Access::resetIfDone(*recognizer)) continue;
            involved_.erase(std::remove(involved_.begin(), involved_.end(), recognizer), involved_.end());
            changed = true;
        }
        if (!changed) break;
    }
    // Held touches are released only after the recognisers have settled, then finished records
    // without holds are dropped.
    releaseHeldTouches();
    dropFinishedRecords();
}

void TouchDispatcher::dropFinishedRecords() {
    records_.remove_if([](const Record& record) {
        // Records with a held down or lift are kept so that their delivery can still happen.
        return isFinishedTouch(*record.touch) && !record.beganHeld && !record.endedHeld;
    });
}

void TouchDispatcher::reset() {
    // involved_ is cleared after the move because a moved-from vector's contents are unspecified,
    // and forceReset then works on the old list only.
    auto involved = std::move(involved_);
    involved_.clear();
    for (const auto& recognizer : involved) GestureRecognizer::Access::forceReset(*recognizer);
    records_.clear();
    lastTap_.reset();
    depth_ = 0;
}

}  // namespace detail
}  // namespace ui
