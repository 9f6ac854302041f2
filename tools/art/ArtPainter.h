#pragma once
// Draws one picture of the placeholder art with the platform's drawing (Cairo through the Render library),
// icons from the Font Awesome face the bundle's fonts.conf lets in, texts in the app's own face.

#include "ArtSpec.h"
#include "Render/Image.h"

namespace art {

// The picture at `scale` pixels per point, `height` points high (the spec's width).
ui::ImagePtr paintArt(const ArtSpec& spec, double scale, double height);

}  // namespace art
