#pragma once
// UIView(Animations): moves a view to a point along an exponential ease-out path (60 key frames on the
// layer's "position"). The view's centre takes the target at once, so its model value is final while the path
// plays. Main thread.

#include <functional>

#include "Render/Geometry.h"
#include "UIKit/Animation.h"
#include "UIKit/View.h"

namespace UIViewAnimations {

// A new move replaces one still running (which then stops unfinished). A missing view does nothing.
void animateToPoint(const ui::ViewPtr& view, const ui::Point& point, float duration);
// To the frame's centre; the size stays.
void animateToFrame(const ui::ViewPtr& view, const ui::Rect& frame, float duration);

// The view holds one pending completion: a new one replaces it, and the replaced one never runs. The
// completion runs once, on a later pass, when the move it came with stops, with finished YES whether the move
// reached the end of its path or was removed or replaced (the view's centre is already at the point).
void animateToPoint(const ui::ViewPtr& view, const ui::Point& point, float duration,
                    std::function<void(bool finished)> completion);
void animateToFrame(const ui::ViewPtr& view, const ui::Rect& frame, float duration,
                    std::function<void(bool finished)> completion);

// The moves' delegate callback: runs and drops the view's pending completion when `animation` is the move it
// belongs to.
void animationDidStop(const ui::ViewPtr& view, const ui::AnimationPtr& animation, bool finished);

}  // namespace UIViewAnimations
