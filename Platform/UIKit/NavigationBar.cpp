/*
 * Lays out and draws a navigation bar from a stack of items: the top item gives the left, right
 * and title views, and the item below it a back button when the top has no left item. Bars are
 * added to a static list of weak pointers when items are set or pushed, so
 * detail::navigationItemChanged can relayout the bar whose top item changed. A shared appearance
 * proxy, reset when the application is replaced, seeds each new bar's background images, shadow
 * image and title attributes. placeItems records in placed_ the views it inserted, so the next
 * pass removes only those no longer wanted.
 */
#include "UIKit/NavigationBar.h"

#include <algorithm>
#include <cmath>

#include "Foundation/BindWeak.h"
#include "Render/GraphicsContext.h"
#include "UIKit/Button.h"
#include "UIKit/TouchDispatcher.h"

namespace ui {

namespace {

// Bars made since the appearance proxy was last set, so an item's change reaches the bar that shows it.
std::vector<std::weak_ptr<NavigationBar>>& liveBars() {
    // Weak pointers let a destroyed bar drop out; dead entries are pruned in
    // navigationItemChanged.
    static std::vector<std::weak_ptr<NavigationBar>> bars;
    return bars;
}

struct AppearanceSlot {
    NavigationBar::Appearance appearance;
    std::weak_ptr<const void> application;
};

}  // namespace

void detail::navigationItemChanged(const NavigationItem& item) {
    auto& bars = liveBars();
    bars.erase(std::remove_if(bars.begin(), bars.end(), [](const auto& weak) { return weak.expired(); }),
               bars.end());
    for (const auto& weak : bars) {
        auto bar = weak.lock();
        // Items are matched by address, and only against the top item; a bar showing the item
        // lower in its stack is not relaid.
        if (bar && bar->topItem().get() == &item) bar->setNeedsLayout();
    }
}

NavigationBar::Appearance& NavigationBar::appearance() {
    static AppearanceSlot slot;
    // The proxy belongs to one run of the application; tests that reset UIKit start with a clean one.
    if (detail::applicationWasReplaced(slot.application)) slot.appearance = Appearance();
    return slot.appearance;
}

NavigationBar::NavigationBar() : NavigationBar(Rect()) {}

// The proxy's values are copied at construction, so later proxy changes do not reach existing
// bars.
NavigationBar::NavigationBar(const Rect& frame) : BarView(frame, true, appearance()) {
    const Appearance& proxy = appearance();
    backgroundImages_ = proxy.backgroundImages;
    // shadowImageSet_ is set only when the proxy carries a shadow image; otherwise drawRect draws
    // the default hairline.
    if (proxy.shadowImage) {
        shadowImage_ = *proxy.shadowImage;
        shadowImageSet_ = true;
    }
    titleTextAttributes_ = proxy.titleTextAttributes;
}

void NavigationBar::watchItems() {
    auto self = sharedAs<NavigationBar>();
    auto& bars = liveBars();
    // The scan keeps each bar in the list once, though this runs on every setItems and push.
    for (const auto& weak : bars)
        if (weak.lock() == self) return;
    bars.push_back(self);
}

// --- Items

void NavigationBar::setItems(std::vector<NavigationItemPtr> items, bool /*animated*/) {
    // Null items are dropped so layout never meets a null entry in items_.
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
    items_ = std::move(items);
    watchItems();
    setNeedsLayout();
}

void NavigationBar::pushNavigationItem(const NavigationItemPtr& item, bool /*animated*/) {
    if (!item) return;
    auto self = sharedAs<NavigationBar>();
    // The delegate can veto before anything changes; self keeps the bar alive through the delegate
    // calls.
    if (auto d = delegate(); d && !d->navigationBarShouldPushItem(*this, *item)) return;
    items_.push_back(item);
    watchItems();
    setNeedsLayout();
    setNeedsDisplay();
    if (auto d = delegate()) d->navigationBarDidPushItem(*this, *item);
}

NavigationItemPtr NavigationBar::popNavigationItemAnimated(bool /*animated*/) {
    if (items_.empty()) return nullptr;
    auto self = sharedAs<NavigationBar>();
    NavigationItemPtr item = items_.back();
    // A vetoed pop returns null, the same as popping an empty stack.
    if (auto d = delegate(); d && !d->navigationBarShouldPopItem(*this, *item)) return nullptr;
    items_.pop_back();
    setNeedsLayout();
    setNeedsDisplay();
    if (auto d = delegate()) d->navigationBarDidPopItem(*this, *item);
    return item;
}

// --- Look

void NavigationBar::setBarStyle(long style) {
    BarView::setBarStyle(style);
    // The title's colour follows the style, and the title is set when the bar lays out.
    setNeedsLayout();
}

void NavigationBar::setBackgroundImage(ImagePtr image, long barMetrics) {
    // A null image removes the entry, so drawing falls back to the plain fill.
    if (image)
        backgroundImages_[barMetrics] = std::move(image);
    else
        backgroundImages_.erase(barMetrics);
    setNeedsDisplay();
}

ImagePtr NavigationBar::backgroundImageForBarMetrics(long barMetrics) const {
    auto it = backgroundImages_.find(barMetrics);
    return it == backgroundImages_.end() ? nullptr : it->second;
}

void NavigationBar::setShadowImage(ImagePtr image) {
    shadowImage_ = std::move(image);
    // Marked as set even for a null image, so an explicit null hides the hairline and draws
    // nothing.
    shadowImageSet_ = true;
    setNeedsDisplay();
}

void NavigationBar::setTitleTextAttributes(TitleTextAttributes attributes) {
    titleTextAttributes_ = std::move(attributes);
    setNeedsLayout();
}

Rect NavigationBar::contentRect() const {
    Rect b = bounds();
    // Items sit in the bottom strip of height kContentHeight; a bar shorter than that uses its
    // whole height.
    double height = std::min(kContentHeight, b.size.height);
    return Rect(b.origin.x, b.maxY() - height, b.size.width, height);
}

// --- Layout

void NavigationBar::adopt(const ViewPtr& view) {
    // A view already in this bar is not added again.
    if (view->superview().get() != this) addSubview(view);
    placed_.push_back(view);
}

std::shared_ptr<Button> NavigationBar::makeBackButton(const NavigationItem& back) {
    // The back item's own back button title wins when non-empty, then the back item's title, then
    // a fixed default below.
    std::string title = back.backBarButtonItem() && !back.backBarButtonItem()->title().empty()
                            ? back.backBarButtonItem()->title()
                            : back.title();
    // The button is made once and reused; it holds the bar weakly, and a tap pops the top item
    // animated.
    if (!backButton_) {
        backButton_ = Button::buttonWithType(UIButtonTypeCustom);
        std::weak_ptr<NavigationBar> weak = sharedAs<NavigationBar>();
        backButton_->addTarget(std::weak_ptr<const void>(), "back",
                               ns::bindWeak(weak, &NavigationBar::popNavigationItemAnimated, true),
                               UIControlEventTouchUpInside);
    }
    backButton_->setTitle("\u2039 " + (title.empty() ? std::string("返回") : title), UIControlStateNormal);
    // A fixed colour is used when the bar has no tint.
    Color tint = tintColor() ? *tintColor() : Color(0, 122.0 / 255, 1, 1);
    backButton_->setTitleColor(tint, UIControlStateNormal);
    Size size = backButton_->sizeThatFits(Size{});
    // Width is the fitted title plus 8 points of padding; height is fixed at 30.
    backButton_->setFrame(Rect(0, 0, size.width + 8, 30));
    return backButton_;
}

void NavigationBar::placeItems() {
    // What this bar put in last time goes, unless it is still wanted; views the app added itself stay.
    std::vector<ViewPtr> previous = std::move(placed_);
    // Cleared after the move so placed_ starts empty, since a moved-from vector is only valid, not
    // known to be empty.
    placed_.clear();
    NavigationItemPtr top = topItem();
    ViewPtr left, right, title;
    if (top) {
        auto self = sharedAs<View>();
        if (auto item = top->leftBarButtonItem()) {
            item->addHost(self);
            left = item->barView();
        } else if (auto back = backItem(); back && !top->hidesBackButton()) {
            left = makeBackButton(*back);
        }
        if (auto item = top->rightBarButtonItem()) {
            item->addHost(self);
            right = item->barView();
        }
        title = top->titleView();
        if (!title && !top->title().empty()) {
            if (!titleLabel_) titleLabel_ = std::make_shared<Label>();
            titleLabel_->setText(top->title());
            TitleTextAttributes attributes = titleTextAttributes_.value_or(TitleTextAttributes{});
            titleLabel_->setFont(attributes.font ? attributes.font : Font::boldSystemFontOfSize(17));
            // Every style other than the default gets a white title unless the attributes give a
            // colour.
            bool dark = barStyle() != UIBarStyleDefault;
            titleLabel_->setTextColor(attributes.textColor
                                          ? *attributes.textColor
                                          : (dark ? Color::whiteColor() : Color::blackColor()));
            titleLabel_->setShadowColor(attributes.shadowColor);
            titleLabel_->setShadowOffset(attributes.shadowOffset);
            titleLabel_->setTextAlignment(NSTextAlignmentCenter);
            titleLabel_->sizeToFit();
            title = titleLabel_;
        }
    }
    for (const ViewPtr& view : {left, right, title})
        if (view) adopt(view);
    // Views placed last time but not now are removed, unless the app has since moved them into
    // another view.
    for (const auto& view : previous)
        if (std::find(placed_.begin(), placed_.end(), view) == placed_.end() &&
            view->superview().get() == this)
            view->removeFromSuperview();

    Rect content = contentRect();
    auto centreY = [&](const ViewPtr& view) {
        // Vertically centred in the content strip: with the strip at y 20, 44 high, a view 30 high
        // goes to y 27.
        return content.origin.y + (content.size.height - view->frame().size.height) / 2;
    };
    if (left) left->setFrame(Rect(Point{content.origin.x + kItemMargin, centreY(left)}, left->frame().size));
    if (right) {
        Size size = right->frame().size;
        right->setFrame(Rect(Point{content.maxX() - kItemMargin - size.width, centreY(right)}, size));
    }
    if (title) {
        Size size = title->frame().size;
        // A title label never runs under the items beside it.
        if (title == titleLabel_) {
            double room = content.size.width - 2 * kItemMargin;
            // The label is centred, so half its width must fit between the centre and each
            // neighbour: with midX 160, left maxX 80 and kItemMargin 8, room is 2 × (160 − 80 − 8)
            // = 144.
            if (left) room = std::min(room, 2 * (content.midX() - left->frame().maxX() - kItemMargin));
            if (right) room = std::min(room, 2 * (right->frame().minX() - content.midX() - kItemMargin));
            // Only the bar's own title label is clamped, to no less than zero when items reach
            // past the centre; an item's titleView keeps its size.
            size.width = std::max(0.0, std::min(size.width, room));
        }
        title->setFrame(Rect(Point{content.midX() - size.width / 2, centreY(title)}, size));
    }
}

void NavigationBar::layoutSubviews() {
    // The base layout runs first, then the bar's items are placed over it.
    View::layoutSubviews();
    placeItems();
}

// --- Drawing

void NavigationBar::drawRect(const Rect& /*rect*/) {
    auto context = GraphicsGetCurrentContext();
    if (!context) return;
    Rect b = bounds();
    // Only the default-metrics background image is ever drawn.
    if (ImagePtr image = backgroundImageForBarMetrics(UIBarMetricsDefault)) {
        image->drawInRect(b);
    } else {
        context->setFillColor(plainFill());
        context->fillRect(b);
    }
    // The hairline under the bar, unless a shadow image replaces it (an empty one hides it).
    if (shadowImageSet_) {
        // A shadow image with zero width or height hides the hairline and draws nothing.
        if (shadowImage_ && shadowImage_->size().width > 0 && shadowImage_->size().height > 0)
            shadowImage_->drawInRect(
                Rect(0, b.maxY() - shadowImage_->size().height, b.size.width, shadowImage_->size().height));
    } else {
        context->setFillColor(Color(0, 0, 0, 0.3));
        // With no shadow image set, a half-point dark line is drawn along the bottom edge.
        context->fillRect(Rect(0, b.maxY() - 0.5, b.size.width, 0.5));
    }
}

Size NavigationBar::sizeThatFits(const Size& size) const {
    // The proposed width is kept, and the height is always kContentHeight.
    return Size{size.width, kContentHeight};
}

}  // namespace ui
