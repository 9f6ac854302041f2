#pragma once
// The bundle's placeholder art, one entry per picture name the app asks for.

#include <string>
#include <vector>

#include "ArtEntry.h"

namespace art {

const std::vector<ArtEntry>& artTable();

// The introduction's picture names in page order, as Introduce_Images.plist lists them.
std::vector<std::string> introductionPages();

// A Font Awesome character as UTF-8.
std::string glyph(char32_t codePoint);

}  // namespace art
