/*
 * Compares a rendered bitmap with a reference PNG pixel by pixel and, on any failure, writes the
 * rendered pixels out as a PNG so both can be viewed. compareWithReference decides the outcome,
 * and every failing branch goes through mismatch, which builds the message and does the write at
 * the path actualPathFor chooses. A match returns matches set to true with an empty message and
 * writes nothing.
 */
#include "UIKit/SnapshotTesting.h"

#include <cstdlib>

#include "Foundation/FileManager.h"
#include "Foundation/Path.h"
#include "Render/Image.h"

namespace ui::testing {

namespace {

// Builds the output path from the reference's file name. For "golden/button.png" the name is
// "button_actual.png", placed in "golden" unless DQ_SNAPSHOT_OUT is set and non-empty, in which
// case that folder is used instead.
std::string actualPathFor(const std::string& referencePath) {
    std::string name =
        ns::stringByDeletingPathExtension(ns::lastPathComponent(referencePath)) + "_actual.png";
    const char* out = std::getenv("DQ_SNAPSHOT_OUT");
    std::string folder =
        out && *out ? std::string(out) : ns::stringByDeletingLastPathComponent(referencePath);
    return ns::stringByAppendingPathComponent(folder, name);
}

SnapshotComparison mismatch(const Bitmap& actual, const std::string& referencePath, std::string why,
                            int count) {
    SnapshotComparison result;
    result.differingPixels = count;
    std::string path = actualPathFor(referencePath);
    // The write result only changes the wording of the message. matches stays false either way, so
    // a failed write never turns a mismatch into a pass.
    result.message = why + (actual.writePNG(path) ? "; actual pixels written to " + path
                                                  : "; the actual pixels could not be written to " + path);
    return result;
}

// The channels are compared as ints, so the difference cannot wrap: a=3, b=250 gives 247 rather
// than a large unsigned value.
bool close(std::uint8_t a, std::uint8_t b, int tolerance) {
    return std::abs(int(a) - int(b)) <= tolerance;
}

}  // namespace

SnapshotComparison compareWithReference(const Bitmap& actual, const std::string& referencePath,
                                        int tolerance) {
    auto data = ns::dataWithContentsOfFile(referencePath);
    ImagePtr reference = data ? Image::imageWithData(*data) : nullptr;
    // A missing file and undecodable data both end here, reported with zero differing pixels.
    if (!reference) return mismatch(actual, referencePath, "no readable reference at " + referencePath, 0);
    const Bitmap& expected = reference->bitmap();
    if (expected.width() != actual.width() || expected.height() != actual.height()) {
        // No pixels pair up when the sizes differ, so every actual pixel counts as differing; a
        // 100x40 bitmap reports 4000.
        return mismatch(actual, referencePath,
                        "size " + std::to_string(actual.width()) + "x" + std::to_string(actual.height()) +
                            " differs from the reference's " + std::to_string(expected.width()) + "x" +
                            std::to_string(expected.height()),
                        actual.width() * actual.height());
    }
    int count = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            RGBA a = actual.pixelAt(x, y), e = expected.pixelAt(x, y);
            if (close(a.r, e.r, tolerance) && close(a.g, e.g, tolerance) && close(a.b, e.b, tolerance) &&
                close(a.a, e.a, tolerance))
                continue;
            // The scan is row by row, so the first difference recorded is the topmost one, and the
            // leftmost within that row.
            if (count++ == 0) firstX = x, firstY = y;
        }
    }
    if (count == 0) return SnapshotComparison{true, 0, {}};
    return mismatch(actual, referencePath,
                    std::to_string(count) + " pixels differ, the first at (" + std::to_string(firstX) + ", " +
                        std::to_string(firstY) + ")",
                    count);
}

}  // namespace ui::testing
