#pragma once
// Touch delivery: fingers in screen coordinates go to the topmost window that takes them, are hit-tested once
// at touch down, pass through the gesture recognisers first and then reach the hit-test view's touch
// callbacks (which travel up the responder chain unless a view handles them). A view without multiple touch
// sees only its first touch; an exclusive-touch view gets a touch only when no other is down, and takes the
// screen while it has one. Main thread; the testing hooks post every touch through RunLoop::postInputEvent so
// it runs at the start of a pass.

#include <list>
#include <memory>
#include <optional>
#include <vector>

#include "Render/Geometry.h"
#include "UIKit/Touch.h"

namespace ui {

class Event;
class GestureRecognizer;
class View;

// One finger's change in a touch event.
struct FingerInput {
    int finger = 0;
    TouchPhase phase = UITouchPhaseBegan;
    Point location;  // screen coordinates
};

// Delivers one touch event now: every finger change in it carries the same time stamp.
void sendTouchEvent(const std::vector<FingerInput>& fingers, double timestamp);

// What a tap on the status bar does: the scroll-to-top of the one scroll view that takes it
// (ScrollView::scrollToTopForStatusBarTap).
void handleStatusBarTap();

namespace detail {

// The interaction layer's own state (touches in flight, the keyboard, queued alerts) belongs to one
// application: when the application has been replaced since `seen` was taken (tests reset UIKit between
// cases), the caller drops what it kept. Answers whether it was replaced, and remembers the current one.
bool applicationWasReplaced(std::weak_ptr<const void>& seen);

class TouchDispatcher {
public:
    static TouchDispatcher& shared();

    void dispatch(const std::vector<FingerInput>& fingers, double timestamp);

    // A recogniser took these touches: their views hear touches-cancelled and nothing more.
    void cancelTouchesInViews(const std::vector<TouchPtr>& touches);
    // A recogniser decided (failed, began, was recognised): touch downs and lifts it held back may go now.
    void releaseHeldTouches();
    // Recognisers that follow touches now; kept until they reset.
    void involve(const std::shared_ptr<GestureRecognizer>& recognizer);

    // Work on recognisers (a touch event, a timer, a state change from outside) nests; when the outermost
    // ends, undecided recognisers whose touches all ended fail and finished ones reset.
    void beginWork() { ++depth_; }
    void endWork();

    bool isFingerDown(int finger) const;
    std::vector<TouchPtr> activeTouches() const;
    void reset();

private:
    struct Record {
        int finger = 0;
        TouchPtr touch;
        bool toView = true;      // multiple-touch rule: the view hears of it at all
        bool viewBegan = false;  // touch down reached the view
        bool viewDone = false;   // lift, cancel or a recogniser's cancel reached the view (or never will)
        bool viewCancelled = false;
        bool beganHeld = false;
        bool endedHeld = false;
    };
    struct LastTap {
        Point location;
        double time = 0;
        unsigned long count = 0;
    };

    Record* find(int finger);
    Record* find(const Touch* touch);
    bool startTouch(const FingerInput& input, double timestamp, std::vector<Record*>& changed);
    // The three steps of a dispatch.
    std::vector<Record*> updateTouches(const std::vector<FingerInput>& fingers, double timestamp);
    TouchSet touchesOfEvent(const std::vector<Record*>& changed) const;
    void deliverToRecognizers(const std::vector<Record*>& changed, Event& event);
    void deliverToViews(const std::vector<Record*>& changed, Event& event);
    bool holdsBegan(const Record& record) const;
    bool holdsEnded(const Record& record) const;
    void deliverToViews(const std::vector<Record*>& records, TouchPhase phase, Event& event);
    void settle();
    void dropFinishedRecords();

    std::list<Record> records_;  // in touch-down order; pointers into it stay valid
    std::vector<std::shared_ptr<GestureRecognizer>> involved_;
    std::optional<LastTap> lastTap_;
    int depth_ = 0;
    std::weak_ptr<const void> application_;
};

}  // namespace detail
}  // namespace ui
