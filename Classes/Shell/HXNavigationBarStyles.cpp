/*
 * The one placement routine both bars call from layoutSubviews.
 */
#include "Shell/HXNavigationBarStyles.h"

#include "UIKit/Device.h"

namespace HXNavigationBarLayout {

void placeTaggedViews(ui::View& bar) {
    ui::Rect bounds = bar.bounds();
    double height = bounds.size.height;
    double width = bounds.size.width;
    // From 7.0 the bar is 64 points high and its top 20 lie under the status bar.
    double lower = ui::systemVersionAtLeast("7.0") ? 10 : 0;
    auto place = [&](long tag, auto x) {
        auto view = bar.viewWithTag(tag);
        if (!view) return;
        ui::Rect frame = view->frame();
        frame.origin.x = x(frame.size.width);
        // Worked example: a 64-point bar on 7.0 with a 44-point title gives y = (64 − 44) / 2 + 10
        // = 20.
        frame.origin.y = (height - frame.size.height) * 0.5 + lower;
        view->setFrame(frame);
    };
    place(kHXNavigationLeftItemTag, [](double) { return 0.0; });
    place(kHXNavigationRightItemTag, [&](double w) { return width - w; });
    place(kHXNavigationTitleTag, [&](double w) { return (width - w) * 0.5; });
}

}  // namespace HXNavigationBarLayout
