#pragma once
// CAKeyframeAnimation(HXViewAnimation): a key-frame path between two points along HXExponentialEaseOut. Main
// thread, like every animation.

#include <memory>
#include <string>

#include "Render/Geometry.h"
#include "UIKit/Animation.h"

namespace CAKeyframeAnimationHXViewAnimation {

// `keyframeCount` points from `fromPoint` towards `toPoint`, eased, for the key path. The first is the start;
// the time is accumulated in single precision, so when it falls short of exactly 1 the last point stops
// within 0.1 % of the distance before the end. One key frame gives the start alone, none gives no values.
std::shared_ptr<ui::KeyframeAnimation> animationWithKeyPath(const std::string& keyPath,
                                                            const ui::Point& fromPoint,
                                                            const ui::Point& toPoint, unsigned keyframeCount);

}  // namespace CAKeyframeAnimationHXViewAnimation
