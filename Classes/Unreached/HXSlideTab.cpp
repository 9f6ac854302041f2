/*
 * Builds and drives the tab strip. The constructor sets the background and an empty scroll view;
 * buildUI asks the delegate for titles, and createButtons lays out one button per title inside a
 * background view, with an indicator under the selected tab. Selection goes through selectButton,
 * which scrolls the row, deselects the old tab, slides the indicator in an animation and then
 * reports the index to the delegate. adjustIndicatorAtIndex lets a pager drag the indicator
 * between two tabs. Tabs are found by tag inside the background view, so every lookup returns null
 * before the first build.
 */
#include "HXSlideTab.h"

#include <cmath>

#include "Render/Font.h"
#include "Render/StringDrawing.h"
#include "UIKit/Device.h"
#include "UIKit/Screen.h"
#include "Utility/UIColorHelper.h"
#include "Utility/UIDeviceHelpers.h"
#include "Widgets/HXBadgeButton.h"
#include "Widgets/HXBlurView.h"

namespace {

constexpr long kStripColour = 0xf9f8f9;

}  // namespace

int HXSlideTab::slideTabHeight() {
    return ui::systemVersionAtLeast("7.0") ? 64 : 44;
}

// The band kept for the status bar from system 7; the scroll area and the badge button both start
// below it.
double HXSlideTab::top() const {
    return ui::systemVersionAtLeast("7.0") ? 20 : 0;
}

HXSlideTab::HXSlideTab(const ui::Rect& frame) : ui::View(frame) {
    const ui::Rect whole = bounds();
    // The veil is added before the blur view, so the blur lies over it; both take the bounds at
    // construction and get no autoresizing mask.
    if (UIDeviceHelpers::hx_shouldEnableTabBarBlurEffect(ui::Device::currentDevice())) {
        auto veil = ui::View::create(whole);
        veil->setBackgroundColor(ui::Color::colorWithWhite(1, 0.7));
        addSubview(veil);
        setBackgroundColor(ui::Color::clearColor());
        auto blur = std::make_shared<HXBlurView>(whole);
        blur->setBlurTintColor(UIColorHelper::colorWithHex(kStripColour));
        addSubview(blur);
    } else {
        setBackgroundColor(UIColorHelper::colorWithHex(kStripColour));
    }
    initValues();
}

