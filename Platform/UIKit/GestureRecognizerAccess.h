/*
 * Gives the touch machinery access to a recogniser's private state: registering the touches it
 * follows, deciding when an undecided recogniser is abandoned or a finished one goes back to
 * "possible", and whether it holds back touch down or lift from the views. Every helper is static
 * and keeps no state of its own. Each change goes through the recogniser's own private fields or
 * methods.
 */
#pragma once
// Internal: what the touch machinery does to a recogniser beyond its public face.

#include <algorithm>
#include <memory>

#include "UIKit/GestureRecognizer.h"
#include "UIKit/Touch.h"
#include "UIKit/TouchDispatcher.h"

namespace ui {

inline bool isFinishedTouch(const Touch& touch) {
    return touch.phase() == UITouchPhaseEnded || touch.phase() == UITouchPhaseCancelled;
}

struct GestureRecognizer::Access {
    static void attach(GestureRecognizer& recognizer, View* view) { recognizer.attachToView(view); }
    // Only stores the weak view pointer, unlike attach, which goes through attachToView.
    static void setView(GestureRecognizer& recognizer, const std::shared_ptr<View>& view) {
        recognizer.view_ = view;
    }
    static bool acceptsTouches(const GestureRecognizer& recognizer) {
        return recognizer.enabled_ && !recognizer.isTerminal();
    }
    static void receive(GestureRecognizer& recognizer, const TouchPtr& touch) {
        // A touch already followed is ignored, so delivering one touch twice neither duplicates it
        // in touches_ nor registers the recogniser twice with the touch or the dispatcher.
        if (std::find(recognizer.touches_.begin(), recognizer.touches_.end(), touch) !=
            recognizer.touches_.end())
            return;
        recognizer.touches_.push_back(touch);
        // shared_from_this needs the recogniser to be owned by a shared_ptr; the touch and the
        // dispatcher are given that shared pointer.
        auto self = std::static_pointer_cast<GestureRecognizer>(recognizer.shared_from_this());
        touch->addGestureRecognizer(self);
        detail::TouchDispatcher::shared().involve(self);
    }
    static bool allTouchesFinished(const GestureRecognizer& recognizer) {
        // With no touches this answers true, since all_of over an empty range is true.
        return std::all_of(recognizer.touches_.begin(), recognizer.touches_.end(),
                           [](const TouchPtr& touch) { return isFinishedTouch(*touch); });
    }
    // An undecided recogniser whose touches have all ended fails, unless it waits for a requirement or for
    // its next touch. Answers whether it changed anything.
    static bool failIfAbandoned(GestureRecognizer& recognizer) {
        // A recogniser that never received a touch is not abandoned, whatever its state.
        if (recognizer.state_ != UIGestureRecognizerStatePossible || recognizer.touches_.empty())
            return false;
        if (!allTouchesFinished(recognizer) || recognizer.waitsBetweenTouches()) return false;
        if (recognizer.pending_) {
            bool mustFail = false;
            // It keeps waiting while a requirement is still undecided. If the requirement means it
            // must fail, or nothing blocks it, the pending recognition is retried now, and
            // tryToRecognize settles the outcome.
            if (recognizer.isBlockedByRequirements(mustFail) && !mustFail) return false;
            recognizer.tryToRecognize(*recognizer.pending_);
            return true;
        }
        recognizer.fail();
        return true;
    }
    // A finished recogniser goes back to "possible" once its touches have all ended. Answers whether it did.
    static bool resetIfDone(GestureRecognizer& recognizer) {
        if (!allTouchesFinished(recognizer)) return false;
        // Done means a terminal state, or still possible with no pending recognition and not
        // waiting for another touch; a possible recogniser with no touches counts too, because
        // allTouchesFinished is true for none.
        bool done = recognizer.isTerminal() || (recognizer.state_ == UIGestureRecognizerStatePossible &&
                                                !recognizer.pending_ && !recognizer.waitsBetweenTouches());
        if (!done) return false;
        recognizer.resetTracking();
        return true;
    }
    static bool holdsTouchDown(const GestureRecognizer& recognizer) {
        // Both holds last only while the recogniser is enabled and undecided; once it begins,
        // fails or is disabled, it stops holding.
        return recognizer.enabled_ && recognizer.delaysTouchesBegan_ &&
               recognizer.state_ == UIGestureRecognizerStatePossible;
    }
    static bool holdsLift(const GestureRecognizer& recognizer) {
        return recognizer.enabled_ && recognizer.delaysTouchesEnded_ &&
               recognizer.state_ == UIGestureRecognizerStatePossible;
    }
    static void forceReset(GestureRecognizer& recognizer) { recognizer.resetTracking(); }
    static bool follows(const GestureRecognizer& recognizer, const Touch* touch) {
        // Compares by address, so a raw Touch pointer can be matched without a shared pointer.
        return std::any_of(recognizer.touches_.begin(), recognizer.touches_.end(),
                           [&](const TouchPtr& t) { return t.get() == touch; });
    }
};

}  // namespace ui
