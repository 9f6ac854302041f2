/*
 * Dims the application window with one black view laid over the root view controller's view.
 * keyWindow, superView and superLayer walk from the application delegate's window to that view and
 * its layer, giving null wherever a step is missing. maskView finds the view by kMaskTag or makes
 * a new one, and hands it back clear either way. addMaskDimmed therefore adds it first and sets
 * its alpha last.
 */
#include "Widgets/HXFullMask.h"

#include "Foundation/Thread.h"
#include "UIKit/Application.h"
#include "UIKit/ViewController.h"

namespace {

// The mask reaches 50 points past each edge of the root view, so a 320 by 480 view gets a mask
// frame of (-50, -50, 420, 580).
constexpr double kOverhang = 50;

void addMaskDimmed(double alpha) {
    if (auto window = HXFullMask::keyWindow()) window->setBackgroundColor(ui::Color::blackColor());
    HXFullMask::addMask();
    if (auto layer = HXFullMask::superLayer()) layer->setBackgroundColor(ui::Color::blackColor());
    HXFullMask::maskView()->setBackgroundColor(ui::Color(0, 0, 0, alpha));
}

}  // namespace

ui::WindowPtr HXFullMask::keyWindow() {
    auto delegate = ui::Application::sharedApplication().delegate();
    return delegate ? delegate->window() : nullptr;
}

ui::ViewPtr HXFullMask::superView() {
    auto window = keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    return root ? root->view() : nullptr;
}

ui::LayerPtr HXFullMask::superLayer() {
    auto view = superView();
    return view ? view->layer() : nullptr;
}

ui::ViewPtr HXFullMask::maskView() {
    NS_ASSERT_MAIN_THREAD();
    auto parent = superView();
    ui::ViewPtr mask;
    if (parent) {
        // When several subviews carry the tag, the last one in subview order is used.
        for (const auto& subview : parent->subviews())
            if (subview->tag() == kMaskTag) mask = subview;
    }
    if (!mask) {
        // Without a root view the rect is empty, which gives a 100 by 100 mask at (-50, -50).
        const ui::Rect area = parent ? parent->bounds() : ui::Rect{};
        mask = ui::View::create(
            {-kOverhang, -kOverhang, area.size.width + 2 * kOverhang, area.size.height + 2 * kOverhang});
        mask->setTag(kMaskTag);
        mask->setUserInteractionEnabled(false);
    }
    mask->setBackgroundColor(ui::Color(0, 0, 0, 0));
    return mask;
}

void HXFullMask::addMask() {
    NS_ASSERT_MAIN_THREAD();
    if (auto parent = superView()) parent->addSubview(maskView());
}

void HXFullMask::removeMask() {
    NS_ASSERT_MAIN_THREAD();
    // With no mask in place, a new unattached one is made, and removing it changes nothing.
    maskView()->removeFromSuperview();
}

void HXFullMask::windowScaleAndAddMask() {
    NS_ASSERT_MAIN_THREAD();
    addMaskDimmed(0.5);
}

void HXFullMask::windowScaleAndAddMaskAnimation() {
    NS_ASSERT_MAIN_THREAD();
    addMaskDimmed(0.7);
}

void HXFullMask::windowScaleAndRemoveMaskAnimationCompletion(const std::function<void(bool)>& completion) {
    NS_ASSERT_MAIN_THREAD();
    removeMask();
    if (auto window = keyWindow()) window->setBackgroundColor(ui::Color::blackColor());
    if (completion) completion(true);
}