void HXSlideTab::initValues() {
    const double W = bounds().size.width, H = bounds().size.height;
    // One device pixel: on a 2x screen this is 0.5, so the line is 0.5 high and sits at H − 0.5.
    const double pixel = 1 / ui::Screen::mainScreen().scale();
    auto line = ui::View::create({0, H - pixel, W, pixel});
    line->setBackgroundColor(UIColorHelper::colorWithHex(0xefefef));
    addSubview(line);
    // The frame starts empty; createButtons gives the scroll view its real frame at each build.
    scrollView_ = ui::ScrollView::create({});
    scrollView_->setPagingEnabled(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setAutoresizingMask(ui::UIViewAutoresizingFlexibleWidth);
    scrollView_->setScrollsToTop(false);
    scrollView_->setBackgroundColor(ui::Color::clearColor());
    addSubview(scrollView_);
    userSelectedButtonTag_ = kFirstTag;
    buttonTitleArray_.clear();
    isBuildUI_ = false;
    itemSpace_ = 15;
}

// Example: a strip 320 wide and 64 high from system 7, with a 44-wide badge button, gives {0, 20,
// 276, 44}.
ui::Rect HXSlideTab::scrollViewFrameNormal() const {
    const double W = bounds().size.width, H = bounds().size.height;
    const double badge = rightButton_ ? rightButton_->frame().size.width : 0;
    return {0, top(), W - badge, H - top()};
}

void HXSlideTab::addBadgeButtonWithTarget(std::weak_ptr<const void> target, const std::string& selector,
                                          ui::Control::Action action) {
    // A second call does nothing, so the target and action of the first call stay.
    if (rightButton_) return;
    // Measured while there is no button yet, so the button is a square as tall as the whole area
    // below the band: 44 for a 64-point strip.
    const double side = std::trunc(scrollViewFrameNormal().size.height);
    rightButton_ = std::make_shared<HXBadgeButton>();
    rightButton_->setFrame({bounds().size.width - side, top(), side, side});
    rightButton_->setImage(ui::Image::imageNamed("slideTab_rightButton.png"), ui::UIControlStateNormal);
    rightButton_->addTarget(std::move(target), selector, std::move(action), ui::UIControlEventTouchUpInside);
    addSubview(rightButton_);
    const ui::Rect b = rightButton_->frame();
    // Fades the tabs out just left of the button.
    auto mask =
        std::make_shared<ui::ImageView>(ui::Rect{b.origin.x - 10, b.origin.y + 5, 10, b.size.height - 10});
    mask->setImage(ui::Image::imageNamed("slidetab_mask.png"));
    mask->setBackgroundColor(ui::Color::clearColor());
    addSubview(mask);
}

void HXSlideTab::showBadge() {
    if (rightButton_) rightButton_->setBadgeImage(ui::Image::imageNamed("slidetab_badge.png"));
}

void HXSlideTab::hideBadge() {
    if (rightButton_) rightButton_->setBadgeImage(nullptr);
}

// Each build empties the scroll view and makes a new background view and indicator, so views kept
// from an earlier build no longer show. Without a delegate the title list stays empty and no tabs
// are made.
void HXSlideTab::buildUI() {
    isBuildUI_ = true;
    for (auto subviews = scrollView_->subviews(); const auto& view : subviews) view->removeFromSuperview();
    buttonTitleArray_.clear();
    if (auto delegate = slideTabDelegate()) buttonTitleArray_ = delegate->tabTitles(*this);
    createButtons();
    setNeedsLayout();
}

void HXSlideTab::createButtons() {
    const auto n = buttonTitleArray_.size();
    // A rebuild with fewer titles keeps the selection on the last tab.
    if (n > 0 && static_cast<unsigned>(userSelectedButtonTag_ - kFirstTag) > n - 1)
        userSelectedButtonTag_ = static_cast<int>(n) + kFirstTag - 1;
    scrollView_->setFrame(scrollViewFrameNormal());
    const ui::Rect scrollBounds = scrollView_->bounds();
    const double height = scrollBounds.size.height;
    backgoundView_ = ui::View::create(scrollBounds);
    backgoundView_->setClipsToBounds(false);
    shadowImageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
    // With no shadow image, this background colour is what shows as the one-point indicator line.
    shadowImageView_->setBackgroundColor(ui::Color::redColor());
    shadowImageView_->setImage(shadowImage_);
    backgoundView_->addSubview(shadowImageView_);

    const auto font = ui::Font::systemFontOfSize(16);
    double x = 0;
    double total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& title = buttonTitleArray_[i];
        // Button width is the text width plus 10 points of padding: a title 40 wide gives a
        // 50-wide button.
        const double w =
            ui::sizeWithFont(title, font, ui::Size{scrollBounds.size.width, double(slideTabHeight())},
                             ui::NSLineBreakByTruncatingTail)
                .width +
            10;
        // Widths plus one gap between neighbours: three 50-wide tabs with spacing 15 total 180.
        total += i == 0 ? w : itemSpace_ + w;
        auto button = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
        button->setFrame({x, 0, w, height});
        button->setTag(kFirstTag + static_cast<long>(i));
        // Only the selected tab places the indicator; if no title matches the selection, the
        // indicator keeps its empty frame.
        if (static_cast<int>(i) == userSelectedButtonTag_ - kFirstTag) {
            shadowImageView_->setFrame(shadowImage_ ? ui::Rect{x, 0, w, shadowImage_->size().height}
                                                    : ui::Rect{x, height - 1, w, 1});
        }
        x += w + itemSpace_;
        button->setTitle(title, ui::UIControlStateNormal);
        // The action holds the strip weakly, so the button does not keep it alive.
        // shared_from_this requires the strip to be owned by a shared_ptr.
        std::weak_ptr<HXSlideTab> weakSelf = std::static_pointer_cast<HXSlideTab>(shared_from_this());
        button->addTarget(
            weakSelf, "selectButton:",
            [weakSelf](ui::Control& sender, ui::Event*) {
                if (auto self = weakSelf.lock()) self->selectButton(sender);
            },
            ui::UIControlEventTouchUpInside);
        button->setTitleColor(UIColorHelper::colorWithHex(0x262626), ui::UIControlStateNormal);
        button->setTitleColor(ui::Color::redColor(), ui::UIControlStateSelected);
        button->setBackgroundColor(ui::Color::clearColor());
        // This font replaces the 16-point system font that was used only for measuring.
        button->titleLabel()->setFont(ui::Font::fontWithName("HelveticaNeue", 16));
        if (tabItemNormalColor_) button->setTitleColor(tabItemNormalColor_, ui::UIControlStateNormal);
        if (tabItemSelectedColor_) button->setTitleColor(tabItemSelectedColor_, ui::UIControlStateSelected);
        if (tabItemNormalBackgroundImage_)
            button->setBackgroundImage(tabItemNormalBackgroundImage_, ui::UIControlStateNormal);
        if (tabItemSelectedBackgroundImage_)
            button->setBackgroundImage(tabItemSelectedBackgroundImage_, ui::UIControlStateSelected);
        backgoundView_->addSubview(button);
    }

    // The row is wider than the visible area, so the background view starts at 0 at full width and
    // the row scrolls.
    if (total > scrollBounds.size.width) {
        backgoundView_->setFrame({0, 0, total, backgoundView_->frame().size.height});
        // Never cleared by a later narrower build: the row then keeps its insets and still scrolls.
        canScroll_ = true;
        scrollView_->setContentInset({0, 10, 0, 20});
    } else {
        // The row fits: with 276 visible and a total of 180, it starts at x 48.
        backgoundView_->setFrame(
            {(scrollBounds.size.width - total) / 2, 0, total, backgoundView_->frame().size.height});
        if (rightButton_) {
            const double W = bounds().size.width;
            const double margin = std::trunc(rightButton_->frame().size.width + 10);
            const double room = std::trunc(W - 2 * margin);
            // Example: strip 320 wide and button 44 wide, so the margin is 54 and room is 212. A
            // 180-wide row fits, so the scroll view narrows to 180 at x 70 and the background view
            // fills it.
            if (total <= room) {
                // Centred on the whole strip, not on the part left of the button.
                const ui::Rect f = scrollView_->frame();
                scrollView_->setFrame(
                    {(W - total) / 2, f.origin.y, total, backgoundView_->frame().size.height});
                backgoundView_->setFrame(scrollView_->bounds());
            }
        }
    }
    scrollView_->addSubview(backgoundView_);
    // With the 10/20 insets, a scrolling row's offset runs from −10 to total − visible width + 20.
    scrollView_->setContentSize({total, scrollView_->frame().size.height});
}

