/*
 * Draws and lays out a button from per-state tables. Each setter stores or erases one state's
 * value, then calls updateContent, which attaches or detaches the title label and image view (both
 * made on first use) and sets their text, colour and picture adjustment. layoutSubviews later
 * places them through placeContent. Lookups try the exact state first, then normal. Origins snap
 * to the main screen's device pixels, and the background image is the only thing drawn directly,
 * in drawRect.
 */
#include "UIKit/Button.h"

#include <algorithm>
#include <cmath>

#include "Render/GraphicsContext.h"
#include "UIKit/Screen.h"

namespace ui {

namespace {

// A non-positive screen scale falls back to 1, so the pixel helpers never divide by zero.
double scale() {
    double s = Screen::mainScreen().scale();
    return s > 0 ? s : 1;
}
// Snaps to the nearest device pixel: at scale 2, 10.3 becomes 20.6, rounds to 21, and returns
// 10.5.
double roundToPixel(double v) {
    return std::round(v * scale()) / scale();
}
// Rounds up to a whole pixel, less a tiny margin so float error adds no pixel: at scale 2,
// 10.5000000001 gives 21 and stays 10.5 rather than becoming 11.
double ceilToPixel(double v) {
    return std::ceil(v * scale() - 1e-9) / scale();
}

// The phone's tint for system buttons.
Color systemTint() {
    return Color(0, 122.0 / 255, 1, 1);
}

// The title label tells its button when what it shows changes size.
class ButtonTitleLabel : public Label {
public:
    explicit ButtonTitleLabel(Button* owner) : owner_(owner) {}
    // Font and text changes both alter the size titleTextSize reports, so each one asks the owning
    // button for a new layout.
    void setFont(FontPtr font) override {
        Label::setFont(std::move(font));
        if (owner_) owner_->setNeedsLayout();
    }
    void setText(std::string text) override {
        Label::setText(std::move(text));
        if (owner_) owner_->setNeedsLayout();
    }

private:
    Button* owner_;  // the button owns the label
};

// Picture drawing with the button's adjustments (darker while pressed, fainter while disabled).
void drawAdjusted(const Image& image, const Rect& rect, ImageView::Adjustment adjustment) {
    auto context = GraphicsGetCurrentContext();
    if (!context) return;
    // Faded draws the picture at half opacity and stops there; a picture is never both faded and
    // darkened.
    if (adjustment == ImageView::Adjustment::Faded) {
        image.drawInRect(rect, kCGBlendModeNormal, 0.5);
        return;
    }
    image.drawInRect(rect);
    // Darkened draws the picture normally, then lays a 33% black fill clipped to the picture's own
    // mask, so only its visible pixels darken.
    if (adjustment != ImageView::Adjustment::Darkened) return;
    // The saved state is restored below, so the flip and the clip end with this picture.
    context->saveGState();
    // Mirrors y within the rect: for a rect spanning y 10 to 30 the translation is 40, so 10 maps
    // to 30 and 30 to 10, and the mask covers the same area turned upside down.
    context->translateCTM(0, rect.minY() + rect.maxY());
    context->scaleCTM(1, -1);
    context->clipToMask(rect, image);
    context->setFillColor(Color(0, 0, 0, 0.33));
    context->fillRect(rect);
    context->restoreGState();
}

}  // namespace

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
    // Made with an empty frame; the caller sizes it.
    return std::make_shared<Button>(Rect(), type);
}

Button::Button() : Button(Rect()) {}

Button::Button(const Rect& frame, ButtonType type) : Control(frame), type_(type) {
    setOpaque(false);
}

template <class T>
std::optional<T> Button::lookup(const std::map<unsigned long, T>& table, unsigned long state) {
    // The state's own value wins, then the normal state's, then none. A combined state such as
    // highlighted and selected, with no entry of its own, falls straight to normal and not to
    // highlighted.
    if (auto it = table.find(state); it != table.end()) return it->second;
    if (auto it = table.find(UIControlStateNormal); it != table.end()) return it->second;
    return std::nullopt;
}

void Button::setTitle(std::optional<std::string> title, unsigned long state) {
    if (title)
        titles_[state] = std::move(*title);
    else
        titles_.erase(state);
    // Every title, colour and image change refreshes the subviews at once, not only at the next
    // layout.
    updateContent();
}

