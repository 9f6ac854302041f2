/*
 * Sets the base screen's defaults, swaps the platform's root view for an HXView that reports
 * subview changes back to the screen, and builds the bars and the mask view when the view loads.
 * Views the screen adds itself go in with reporting suppressed. Any other addition or front move
 * triggers bringOwnViewsToFront, which raises the navigation bar, the toolbar and then the mask
 * view, so the mask ends on top. Memory warnings call the subclass hook cleanupViews, telling it
 * whether the view may be released.
 */
#include "Shell/HXViewController.h"

#include "Shell/HXSlideNavigationController.h"
#include "UIKit/Device.h"

HXViewController::HXViewController() {
    identifier_ = "identifier_" + identityText();
    hasNavigationBar_ = true;
    hasToolbar_ = false;
    hasRightViewController_ = false;
    navigationItemPushed_ = false;
    // Decided once per screen: from 7.0 the bar reaches under the status bar.
    navigationBarHeight_ = ui::systemVersionAtLeast("7.0") ? 64.0 : 44.0;
    toolbarHeight_ = 44.0;
    isPanValid_ = true;
    canRotate_ = false;
    releaseViewWhileMemoryWarning_ = true;
}

HXViewController::~HXViewController() = default;

void HXViewController::setSlideNavigationController(
    const std::shared_ptr<HXSlideNavigationController>& container) {
    slideNavigationController_ = container;
}

HXTabBarItemPtr HXViewController::customTabBarItem() {
    if (!customTabBarItem_) customTabBarItem_ = std::make_shared<HXTabBarItem>();
    return customTabBarItem_;
}

ui::Rect HXViewController::subviewFrame() {
    ui::Rect bounds = view()->bounds();
    double top = navigationBarHeight();
    return ui::Rect{0, top, bounds.size.width, bounds.size.height - top - toolbarHeight()};
}

// --- View life

void HXViewController::loadView() {
    ui::ViewController::loadView();
    auto made = view();
    // The new root copies the platform view's frame and display properties, so swapping it in
    // changes nothing visible.
    auto root = std::make_shared<HXView>(made->frame());
    root->setTransform(made->transform());
    root->setContentScaleFactor(made->contentScaleFactor());
    root->setMultipleTouchEnabled(made->isMultipleTouchEnabled());
    root->setExclusiveTouch(made->isExclusiveTouch());
    root->setAutoresizingMask(made->autoresizingMask());
    root->setClipsToBounds(made->clipsToBounds());
    root->setBackgroundColor(made->backgroundColor());
    root->setAlpha(made->alpha());
    root->setOpaque(made->isOpaque());
    root->setClearsContextBeforeDrawing(made->clearsContextBeforeDrawing());
    root->setHidden(made->isHidden());
    root->setContentMode(made->contentMode());
    root->setContentStretch(made->contentStretch());
    // The screen is the delegate, so the root reports to viewDidAddSubview and
    // viewDidBringSubviewToFront below.
    root->setDelegate(sharedAs<HXViewController>());
    setView(root);
}

void HXViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::blackColor());
    // The bar flags are read here once; setting them after the view has loaded builds nothing.
    if (hasNavigationBar_) {
        setupNavigationBar();
        applyDefaultNavigationBarStyle();
    }
    if (hasToolbar_) {
        setupToolbar();
        applyDefaultToolbarStyle();
    }
    // Added last, so the mask starts above both bars.
    setupMaskView();
}

void HXViewController::viewDidUnload() {
    ui::ViewController::viewDidUnload();
    // The bars go with the view, so the next load rebuilds them and pushes the item again.
    dropBarsWithView();
    if (maskView_) maskView_->removeFromSuperview();
    maskView_.reset();
}

void HXViewController::didReceiveMemoryWarning() {
    // Subclass cleanup runs before the platform handles the warning.
    handleMemoryWarning();
    ui::ViewController::didReceiveMemoryWarning();
}

void HXViewController::handleMemoryWarning() {
    cleanupViews(shouldReleaseView());
}

bool HXViewController::shouldReleaseView() {
    return releaseViewWhileMemoryWarning_ && isViewLoaded() && !view()->window() &&
           !presentedViewController();
}

void HXViewController::setupMaskView() {
    auto bounds = view()->bounds();
    // A negative inset grows the mask by 5 points on each side: bounds (0,0,320,480) give
    // (-5,-5,330,490), so its edges stay covered.
    maskView_ = ui::View::create(ui::RectInset(bounds, -5, -5));
    maskView_->setAutoresizingMask(ui::UIViewAutoresizingFlexibleWidth |
                                   ui::UIViewAutoresizingFlexibleHeight);
    // Lets touches pass and starts fully clear; the stack raises its alpha.
    maskView_->setUserInteractionEnabled(false);
    maskView_->setBackgroundColor(ui::Color::blackColor());
    maskView_->setAlpha(0.0);
    addOwnSubview(maskView_);
}

void HXViewController::addOwnSubview(const ui::ViewPtr& subview) {
    auto root = view();
    // Suppression stops this addition from calling viewDidAddSubview, which would reorder views
    // while the screen is still building them.
    if (auto reporting = std::dynamic_pointer_cast<HXView>(root))
        reporting->suppressDelegateForAction([&] { root->addSubview(subview); });
    else
        root->addSubview(subview);
}

// --- Keeping the bar, the toolbar and the mask view on top

namespace {

bool isSubviewOf(const ui::ViewPtr& view, const ui::ViewPtr& parent) {
    return view && parent && view->superview() == parent;
}

}  // namespace

void HXViewController::bringOwnViewsToFront() {
    auto root = view();
    if (hasNavigationBar_ && isSubviewOf(navigationBarView(), root))
        root->bringSubviewToFront(navigationBarView());
    if (hasToolbar_ && isSubviewOf(toolbarView(), root)) root->bringSubviewToFront(toolbarView());
    if (isSubviewOf(maskView_, root)) root->bringSubviewToFront(maskView_);
}

void HXViewController::viewDidAddSubview(const ui::ViewPtr& /*subview*/) {
    // Each front move is reported again and settled by viewDidBringSubviewToFront.
    bringOwnViewsToFront();
}

void HXViewController::viewDidBringSubviewToFront(const ui::ViewPtr& /*subview*/) {
    auto root = std::dynamic_pointer_cast<HXView>(view());
    if (!root) return;
    // Suppressed so the front moves made here do not report back and recurse.
    root->suppressDelegateForAction([&] { bringOwnViewsToFront(); });
}
