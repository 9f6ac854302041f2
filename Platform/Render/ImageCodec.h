#pragma once
// Internal: outside bytes to bitmaps (JPEG through libjpeg-turbo, the rest and the odd JPEG through
// gdk-pixbuf), and bitmaps to JPEG.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Foundation/Value.h"
#include "Render/Bitmap.h"

namespace ui::render::detail {

struct DecodedFrame {
    Bitmap bitmap;
    double duration = 0;  // seconds; 0 for a still picture
};

// Every frame of the picture (one for a still one); empty when the bytes are no picture of a kind the phone
// decodes (PNG, JPEG, GIF, BMP, TIFF). With a limit above 0, a picture whose header announces more pixels
// across or down than the limit is refused before any pixel memory is taken.
std::vector<DecodedFrame> decodeImage(const std::uint8_t* bytes, std::size_t length, int maximumWidth = 0,
                                      int maximumHeight = 0);

// The number of complete frames in GIF bytes (0 when they are not a GIF).
std::size_t countGifFrames(const std::uint8_t* bytes, std::size_t length);

std::optional<ns::Data> encodeJPEG(const Bitmap& bitmap, int quality);

}  // namespace ui::render::detail
