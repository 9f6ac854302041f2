#pragma once
// UIImage(Stretch): bar and button backgrounds stretched about their middle. The receiver may be none, which
// answers none (or 0), as a message to nil would. Any thread.

#include "Render/Image.h"

namespace UIImageStretch {

// Caps of floor(size / 2) each way, one less for an even size, so the stretched column and row are the middle
// ones: 21 × 30 gets caps 10 and 14.
ui::ImagePtr stretchableImageByCenter(const ui::ImagePtr& image);
// The same left cap, top cap 0: stretches across only.
ui::ImagePtr stretchableImageByWidthCenter(const ui::ImagePtr& image);
// Whole points: width - (left cap + 1), height - (top cap + 1).
long rightCapWidth(const ui::ImagePtr& image);
long bottomCapHeight(const ui::ImagePtr& image);

}  // namespace UIImageStretch
