#pragma once
// What the drawing layer needs to know about its host: where fonts.conf and the bundle's images are, and the
// screen scale image contexts and named images default to. Any thread.

#include <string>

namespace ui::render {

// The fontconfig file text is measured and drawn with. Takes effect only before the first font is used (the
// font map is built once, so every thread measures with the same fonts); returns false when it came too late.
// Default: $DQ_FONTS_CONF, else the bundle's fonts.conf, else the source tree's Resources/fonts.conf.
bool setFontConfigPath(const std::string& path);
std::string fontConfigPath();

// The folder imageNamed looks in. Default (empty path): the main bundle's resource folder.
void setResourcePath(const std::string& path);
std::string resourcePath();

// Points to pixels for image contexts with scale 0 and the "@2x" choice of imageNamed. Default (0): the
// settings' platform.screen.scale, else 2.
void setScreenScale(double scale);
double screenScale();

// Drops the measured-text cache (memory warnings; benchmarks measuring cold).
void purgeTextCaches();

}  // namespace ui::render
