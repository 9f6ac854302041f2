/*
 * Checks the snapshot comparison helper. It renders a window to a bitmap and compares it with a
 * PNG reference. A match leaves no extra file, while a mismatch or a missing reference writes
 * "<name>_actual.png" beside the reference and names it in the message. Each test works in its own
 * temporary directory.
 */
#include <gtest/gtest.h>

#include "Foundation/FileManager.h"
#include "Render/Color.h"
#include "UIKit/SnapshotTesting.h"
#include "UIKit/ViewRenderer.h"
#include "UIKit/Window.h"
#include "support/TempDir.h"

namespace {

using namespace ui;

// Renders a 40×30 key window filled with one colour.
Bitmap smallWindowPixels(Color colour) {
    auto window = Window::create(Rect(0, 0, 40, 30));
    window->setBackgroundColor(colour);
    window->makeKeyAndVisible();
    return snapshot(*window);
}

TEST(SnapshotTesting, MatchesItsReferenceAndWritesTheActualPicturesOnlyOnAMismatch) {
    testing_support::TempDir dir;
    std::string reference = dir.file("window.png");
    ASSERT_TRUE(smallWindowPixels(Color::blueColor()).writePNG(reference));

    auto same = ui::testing::compareWithReference(smallWindowPixels(Color::blueColor()), reference);
    EXPECT_TRUE(same.matches) << same.message;
    EXPECT_FALSE(ns::FileManager::defaultManager().fileExistsAtPath(dir.file("window_actual.png")));

    auto other = ui::testing::compareWithReference(smallWindowPixels(Color::redColor()), reference);
    EXPECT_FALSE(other.matches);
    // 80 × 60 = 4800: the 40×30-point window renders at two pixels per point, and every pixel
    // differs between blue and red.
    EXPECT_EQ(other.differingPixels, 80 * 60);
    EXPECT_NE(other.message.find("window_actual.png"), std::string::npos);
    EXPECT_TRUE(ns::FileManager::defaultManager().fileExistsAtPath(dir.file("window_actual.png")));
}

TEST(SnapshotTesting, AMissingReferenceIsAMismatchWithThePicturesWritten) {
    testing_support::TempDir dir;
    auto result =
        ui::testing::compareWithReference(smallWindowPixels(Color::blueColor()), dir.file("new.png"));
    EXPECT_FALSE(result.matches);
    EXPECT_TRUE(ns::FileManager::defaultManager().fileExistsAtPath(dir.file("new_actual.png")));
}

}  // namespace
