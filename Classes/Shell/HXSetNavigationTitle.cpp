/*
 * Builds the bar title as a white centred label inside a wrapper view of the same frame, both
 * tagged, and sets the wrapper as the controller's navigation item title view. The shadowed
 * variant styles the same label before setting it.
 */
#include "Shell/HXSetNavigationTitle.h"

#include "Render/Font.h"
#include "Shell/HXNavigationBarStyles.h"
#include "UIKit/Device.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/ViewController.h"
#include "Utility/UIColorHelper.h"

namespace {

ui::Rect titleFrame() {
    // From system 7.0 the frame is 64 high and starts at y 20; before that it is 44 high at y 0.
    // Both are 160 wide.
    if (ui::systemVersionAtLeast("7.0")) return ui::Rect{0, 20, 160, 64};
    return ui::Rect{0, 0, 160, 44};
}

void setTitleView(const ui::LabelPtr& label, ui::ViewController& controller) {
    // A controller without a navigation item gets no title, though the label and wrapper are still
    // built.
    if (auto item = controller.navigationItem()) item->setTitleView(HXNavigationTitleView(label));
}

}  // namespace

ui::LabelPtr HXNavigationTitleLabel(const std::string& title) {
    auto label = std::make_shared<ui::Label>(titleFrame());
    label->setTag(kHXNavigationTitleTag);
    label->setFont(ui::Font::fontWithName("HelveticaNeue", 20));
    label->setTextColor(UIColorHelper::colorWithHexString("0xffffff"));
    label->setText(title);
    label->setBackgroundColor(ui::Color::clearColor());
    label->setTextAlignment(ui::NSTextAlignmentCenter);
    return label;
}

ui::ViewPtr HXNavigationTitleView(const ui::LabelPtr& label) {
    auto view = ui::View::create(titleFrame());
    view->setTag(kHXNavigationTitleTag);
    if (label) {
        // The label is refitted to the wrapper's bounds, so a 160 by 64 label ends at 0,0 inside a
        // wrapper whose frame starts at y 20.
        label->setFrame(view->bounds());
        view->addSubview(label);
    }
    return view;
}

void HXSetNavigationTitle(const std::string& title, ui::ViewController& controller) {
    setTitleView(HXNavigationTitleLabel(title), controller);
}

void HXSetNavigationTitleWithShadow(const std::string& title, ui::ViewController& controller) {
    auto label = HXNavigationTitleLabel(title);
    label->setShadowColor(ui::Color::blackColor().colorWithAlphaComponent(0.3));
    label->setShadowOffset(ui::Size{0, 1});
    setTitleView(label, controller);
}
