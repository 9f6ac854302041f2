/*
 * Lays out a toolbar's bar button items in a row and draws its background and top hairline.
 * setItems drops null items, tells each item this toolbar hosts it, and asks for layout.
 * layoutSubviews measures every item, splits the leftover width among flexible spaces, centres
 * each item's view vertically, adds it as a subview, and removes views it placed last time that
 * are gone. Background and shadow images are copied from the shared appearance proxy at
 * construction and can then be overridden per toolbar. An installed customDrawing hook takes over
 * drawing entirely.
 */
#include "UIKit/Toolbar.h"

#include <algorithm>

#include "Render/GraphicsContext.h"
#include "UIKit/TouchDispatcher.h"

namespace ui {

namespace {
// Pairs the proxy with the application it was made under, so appearance() can tell when a new
// application has started.
struct AppearanceSlot {
    Toolbar::Appearance appearance;
    std::weak_ptr<const void> application;
};
}  // namespace

// One hook, made on first use and shared by every toolbar.
ns::Hook<void(Toolbar&, const Rect&)>& Toolbar::customDrawing() {
    static ns::Hook<void(Toolbar&, const Rect&)> hook("ui::Toolbar::customDrawing");
    return hook;
}

Toolbar::Appearance& Toolbar::appearance() {
    static AppearanceSlot slot;
    // The proxy belongs to one run of the application; tests that reset UIKit start with a clean one.
    if (detail::applicationWasReplaced(slot.application)) slot.appearance = Appearance();
    return slot.appearance;
}

Toolbar::Toolbar() : Toolbar(Rect()) {}

// The proxy's maps are copied here, so later changes to the proxy do not reach toolbars that
// already exist.
Toolbar::Toolbar(const Rect& frame) : BarView(frame, false, appearance()) {
    const Appearance& proxy = appearance();
    backgroundImages_ = proxy.backgroundImages;
    shadowImages_ = proxy.shadowImages;
}

void Toolbar::setItems(std::vector<BarButtonItemPtr> items, bool /*animated*/) {
    // Null items are removed before storing, so layout can use every item without a check;
    // duplicates are kept.
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
    items_ = std::move(items);
    auto self = sharedAs<View>();
    for (const auto& item : items_) item->addHost(self);
    setNeedsLayout();
}

void Toolbar::setBackgroundImage(ImagePtr image, long position, long metrics) {
    // A null image erases the entry, so the lookup then falls back to the UIToolbarPositionAny
    // entry for the same metrics.
    if (image)
        backgroundImages_[{position, metrics}] = std::move(image);
    else
        backgroundImages_.erase({position, metrics});
    setNeedsDisplay();
}

ImagePtr Toolbar::backgroundImageForToolbarPosition(long position, long metrics) const {
    // Only the position falls back, never the metrics: with just (Any, metrics 1) set, asking for
    // (Bottom, 0) gives null.
    if (auto it = backgroundImages_.find({position, metrics}); it != backgroundImages_.end())
        return it->second;
    if (auto it = backgroundImages_.find({UIToolbarPositionAny, metrics}); it != backgroundImages_.end())
        return it->second;
    return nullptr;
}

void Toolbar::setShadowImage(ImagePtr image, long position) {
    // Unlike setBackgroundImage, a null image is stored rather than erased. The lookup then
    // returns that null instead of the Any entry, and drawRect skips the default hairline because
    // the map is no longer empty.
    shadowImages_[position] = std::move(image);
    setNeedsDisplay();
}

ImagePtr Toolbar::shadowImageForToolbarPosition(long position) const {
    if (auto it = shadowImages_.find(position); it != shadowImages_.end()) return it->second;
    if (auto it = shadowImages_.find(UIToolbarPositionAny); it != shadowImages_.end()) return it->second;
    return nullptr;
}

void Toolbar::layoutSubviews() {
    View::layoutSubviews();
    // previous keeps last layout's views for the removal pass at the end; placed_ is cleared
    // because a moved-from vector's contents are unspecified.
    std::vector<ViewPtr> previous = std::move(placed_);
    placed_.clear();
    // Widths first: views and fixed spaces take their own, flexible spaces share the rest.
    struct Slot {
        ViewPtr view;
        double width = 0;
        bool flexible = false;
        bool space = false;
    };
    std::vector<Slot> slots;
    for (const auto& item : items_) {
        Slot slot;
        slot.flexible = item->isFlexibleSpace();
        slot.space = slot.flexible || item->isFixedSpace();
        if (!slot.space) {
            slot.view = item->barView();
            // A custom view's width comes from its current frame; an item without a view uses its
            // own width.
            slot.width = slot.view ? slot.view->frame().size.width : item->width();
        } else if (!slot.flexible) {
            slot.width = item->width();
        }
        slots.push_back(slot);
    }
    Rect b = bounds();
    double used = 0;
    int flexibleCount = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        used += slots[i].width;
        if (slots[i].flexible) ++flexibleCount;
        // Spacing only between two items that are not spaces.
        if (i > 0 && !slots[i].space && !slots[i - 1].space) used += kItemSpacing;
    }
    // Clamped at zero, so flexible spaces never get a negative width; items that do not fit run
    // past the right edge. At width 320 with 100 used, slack is 320 - 24 - 100 = 196, and one
    // flexible space takes all of it.
    double slack = std::max(0.0, b.size.width - 2 * kSideMargin - used);
    double share = flexibleCount > 0 ? slack / flexibleCount : 0;
    double x = b.origin.x + kSideMargin;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = slots[i];
        // Uses the same spacing rule as the measuring pass, so placed positions agree with used.
        if (i > 0 && !slot.space && !slots[i - 1].space) x += kItemSpacing;
        if (slot.flexible) {
            x += share;
            continue;
        }
        if (slot.view) {
            // Added only when this toolbar is not already the superview, so its position among the
            // subviews is not disturbed.
            if (slot.view->superview().get() != this) addSubview(slot.view);
            placed_.push_back(slot.view);
            Size size = slot.view->frame().size;
            // Centred vertically in the bounds; the view keeps its own size.
            slot.view->setFrame(Rect(Point{x, b.origin.y + (b.size.height - size.height) / 2}, size));
        }
        // Items with no view (fixed spaces, or items whose bar view is null) still take up their
        // width.
        x += slot.width;
    }
    // Only views still inside this toolbar are removed; a view moved to another superview is left
    // there.
    for (const auto& view : previous)
        if (std::find(placed_.begin(), placed_.end(), view) == placed_.end() &&
            view->superview().get() == this)
            view->removeFromSuperview();
}

