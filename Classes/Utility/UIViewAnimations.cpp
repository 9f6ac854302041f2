#include "Utility/UIViewAnimations.h"

#include <memory>
#include <optional>
#include <utility>

#include "Foundation/ProcessWide.h"
#include "Utility/CAKeyframeAnimationHXViewAnimation.h"

namespace {

// Where the view keeps its pending completion (one per view, hung on its layer so it goes with the view).
constexpr const char* kCompletionKey = "AnimationCompletionBlock";
// Tags each move so a stop can be matched with the completion given with that move.
constexpr const char* kMoveSerialKey = "HXViewAnimationMove";
constexpr unsigned kKeyframeCount = 60;

// The serial of the last move started; main thread only.
long& lastMoveSerial() {
    static ns::ProcessWide<long> serial("UIViewAnimations lastMoveSerial", [] { return 0L; });
    return serial.slot();
}

// The moves' delegate: layers hold their animations' delegates weakly, so the view's layer keeps this one.
class ViewAnimationCompletion : public ns::Object, public ui::AnimationDelegate {
public:
    explicit ViewAnimationCompletion(std::weak_ptr<ui::View> view) : view_(std::move(view)) {}

    void animationDidStop(const ui::AnimationPtr& animation, bool finished) override {
        if (auto view = view_.lock()) UIViewAnimations::animationDidStop(view, animation, finished);
    }

    std::function<void(bool)> block;
    long blockMove = 0;  // the serial of the move the block waits for

private:
    std::weak_ptr<ui::View> view_;
};

std::shared_ptr<ViewAnimationCompletion> completionOf(const ui::View& view) {
    return view.layer()->valueForKey(kCompletionKey).objectAs<ViewAnimationCompletion>();
}

std::shared_ptr<ViewAnimationCompletion> completionFor(const ui::ViewPtr& view) {
    if (auto existing = completionOf(*view)) return existing;
    auto made = std::make_shared<ViewAnimationCompletion>(view);
    view->layer()->setValue(kCompletionKey, ns::Value(made));
    return made;
}

void move(const ui::ViewPtr& view, const ui::Point& point, float duration,
          std::optional<std::function<void(bool)>> completion) {
    if (!view) return;
    auto delegate = completionFor(view);
    const long serial = ++lastMoveSerial();
    if (completion) {
        delegate->block = std::move(*completion);
        delegate->blockMove = serial;
    }
    auto animation = CAKeyframeAnimationHXViewAnimation::animationWithKeyPath("position", view->center(),
                                                                              point, kKeyframeCount);
    animation->setDuration(duration);
    animation->setDelegate(delegate);
    animation->setValue(kMoveSerialKey, serial);
    view->layer()->addAnimation(animation, "position");
    view->setCenter(point);
}

ui::Point centreOf(const ui::Rect& frame) {
    return ui::Point{frame.midX(), frame.midY()};
}

}  // namespace

namespace UIViewAnimations {

void animateToPoint(const ui::ViewPtr& view, const ui::Point& point, float duration) {
    move(view, point, duration, std::nullopt);
}

void animateToFrame(const ui::ViewPtr& view, const ui::Rect& frame, float duration) {
    move(view, centreOf(frame), duration, std::nullopt);
}

void animateToPoint(const ui::ViewPtr& view, const ui::Point& point, float duration,
                    std::function<void(bool finished)> completion) {
    move(view, point, duration, std::move(completion));
}

void animateToFrame(const ui::ViewPtr& view, const ui::Rect& frame, float duration,
                    std::function<void(bool finished)> completion) {
    move(view, centreOf(frame), duration, std::move(completion));
}

void animationDidStop(const ui::ViewPtr& view, const ui::AnimationPtr& animation, bool) {
    if (!view || !animation) return;
    auto delegate = completionOf(*view);
    if (!delegate || !delegate->block) return;
    // A move that an earlier one replaced stops after the newer completion was stored; that completion waits
    // for its own move.
    if (animation->valueForKey(kMoveSerialKey).integer() != delegate->blockMove) return;
    auto block = std::exchange(delegate->block, nullptr);
    // Callers treat the completion as "the view is where it was sent": the view's centre is set when the move
    // starts, so a move cut short has still placed it there, and the block hears YES either way.
    block(true);
}

}  // namespace UIViewAnimations
