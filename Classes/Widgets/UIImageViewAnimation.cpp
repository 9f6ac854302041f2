/*
 * Builds the opacity fade, from transparent to opaque once over kFadeDuration and removed on
 * completion, that downloaded pictures appear with.
 */
#include "Widgets/UIImageViewAnimation.h"

namespace UIImageViewAnimation {

std::shared_ptr<ui::BasicAnimation> fadeInOutAnimation() {
    auto fade = ui::BasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(ns::Value(0.0));
    fade->setToValue(ns::Value(1.0));
    fade->setDuration(kFadeDuration);
    fade->setRepeatCount(0);
    fade->setAutoreverses(false);
    fade->setRemovedOnCompletion(true);
    return fade;
}

}  // namespace UIImageViewAnimation