// The index is zero-based and kFirstTag is added to it. The result is null for an index without a
// tab or for a tagged view that is not a button.
std::shared_ptr<ui::Button> HXSlideTab::findButtonWithTag(int index) const {
    if (!backgoundView_) return nullptr;
    for (const auto& view : backgoundView_->subviews()) {
        if (view->tag() == kFirstTag + index) return std::dynamic_pointer_cast<ui::Button>(view);
    }
    return nullptr;
}

std::shared_ptr<ui::Button> HXSlideTab::findNextButtonForButton(
    const std::shared_ptr<ui::Button>& button) const {
    if (!button) return nullptr;
    // At either end the lookup finds no tag and returns null; adjustScrollViewContentX reads that
    // as "first" or "last".
    return findButtonWithTag(static_cast<int>(button->tag()) - kFirstTag + 1);
}

std::shared_ptr<ui::Button> HXSlideTab::findPreviousButtonForButton(
    const std::shared_ptr<ui::Button>& button) const {
    if (!button) return nullptr;
    return findButtonWithTag(static_cast<int>(button->tag()) - kFirstTag - 1);
}

void HXSlideTab::selectButton(ui::Control& button) {
    selectButton(std::dynamic_pointer_cast<ui::Button>(button.shared_from_this()), true);
}