void Button::setTitleColor(std::optional<Color> color, unsigned long state) {
    if (color)
        titleColors_[state] = *color;
    else
        titleColors_.erase(state);
    updateContent();
}

void Button::setTitleShadowColor(std::optional<Color> color, unsigned long state) {
    if (color)
        titleShadowColors_[state] = *color;
    else
        titleShadowColors_.erase(state);
    updateContent();
}

void Button::setImage(ImagePtr image, unsigned long state) {
    if (image)
        images_[state] = std::move(image);
    else
        images_.erase(state);
    updateContent();
}

void Button::setBackgroundImage(ImagePtr image, unsigned long state) {
    if (image)
        backgroundImages_[state] = std::move(image);
    else
        backgroundImages_.erase(state);
    // The background is drawn in drawRect rather than by a subview, so a redraw is all it needs.
    setNeedsDisplay();
}

std::optional<std::string> Button::titleForState(unsigned long state) const {
    return lookup(titles_, state);
}
std::optional<Color> Button::titleColorForState(unsigned long state) const {
    return lookup(titleColors_, state);
}
std::optional<Color> Button::titleShadowColorForState(unsigned long state) const {
    return lookup(titleShadowColors_, state);
}
ImagePtr Button::imageForState(unsigned long state) const {
    // A missing entry becomes a null image.
    return lookup(images_, state).value_or(nullptr);
}
ImagePtr Button::backgroundImageForState(unsigned long state) const {
    return lookup(backgroundImages_, state).value_or(nullptr);
}

// Order of choice: the state's colour (or normal's); white for a non-system button with none; a
// translucent grey for a disabled system button; else the tint or the system tint. A tint with
// alpha 1 gives alpha 0.2 while highlighted.
std::optional<Color> Button::currentTitleColor() const {
    if (auto color = titleColorForState(state())) {
        // A system button without its own pressed colour fades its title while pressed.
        if (type_ == UIButtonTypeSystem && isHighlighted() && !titleColors_.count(state()))
            return color->colorWithAlphaComponent(color->alpha() * 0.2);
        return color;
    }
    if (type_ != UIButtonTypeSystem) return Color::whiteColor();
    if (!isEnabled()) return Color(0, 0, 0, 0.35);
    Color tint = tintColor() ? *tintColor() : systemTint();
    return isHighlighted() ? tint.colorWithAlphaComponent(tint.alpha() * 0.2) : tint;
}

LabelPtr Button::titleLabel() {
    // The first call builds the label with a 15-point system font, middle truncation and the
    // current title colour. It is not added as a subview here; updateContent does that.
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<ButtonTitleLabel>(this);
        titleLabel_->setFont(Font::systemFontOfSize(15));
        titleLabel_->setLineBreakMode(NSLineBreakByTruncatingMiddle);
        titleLabel_->setTextColor(currentTitleColor());
    }
    return titleLabel_;
}

ImageViewPtr Button::imageView() {
    if (!imageView_) imageView_ = std::make_shared<ImageView>();
    return imageView_;
}