void Toolbar::drawRect(const Rect& rect) {
    if (customDrawing().installed()) {
        // The hook replaces all drawing, hairline included.
        customDrawing()(*this, rect);
        return;
    }
    auto context = GraphicsGetCurrentContext();
    if (!context) return;
    Rect b = bounds();
    // The bottom position with default metrics is always used, so an Any entry for default metrics
    // applies.
    if (ImagePtr image = backgroundImageForToolbarPosition(UIToolbarPositionBottom, UIBarMetricsDefault)) {
        image->drawInRect(b);
    } else {
        context->setFillColor(plainFill());
        context->fillRect(b);
    }
    // The hairline along the top, unless a shadow image replaces it (an empty one hides it).
    if (!shadowImages_.empty()) {
        ImagePtr shadow = shadowImageForToolbarPosition(UIToolbarPositionBottom);
        if (shadow && shadow->size().width > 0 && shadow->size().height > 0)
            shadow->drawInRect(Rect(0, 0, b.size.width, shadow->size().height));
    } else {
        context->setFillColor(Color(0, 0, 0, 0.3));
        context->fillRect(Rect(0, 0, b.size.width, 0.5));
    }
}

Size Toolbar::sizeThatFits(const Size& size) const {
    // The width asked for is kept; the height is always 44.
    return Size{size.width, kHeight};
}

}  // namespace ui
