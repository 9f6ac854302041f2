#pragma once
// Small helpers shared by the drawing tests: pictures drawn in code and a pinned font configuration.

#include <functional>

#include "Render/GraphicsContext.h"
#include "Render/Image.h"
#include "Render/RenderSettings.h"

namespace render_test {

// The bundle's fonts, whatever the environment says; every test program measures with the same faces.
inline void pinFonts() {
    ui::render::setFontConfigPath(DQ_SOURCE_DIR "/Resources/fonts.conf");
}

// Draws into a fresh image context of the size and scale and answers the picture.
inline ui::ImagePtr drawImage(ui::Size size, double scale,
                              const std::function<void(ui::GraphicsContext&)>& draw, bool opaque = false) {
    ui::GraphicsBeginImageContextWithOptions(size, opaque, scale);
    draw(*ui::GraphicsGetCurrentContext());
    ui::ImagePtr image = ui::GraphicsGetImageFromCurrentImageContext();
    ui::GraphicsEndImageContext();
    return image;
}

}  // namespace render_test