void Button::setContentEdgeInsets(EdgeInsets insets) {
    contentEdgeInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(EdgeInsets insets) {
    imageEdgeInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(EdgeInsets insets) {
    titleEdgeInsets_ = insets;
    setNeedsLayout();
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts) {
    adjustsImageWhenHighlighted_ = adjusts;
    updateContent();
}

void Button::setAdjustsImageWhenDisabled(bool adjusts) {
    adjustsImageWhenDisabled_ = adjusts;
    updateContent();
}

void Button::stateDidChange() {
    Control::stateDidChange();
    updateContent();
}

void Button::updateContent() {
    // An empty title counts as none: the label is detached but kept for reuse.
    std::string title = currentTitle().value_or("");
    if (!title.empty()) {
        LabelPtr label = titleLabel();
        label->setText(title);
        label->setTextColor(currentTitleColor());
        label->setShadowColor(titleShadowColorForState(state()));
        // Added only once; a label already attached stays where it is.
        if (label->superview().get() != this) addSubview(label);
    } else if (titleLabel_ && titleLabel_->superview().get() == this) {
        titleLabel_->removeFromSuperview();
    }

    ImagePtr image = currentImage();
    if (image) {
        ImageViewPtr view = imageView();
        view->setImage(image);
        // Adjustments apply only when the exact state has no picture of its own, so a dedicated
        // highlighted or disabled picture shows as given. Highlight takes precedence over
        // disabled.
        bool ownImage = images_.count(state()) > 0;
        ImageView::Adjustment adjustment = ImageView::Adjustment::None;
        if (isHighlighted() && adjustsImageWhenHighlighted_ && !ownImage)
            adjustment = ImageView::Adjustment::Darkened;
        else if (!isEnabled() && adjustsImageWhenDisabled_ && !ownImage)
            adjustment = ImageView::Adjustment::Faded;
        view->setAdjustment(adjustment);
        // The picture sits under the title.
        if (view->superview().get() != this) insertSubview(view, 0);
    } else if (imageView_ && imageView_->superview().get() == this) {
        imageView_->removeFromSuperview();
    }
    // Frames and the background redraw catch up with the new state.
    setNeedsLayout();
    setNeedsDisplay();
}

Rect Button::contentRectForBounds(const Rect& bounds) const {
    // The bounds shrunk by the content insets; the image and title rects are placed inside this.
    return EdgeInsetsInsetRect(bounds, contentEdgeInsets_);
}

Size Button::titleTextSize() const {
    std::string title = currentTitle().value_or("");
    if (title.empty()) return Size{};
    // With no label yet, the 15-point system font the label would be created with is used, so
    // measuring before the label exists gives the same size.
    FontPtr font = titleLabel_ ? titleLabel_->font() : Font::systemFontOfSize(15);
    Size size = sizeWithFont(title, font);
    return Size{ceilToPixel(size.width), ceilToPixel(size.height)};
}

// Sizes come first, then positions. The picture keeps its size unless it overflows the content,
// the title gets at most the width the picture leaves, and each is aligned within the content
// inset by its own edge insets. Example: no insets, content 100x40 at the origin, picture 20x20,
// title 100x18, both centred. Title width is 80 and total 100, so the picture sits at x 0, y 10
// and the title at x 20, y 11.
Button::Placement Button::placeContent(const Rect& content) const {
    Size image;
    if (ImagePtr picture = currentImage()) image = picture->size();
    // A picture larger than the content shrinks to fit, keeping its shape.
    if (image.width > content.size.width || image.height > content.size.height) {
        // Scales by the tighter axis, and a zero dimension sets no limit. For example, 60x30 into
        // 40x40 gives s = min(0.667, 1.333), so the picture becomes 40x20.
        double s = std::min(image.width > 0 ? content.size.width / image.width : 1,
                            image.height > 0 ? content.size.height / image.height : 1);
        s = std::max(0.0, s);
        image = Size{image.width * s, image.height * s};
    }
    Size text = titleTextSize();
    // The title gets what the image leaves, and no more.
    double titleWidth = std::min(text.width, std::max(0.0, content.size.width - image.width));
    // The title is never taller than the content.
    double titleHeight = std::min(text.height, std::max(0.0, content.size.height));
    Rect ri = EdgeInsetsInsetRect(content, imageEdgeInsets_);
    Rect rt = EdgeInsetsInsetRect(content, titleEdgeInsets_);
    double imageWidth = image.width;
    double total = imageWidth + titleWidth;
    double ix = 0, tx = 0;
    switch (contentHorizontalAlignment()) {
        // Left: the picture sits at the image rect's left edge, and the title starts one picture
        // width further on.
        case UIControlContentHorizontalAlignmentLeft:
            ix = ri.origin.x;
            tx = rt.origin.x + imageWidth;
            break;
        case UIControlContentHorizontalAlignmentRight:
            // Right: the pair ends at the image rect's right edge, and the title is measured back
            // from the title rect's right edge.
            ix = ri.maxX() - total;
            tx = rt.maxX() - titleWidth;
            break;
        case UIControlContentHorizontalAlignmentFill:
            // Fill: with no title, the picture stretches across the image rect; with one, the
            // title stretches over whatever the picture leaves.
            ix = ri.origin.x;
            if (text.width <= 0) imageWidth = ri.size.width;
            tx = rt.origin.x + imageWidth;
            if (text.width > 0) titleWidth = std::max(0.0, rt.size.width - imageWidth);
            break;
        case UIControlContentHorizontalAlignmentCenter:
            // Center: picture and title are centred as one block, each within its own inset rect.
            ix = ri.origin.x + (ri.size.width - total) / 2;
            tx = rt.origin.x + (rt.size.width - total) / 2 + imageWidth;
            break;
    }
    double imageHeight = image.height;
    double iy = 0, ty = 0;
    switch (contentVerticalAlignment()) {
        case UIControlContentVerticalAlignmentTop:
            iy = ri.origin.y;
            ty = rt.origin.y;
            break;
        case UIControlContentVerticalAlignmentBottom:
            iy = ri.maxY() - imageHeight;
            ty = rt.maxY() - titleHeight;
            break;
        case UIControlContentVerticalAlignmentFill:
            iy = ri.origin.y;
            ty = rt.origin.y;
            // Vertical fill stretches the picture only when there is one, and always stretches the
            // title.
            if (image.height > 0) imageHeight = ri.size.height;
            titleHeight = rt.size.height;
            break;
        case UIControlContentVerticalAlignmentCenter:
            iy = ri.origin.y + (ri.size.height - imageHeight) / 2;
            ty = rt.origin.y + (rt.size.height - titleHeight) / 2;
            break;
    }
    Placement placement;
    // Only origins snap to pixels; widths and heights keep their computed values.
    placement.image = Rect(roundToPixel(ix), roundToPixel(iy), imageWidth, imageHeight);
    placement.title = Rect(roundToPixel(tx), roundToPixel(ty), titleWidth, titleHeight);
    return placement;
}

// Both rect getters run the full placement and keep one half of it.
Rect Button::titleRectForContentRect(const Rect& contentRect) const {
    return placeContent(contentRect).title;
}

Rect Button::imageRectForContentRect(const Rect& contentRect) const {
    return placeContent(contentRect).image;
}

void Button::layoutSubviews() {
    Control::layoutSubviews();
    Rect content = contentRectForBounds(bounds());
    // Only subviews currently attached get frames; detached ones keep their old frames.
    if (imageView_ && imageView_->superview().get() == this)
        imageView_->setFrame(imageRectForContentRect(content));
    if (titleLabel_ && titleLabel_->superview().get() == this) {
        Rect title = titleRectForContentRect(content);
        titleLabel_->setFrame(title);
        // No room left by the picture: no title at all.
        titleLabel_->setHidden(title.size.width <= 0 || title.size.height <= 0);
    }
}

void Button::drawRect(const Rect& /*rect*/) {
    ImagePtr background = currentBackgroundImage();
    if (!background) return;
    // Same adjustment rule as the picture: only when this exact state lacks a background of its
    // own.
    bool own = backgroundImages_.count(state()) > 0;
    ImageView::Adjustment adjustment = ImageView::Adjustment::None;
    if (isHighlighted() && adjustsImageWhenHighlighted_ && !own)
        adjustment = ImageView::Adjustment::Darkened;
    else if (!isEnabled() && adjustsImageWhenDisabled_ && !own)
        adjustment = ImageView::Adjustment::Faded;
    // Drawn into backgroundRectForBounds, which subclasses may override.
    drawAdjusted(*background, backgroundRectForBounds(bounds()), adjustment);
}

// The offered size is ignored, and a background image's size counts only when there is no picture.
// Example: picture 20x20, title 40x18 and insets of 5 all round give 70 by 30.
Size Button::sizeThatFits(const Size& /*size*/) const {
    Size image;
    if (ImagePtr picture = currentImage())
        image = picture->size();
    else if (ImagePtr back = currentBackgroundImage())
        image = back->size();
    Size text = titleTextSize();
    const EdgeInsets& in = contentEdgeInsets_;
    return Size{image.width + text.width + in.left + in.right,
                std::max(image.height, text.height) + in.top + in.bottom};
}

void Button::dumpAttributes(ViewDumpAttributes& attributes) const {
    Control::dumpAttributes(attributes);
    // Empty titles are left out of the dump, and the image falls back to the background's name.
    if (auto title = currentTitle(); title && !title->empty()) attributes.text = *title;
    ImagePtr picture = currentImage();
    if (!picture) picture = currentBackgroundImage();
    if (picture) attributes.image = picture->name();
}

}  // namespace ui
