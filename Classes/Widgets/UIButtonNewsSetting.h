#pragma once
// Remote pictures for a button's two looks: the normal picture, and the picture shown while it is highlighted
// or selected. When both are at hand (the image cache's folder, else the channel pictures) they show at once;
// otherwise the placeholders show and both pictures are downloaded, and the button takes them only once both
// have come, so it never shows one remote picture beside a placeholder. Arrivals are also kept among the
// channel pictures. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Render/Image.h"
#include "UIKit/Button.h"

namespace UIButtonNewsSetting {

void setImageWithURL(const std::shared_ptr<ui::Button>& button, const std::optional<std::string>& url,
                     const ui::ImagePtr& placeholderImage, const std::optional<std::string>& selectedURL,
                     const ui::ImagePtr& selectedPlaceholderImage);

// Drops the button's pending downloads; their pictures never reach it.
void cancelCurrentImageLoad(const ui::Button& button);

}  // namespace UIButtonNewsSetting
