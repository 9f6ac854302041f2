/*
 * Builds a key-frame animation for a key path whose values are points eased from a start point
 * toward an end point, with one point per key frame.
 */
#include "Utility/CAKeyframeAnimationHXViewAnimation.h"

#include "Utility/HXExponentialEaseOut.h"

namespace CAKeyframeAnimationHXViewAnimation {

std::shared_ptr<ui::KeyframeAnimation> animationWithKeyPath(const std::string& keyPath,
                                                            const ui::Point& fromPoint,
                                                            const ui::Point& toPoint,
                                                            unsigned keyframeCount) {
    // With one key frame there is no step to take; with none, nothing is drawn at all.
    const float step = keyframeCount > 1 ? 1.0f / float(keyframeCount - 1) : 0.0f;
    ns::Array values;
    // Reserving up front means the loop never reallocates, even when there are many key frames.
    values.reserve(keyframeCount);
    float t = 0;
    for (unsigned i = 0; i < keyframeCount; ++i) {
        // Each point lies fraction e of the way along each axis. For example, e = 0.5 from (0,0)
        // to (10,20) gives (5,10).
        const double e = HXExponentialEaseOut(t);
        values.push_back(ui::Point{fromPoint.x + e * (toPoint.x - fromPoint.x),
                                   fromPoint.y + e * (toPoint.y - fromPoint.y)});
        t += step;
    }
    auto animation = ui::KeyframeAnimation::animationWithKeyPath(keyPath);
    // The array is moved into the animation rather than copied.
    animation->setValues(std::move(values));
    return animation;
}

}  // namespace CAKeyframeAnimationHXViewAnimation
