#include "Widgets/TipHandler.h"

#include <cmath>

#include "Foundation/RunLoop.h"
#include "Render/Font.h"
#include "Render/StringDrawing.h"
#include "UIKit/Application.h"
#include "UIKit/Label.h"
#include "UIKit/Layer.h"
#include "UIKit/Recorder.h"
#include "UIKit/Window.h"

namespace {

constexpr double kHorizontalPadding = 16;
constexpr double kVerticalPadding = 10;
constexpr double kMaximumWidth = 260;

std::weak_ptr<ui::Label>& showing() {
    static std::weak_ptr<ui::Label> tip;
    return tip;
}

ui::WindowPtr targetWindow() {
    auto& application = ui::Application::sharedApplication();
    if (auto key = application.keyWindow()) return key;
    auto windows = application.windows();
    return windows.empty() ? nullptr : windows.back();
}

}  // namespace

void TipHandler::showDataErrorTextOnly() {
    showTipOnlyTextWithNsstring(std::string(kTipHandlerDataErrorText));
}

void TipHandler::showTipOnlyTextWithNsstring(const std::optional<std::string>& text) {
    if (!text) return;
    ui::record("toast", *text);
    if (auto previous = showing().lock()) previous->removeFromSuperview();
    auto window = targetWindow();
    if (!window) return;

    auto font = ui::Font::systemFontOfSize(15);
    const ui::Size measured = ui::sizeWithFont(*text, font, ui::Size{kMaximumWidth, 1e6});
    const double width = std::ceil(measured.width) + 2 * kHorizontalPadding;
    const double height = std::ceil(measured.height) + 2 * kVerticalPadding;
    const ui::Rect area = window->bounds();
    auto tip = std::make_shared<ui::Label>(
        ui::Rect{(area.size.width - width) / 2, (area.size.height - height) / 2, width, height});
    tip->setText(*text);
    tip->setFont(font);
    tip->setNumberOfLines(0);
    tip->setTextAlignment(ui::NSTextAlignmentCenter);
    tip->setTextColor(ui::Color::whiteColor());
    tip->setBackgroundColor(ui::Color::colorWithWhite(0, 0.75));
    tip->layer()->setCornerRadius(6);
    tip->layer()->setMasksToBounds(true);
    tip->setUserInteractionEnabled(false);
    window->addSubview(tip);
    showing() = tip;

    std::weak_ptr<ui::Label> weak = tip;
    ns::performAfter(nullptr, "hideTip", ns::Value(), kTipDuration, [weak] {
        if (auto shown = weak.lock()) shown->removeFromSuperview();
    });
}

std::shared_ptr<ui::Label> TipHandler::currentTip() {
    auto tip = showing().lock();
    return tip && tip->superview() ? tip : nullptr;
}
