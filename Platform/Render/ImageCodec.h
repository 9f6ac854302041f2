#pragma once
// Internal: outside bytes to bitmaps through gdk-pixbuf, and bitmaps to JPEG.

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
// decodes (PNG, JPEG, GIF, BMP, TIFF).
std::vector<DecodedFrame> decodeImage(const std::uint8_t* bytes, std::size_t length);

// The number of complete frames in GIF bytes (0 when they are not a GIF).
std::size_t countGifFrames(const std::uint8_t* bytes, std::size_t length);

std::optional<ns::Data> encodeJPEG(const Bitmap& bitmap, int quality);

}  // namespace ui::render::detail
