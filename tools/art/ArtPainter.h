#pragma once
// Draws one picture of the placeholder art with the platform's drawing (Cairo through the Render library),
// icons from the Font Awesome face the bundle's fonts.conf lets in, texts in the app's own face.

#include "ArtEntry.h"
#include "Render/Image.h"

namespace art {

// The picture at `scale` pixels per point, `height` points high (the entry's width).
ui::ImagePtr paintArt(const ArtEntry& entry, double scale, double height);

}  // namespace art
