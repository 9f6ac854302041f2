#pragma once
// The fade a picture that arrived from the network appears with.

#include <memory>

#include "UIKit/Animation.h"

namespace UIImageViewAnimation {

inline constexpr double kFadeDuration = 0.5;

// The layer's "opacity" from 0 to 1 over 0.5 s, once, removed when it completes.
std::shared_ptr<ui::BasicAnimation> fadeInOutAnimation();

}  // namespace UIImageViewAnimation
