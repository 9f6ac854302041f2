/*
 * Shows a row of bundle pictures in a window of its own above the status bar and ends it once.
 * initViewWithComplete makes a fresh view, which reads the picture names as it is built. It sets
 * the view's frame before the pages are laid out from its bounds, then places the view in a new
 * window kept in the process-wide state. The start button and the scroll delegate both lead to
 * hide. hide runs the completion, slides the window off and clears the shared state when the
 * animation ends. The state's window and hiding flag stop a second show or a second hide.
 */
#include "Shell/HXIntroduceView.h"

#include "Dispatch/Queue.h"
#include "Foundation/BindWeak.h"
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/Path.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/PropertyListSerialization.h"
#include "Render/Image.h"
#include "UIKit/ImageView.h"
#include "UIKit/Screen.h"
#include "UIKit/Window.h"
#include "Utility/UIImageCompatible.h"

namespace {

// window is set from the moment the introduction is shown until its slide-out animation finishes;
// hiding is true from hide's first step until then.
struct IntroductionState {
    ui::WindowPtr window;
    bool hiding = false;
};

// The introduction shown now, if any; main thread.
IntroductionState& state() {
    // One state per process, made on first use with no window and hiding false.
    static ns::ProcessWide<IntroductionState> s("HXIntroduceView state", [] { return IntroductionState(); });
    return s.get();
}

// The picture names, in page order; anything in the list that is not a text is left out.
std::vector<std::string> readImageNames() {
    // An empty result stands for a missing file, unparsable data or a root that is not an array;
    // initViewWithComplete then shows nothing.
    std::vector<std::string> names;
    const std::string path =
        ns::stringByAppendingPathComponent(ns::Bundle::main().bundlePath(), kIntroduceImagesFileName);
    auto data = ns::dataWithContentsOfFile(path);
    if (!data) return names;
    auto list = ns::PropertyListSerialization::propertyListWithData(*data);
    if (!list || !list->array()) return names;
    // For a list of "a", 3, "b" this yields {"a", "b"}: two pages, with no gap where the number
    // was.
    for (const ns::Value& entry : *list->array())
        if (auto name = entry.text()) names.push_back(*name);
    return names;
}

ui::ImagePtr bundleImage(const char* fileName) {
    // Gives nullptr when the bundle has no png by that name.
    auto path = ns::Bundle::main().pathForResource(fileName, "png");
    return path ? ui::Image::imageWithContentsOfFile(*path) : nullptr;
}

}  // namespace

// The plist is read again each time a view is made, so each introduction sees the bundle's current
// list.
HXIntroduceView::HXIntroduceView() : introduceImageNames_(readImageNames()) {}

void HXIntroduceView::showWithComplete(Complete complete) {
    initViewWithComplete(std::move(complete), false);
}

void HXIntroduceView::showWithCompleteInMoreTab(Complete complete) {
    initViewWithComplete(std::move(complete), false);
}

void HXIntroduceView::initViewWithComplete(Complete complete, bool bandingWeibo) {
    IntroductionState& s = state();
    // Because window stays set until the slide-out ends, this also refuses while an introduction
    // is still animating away.
    if (s.window) return;
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    // The view is owned by a shared_ptr from the start because the page setup calls
    // shared_from_this on it.
    auto view = std::make_shared<HXIntroduceView>();
    if (view->introduceImageNames().empty()) {
        // Nothing to page through and no last page to leave: straight on to what follows the introduction.
        if (complete) complete();
        return;
    }
    // The frame has to be set before updateBandWeibo, which sizes every page and the content from
    // bounds; with zero bounds every page would be zero-sized.
    view->setFrame(screen);
    view->setComplete(std::move(complete));
    view->updateBandWeibo(bandingWeibo);

    s.window = ui::Window::create(screen);
    // One level above the status bar, so the pictures cover it too.
    s.window->setWindowLevel(ui::UIWindowLevelStatusBar + 1.0);
    s.window->setHidden(false);  // visible, but the main window stays key
    s.window->addSubview(view);
}

void HXIntroduceView::updateBandWeibo(bool /*bandingWeibo*/) {
    initIntroduceMainScrollView();
}

