/*
 * Shows a rounded, 80% black box of centred white bold text in the middle of a view and fades it
 * out later. hudWithSuperView fetches the one box kept for the process and calls show. show sizes,
 * places and adds the box, then schedules hideAnimated after kShowTime. Showing it again while it
 * is up or fading brings it back to full opacity and restarts the wait.
 */
#include "Widgets/HXHUD.h"

#include <algorithm>
#include <cmath>

#include "Foundation/BindWeak.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/RunLoop.h"
#include "Render/Font.h"
#include "Render/StringDrawing.h"
#include "UIKit/Layer.h"
#include "UIKit/Recorder.h"

namespace {

constexpr double kPadding = 12;
constexpr double kMaximumTextWidth = 240;

}  // namespace

HXHUD::HXHUD() {
    setUserInteractionEnabled(false);
    setBackgroundColor(ui::Color(0, 0, 0, 0.8));
    layer()->setCornerRadius(8);
    setClipsToBounds(true);
    label_ = std::make_shared<ui::Label>();
    label_->setBackgroundColor(ui::Color::clearColor());
    label_->setTextColor(ui::Color::whiteColor());
    label_->setTextAlignment(ui::NSTextAlignmentCenter);
    label_->setNumberOfLines(0);
    label_->setFont(ui::Font::boldSystemFontOfSize(16));
    addSubview(label_);
}

std::shared_ptr<HXHUD> HXHUD::hudWithSuperView(const ui::ViewPtr& superView, const std::string& andText) {
    static ns::ProcessWide<std::shared_ptr<HXHUD>> shared("HXHUD::hudWithSuperView",
                                                          [] { return std::make_shared<HXHUD>(); });
    auto hud = shared.get();
    hud->show(superView, andText);
    return hud;
}

void HXHUD::show(const ui::ViewPtr& superView, const std::string& text) {
    if (!superView) return;
    label_->setText(text);
    const ui::Rect area = superView->bounds();
    // Text wraps at 240 points, or at the view's width if that is narrower. Measured at 100.3 by
    // 19.1, the box becomes 125 by 44 and sits at (97.5, 218) in a 320 by 480 view.
    const ui::Size measured =
        ui::sizeWithFont(text, label_->font(), ui::Size{std::min(kMaximumTextWidth, area.size.width), 0});
    const ui::Size box{std::ceil(measured.width) + 2 * kPadding, std::ceil(measured.height) + 2 * kPadding};
    setFrame({(area.size.width - box.width) / 2, (area.size.height - box.height) / 2, box.width, box.height});
    label_->setFrame({kPadding, kPadding, box.width - 2 * kPadding, box.height - 2 * kPadding});
    // Stops a fade under way and undoes its transparency, so a box that was fading out stays up.
    layer()->removeAllAnimations();
    setAlpha(1);
    superView->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
    ui::record("hud", text);
    // Cancels hides scheduled earlier on this box, so only the one below fires.
    ns::cancelPreviousPerformRequests(this);
    std::weak_ptr<HXHUD> weak = std::static_pointer_cast<HXHUD>(shared_from_this());
    ns::performAfter(shared_from_this(), "hide", ns::Value(), kShowTime,
                     ns::bindWeak(weak, &HXHUD::hideAnimated));
}

void HXHUD::hideAnimated() {
    std::weak_ptr<HXHUD> weak = std::static_pointer_cast<HXHUD>(shared_from_this());
    ui::View::animate(
        kFadeDuration, [this] { setAlpha(0); },
        [weak](bool finished) {
            auto hud = weak.lock();
            // Removal needs a finished fade, so a fade cut short by a new show leaves the box in
            // its view.
            if (hud && finished) hud->removeFromSuperview();
        });
}
