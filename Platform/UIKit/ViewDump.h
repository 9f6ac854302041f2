#pragma once
// The view-tree dump screen tests assert on: one line per view, two spaces of indent per depth,
// `ClassName (x, y, w, h)` and then, when they apply, text="…", image="name", hidden, alpha=…, selected,
// disabled, highlighted, offset=(x, y), inset=(t, l, b, r).

#include <string>

#include "UIKit/View.h"

namespace ui {

// The tree under `view`, one line each, every line ending in a newline.
std::string dumpViewTree(const View& view);
// One view's line without indent or newline.
std::string dumpLine(const View& view);
// Every visible window, back to front.
std::string dumpScreen();
// At most two decimals, trailing zeros dropped, no "-0".
std::string formatDumpNumber(double value);

}  // namespace ui