void HXIntroduceView::initIntroduceMainScrollView() {
    const ui::Rect b = bounds();
    const double width = b.size.width;
    const double height = b.size.height;
    // Worked example: a 320-point-wide view with 3 names gives content 960.5 wide, so the furthest
    // offset is 640.5.
    const auto count = static_cast<double>(introduceImageNames_.size());

    introduceMainScrollView_ = std::make_shared<ui::ScrollView>(b);
    introduceMainScrollView_->setBackgroundColor(ui::Color::clearColor());
    introduceMainScrollView_->setScrollEnabled(true);
    introduceMainScrollView_->setPagingEnabled(true);
    introduceMainScrollView_->setShowsHorizontalScrollIndicator(false);
    introduceMainScrollView_->setShowsVerticalScrollIndicator(false);
    introduceMainScrollView_->setBounces(false);
    // Half a point more than the pages: the row can be swiped just past the last page, which ends the
    // introduction.
    introduceMainScrollView_->setContentSize({width * count + 0.5, height});
    // The scroll view reports its scrolling back to this view, which is how a swipe past the last
    // page reaches hide.
    introduceMainScrollView_->setDelegate(std::static_pointer_cast<HXIntroduceView>(shared_from_this()));
    addSubview(introduceMainScrollView_);

    // The button keeps only a weak reference to the view, so the button does not keep the view
    // alive.
    std::weak_ptr<HXIntroduceView> weak = std::static_pointer_cast<HXIntroduceView>(shared_from_this());
    for (std::size_t i = 0; i < introduceImageNames_.size(); ++i) {
        // A name without a picture leaves an empty page in its place.
        auto page = std::make_shared<ui::ImageView>(
            UIImageCompatible::compatibleImageNamed(introduceImageNames_[i], false));
        // Only the last page gets the start button; interaction is switched on for that page so
        // the button inside it can receive touches.
        if (i + 1 == introduceImageNames_.size()) {
            startButton_ = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
            startButton_->setImage(bundleImage("introduce_start@2x"), ui::UIControlStateNormal);
            startButton_->setImage(bundleImage("introduce_start_hl@2x"), ui::UIControlStateHighlighted);
            // Centred across the page with its bottom on the page's bottom edge; on a 320-point
            // width, x is (320 − 80) / 2 = 120.
            startButton_->setFrame({(width - kStartButtonWidth) / 2, height - kStartButtonHeight,
                                    kStartButtonWidth, kStartButtonHeight});
            startButton_->addTarget({}, "startMainView", ns::bindWeak(weak, &HXIntroduceView::startMainView),
                                    ui::UIControlEventTouchUpInside);
            page->addSubview(startButton_);
            page->setUserInteractionEnabled(true);
        }
        // Page i starts at i × width, so the pages lie side by side with no gaps.
        page->setFrame({static_cast<double>(i) * width, 0, width, height});
        introduceMainScrollView_->addSubview(page);
    }
}

void HXIntroduceView::startMainView() {
    hide();
}

void HXIntroduceView::hide() {
    IntroductionState& s = state();
    // The start button and each scroll event past the end can all call this; only the first call
    // goes on.
    if (s.hiding) return;
    s.hiding = true;
    // What follows the introduction is built under it before it moves, so it is there as the window slides.
    if (complete_) complete_();
    auto window = s.window;
    if (!window) {
        // Reset here because no animation will run to clear the flag.
        s.hiding = false;
        return;
    }
    ui::Rect target = window->frame();
    // The window ends its own width plus 20 points to the left of its place, fully off screen.
    target.origin.x = -(target.size.width + 20);
    ui::View::animate(
        kHideDuration, 0, 0, [window, target] { window->setFrame(target); },
        [window](bool) {
            IntroductionState& done = state();
            window->setHidden(true);
            // The state is cleared only if it still holds this window, so a different window is
            // never dropped.
            if (done.window == window) done.window = nullptr;
            // Cleared only after the animation, so a new introduction can be shown only from this
            // point.
            done.hiding = false;
        });
}

void HXIntroduceView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    mainScrollViewDidChangeContentOffset(scrollView.contentOffset());
}

void HXIntroduceView::mainScrollViewDidChangeContentOffset(const ui::Point& offset) {
    // Guards the size() − 1 below, which would wrap around for an empty list.
    if (introduceImageNames_.empty()) return;
    const double lastPageX = bounds().size.width * static_cast<double>(introduceImageNames_.size() - 1);
    // With a width of 320 and 3 pages, lastPageX is 640, so only the extra half point (offset
    // 640.5) gets past this.
    if (offset.x < lastPageX + 0.5) return;
    std::weak_ptr<HXIntroduceView> weak = std::static_pointer_cast<HXIntroduceView>(shared_from_this());
    // Every qualifying scroll event queues a call; the hiding flag lets only the first one act,
    // and a view that is gone gets none.
    dispatch::Queue::main()->async(ns::bindWeak(weak, &HXIntroduceView::hide));
}
