#pragma once
// Pixel comparison against a reference picture, for the few tests where the look is the behaviour.

#include <string>

#include "Render/Bitmap.h"

namespace ui::testing {

struct SnapshotComparison {
    bool matches = false;
    int differingPixels = 0;
    std::string message;  // what differed, and where the actual picture was written
};

// Compares `actual` with the PNG at `referencePath`, pixel by pixel; a channel may differ by `tolerance`
// (anti-aliasing of text varies slightly between font builds). On a mismatch, or when the reference is
// missing or unreadable, the actual pixels are written beside it as "<name>_actual.png" (or into
// $DQ_SNAPSHOT_OUT when set), so a reviewer can look at both.
SnapshotComparison compareWithReference(const Bitmap& actual, const std::string& referencePath,
                                        int tolerance = 2);

}  // namespace ui::testing