void HXSlideTab::selectButton(const std::shared_ptr<ui::Button>& button, bool sendAction) {
    if (!button) return;
    // The row scrolls even when the tab is already selected.
    adjustScrollViewContentX(button, true);
    if (button->tag() != userSelectedButtonTag_) {
        if (auto old = findButtonWithTag(userSelectedButtonTag_ - kFirstTag)) old->setSelected(false);
        userSelectedButtonTag_ = static_cast<int>(button->tag());
    }
    // Picking the selected tab again returns here: no animation and no delegate call.
    if (button->isSelected()) return;
    std::weak_ptr<HXSlideTab> weakSelf = std::static_pointer_cast<HXSlideTab>(shared_from_this());
    auto indicator = shadowImageView_;
    ui::View::animate(
        kSelectSeconds,
        [button, indicator] {
            button->setSelected(true);
            const ui::Rect f = indicator->frame();
            const ui::Rect b = button->frame();
            indicator->setFrame({b.origin.x, f.origin.y, b.size.width, f.size.height});
        },
        [weakSelf, sendAction](bool finished) {
            auto self = weakSelf.lock();
            if (!self || !finished || !sendAction) return;
            // The index is read when the animation finishes, so a newer selection made during the
            // 0.25 s is the one reported.
            if (auto delegate = self->slideTabDelegate())
                delegate->slideTabViewDidSelectTab(*self, self->userSelectedButtonTag_ - kFirstTag);
        });
}

void HXSlideTab::scrollToTab(int index) {
    if (auto button = findButtonWithTag(index)) selectButton(button, false);
}

void HXSlideTab::adjustIndicatorAtIndex(int index, double scrollRatio) {
    auto current = findButtonWithTag(index);
    if (!current || !shadowImageView_) return;
    auto next = findButtonWithTag(index + 1);
    const ui::Rect c = current->frame();
    const ui::Rect d = next ? next->frame() : ui::Rect{};
    const ui::Rect f = shadowImageView_->frame();
    // A linear blend from the current tab toward the next. With the current tab at x 0, width 50,
    // the next at x 65, width 60, and a ratio of 0.5, the result is x 32.5, width 55.
    shadowImageView_->setFrame({c.origin.x + (d.origin.x - c.origin.x) * scrollRatio, f.origin.y,
                                c.size.width * (1 - scrollRatio) + d.size.width * scrollRatio,
                                f.size.height});
}

void HXSlideTab::adjustScrollViewContentX(const std::shared_ptr<ui::Button>& button, bool animated) {
    // Acts only on a row that scrolls.
    if (!canScroll_ || !button) return;
    const double visibleWidth = scrollView_->frame().size.width;
    const ui::EdgeInsets inset = scrollView_->contentInset();
    auto next = findNextButtonForButton(button);
    const bool last = !next;
    if (!next) next = button;
    const ui::Rect n = next->frame();
    // The offset that puts the next tab's right edge at the visible right edge: next tab at 300,
    // width 60, in 276 visible gives 84. For the last tab, the right inset is added.
    const double rightAligned = n.origin.x - (visibleWidth - n.size.width) + (last ? inset.right : 0);
    if (n.origin.x - scrollView_->contentOffset().x > visibleWidth - n.size.width) {
        scrollView_->setContentOffset({rightAligned, 0}, animated);
        return;
    }
    // The last tab is always right-aligned, and the previous-tab check below can still override
    // this.
    if (last) scrollView_->setContentOffset({rightAligned, 0}, animated);
    auto previous = findPreviousButtonForButton(button);
    const bool first = !previous;
    if (!previous) previous = button;
    const double px = previous->frame().origin.x;
    // The previous tab starts left of the inset, so the row scrolls to its left edge. For the
    // first tab the offset becomes px − 10, so the left inset shows.
    if (px - scrollView_->contentOffset().x < inset.left)
        scrollView_->setContentOffset({first ? px - inset.left : px, 0}, animated);
}
