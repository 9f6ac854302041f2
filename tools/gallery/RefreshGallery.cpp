// dq-gallery OUT_DIR [BUNDLE_DIR]: writes OUT_DIR/gallery-refresh-styles.png, the five pull-to-refresh styles
// side by side, each held by a finger at three pull distances over the top of a list. Drawn on a manual clock
// so every turn and stretch has settled.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/ManualClock.h"
#include "Render/Font.h"
#include "Render/RenderSettings.h"
#include "UIKit/Label.h"
#include "UIKit/ScrollView.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/ViewRenderer.h"
#include "Utility/UIColorHelper.h"
#include "Widgets/HXRefreshControl.h"

namespace {

// Each of the 15 cells is one list of this size; columns are the five styles and rows are the pull
// distances.
constexpr double kCellWidth = 320;
constexpr double kCellHeight = 160;
constexpr double kGap = 12;
constexpr double kCaptionHeight = 28;
constexpr double kRowCaptionWidth = 90;
// Pull distances in points, one per row, from a short tug to a long one.
constexpr double kPulls[] = {30, 70, 125};
constexpr const char* kStyleNames[] = {"0 normal", "1 arrow", "2 drop", "3 activity", "4 custom"};

ui::LabelPtr caption(const ui::Rect& frame, const std::string& text) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setFont(ui::Font::boldSystemFontOfSize(14));
    label->setTextColor(UIColorHelper::colorWithHex(0x333333));
    label->setBackgroundColor(ui::Color::clearColor());
    return label;
}

// The top of a list: a few rows under the band.
ui::ScrollViewPtr listAt(const ui::Rect& frame) {
    auto list = ui::ScrollView::create(frame);
    list->setBackgroundColor(ui::Color::whiteColor());
    // The content is taller than the 160-point frame, and vertical bounce is on, so the list can
    // be dragged past its top.
    list->setContentSize({kCellWidth, 600});
    list->setAlwaysBounceVertical(true);
    list->setClipsToBounds(true);
    // Six rows of 44 points, 264 in all, with a half-point line at the foot of each, fill more
    // than the visible height.
    for (int row = 0; row < 6; ++row) {
        auto text = std::make_shared<ui::Label>(ui::Rect{15, row * 44.0, kCellWidth - 30, 43.5});
        text->setText("列表的第 " + std::to_string(row + 1) + " 行");
        text->setFont(ui::Font::systemFontOfSize(15));
        list->addSubview(text);
        auto line = ui::View::create({0, row * 44.0 + 43.5, kCellWidth, 0.5});
        line->setBackgroundColor(UIColorHelper::colorWithHex(0xdddddd));
        list->addSubview(line);
    }
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    // A missing OUT_DIR exits with 2; a failed write exits with 1.
    if (argc < 2) {
        std::fprintf(stderr, "usage: dq-gallery OUT_DIR [BUNDLE_DIR]\n");
        return 2;
    }
    const std::string out = argv[1];
    // Absolute, so the font configuration is found whatever the working folder.
    const std::string bundle = std::filesystem::absolute(argc > 2 ? argv[2] : DQ_BUNDLE_DIR).string();
    ns::Bundle::setMainBundlePath(bundle);
    ui::render::setFontConfigPath(bundle + "/fonts.conf");
    ui::render::setScreenScale(2);
    ns::testing::ManualClockScope clock;
    ui::testing::installRunLoopHooks();

    // Worked through: width is 90 + 5 × (320 + 12) = 1750, and height is 28 + 3 × (160 + 12) =
    // 544.
    const double width = kRowCaptionWidth + 5 * (kCellWidth + kGap);
    const double height = kCaptionHeight + 3 * (kCellHeight + kGap);
    auto page = ui::View::create({0, 0, width, height});
    page->setBackgroundColor(UIColorHelper::colorWithHex(0xeeeeee));
    std::vector<HXRefreshControlPtr> bands;
    for (int style = 0; style < 5; ++style) {
        const double x = kRowCaptionWidth + style * (kCellWidth + kGap);
        page->addSubview(
            caption({x, 4, kCellWidth, kCaptionHeight - 8}, std::string("style ") + kStyleNames[style]));
        for (int row = 0; row < 3; ++row) {
            const double y = kCaptionHeight + row * (kCellHeight + kGap);
            // Row captions are drawn once, in the left margin, while the first column is built.
            if (style == 0)
                page->addSubview(caption({8, y, kRowCaptionWidth - 12, 24},
                                         "pull " + std::to_string(static_cast<int>(kPulls[row])) + " pt"));
            auto list = listAt({x, y, kCellWidth, kCellHeight});
            page->addSubview(list);
            // The style index picks the refresh style, matching the order of kStyleNames; each
            // control is kept so it can stop observing at the end.
            bands.push_back(HXRefreshControl::refreshControlWithAttachedView(list, style));
            // A finger holds the list pulled down.
            list->beginTracking();
            // The drag starts at half the distance and moves to the full one, for example 62.5
            // then 125 for the last row. No end of the drag is sent, so the list stays held.
            list->dragBegan({0, kPulls[row] / 2});
            list->dragChanged({0, kPulls[row]});
        }
    }
    // The manual clock moves half a second so turns and stretches finish before layout and the
    // snapshot.
    ns::testing::advance(0.5);
    page->layoutIfNeeded();
    const std::string file = out + "/gallery-refresh-styles.png";
    // The snapshot is taken at scale 2, the same scale set for the screen above.
    if (!ui::snapshotView(*page, 2).writePNG(file)) {
        std::fprintf(stderr, "dq-gallery: cannot write %s\n", file.c_str());
        return 1;
    }
    for (const auto& band : bands) band->removeObserver();
    std::printf("dq-gallery: %s\n", file.c_str());
    return 0;
}
