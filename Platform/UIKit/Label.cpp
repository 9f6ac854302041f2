/*
 * Draws and measures a label's text. Each setter stores its value and asks for a redraw. Drawing
 * goes from drawRect to drawTextInRect to textRectForBounds, which places the text in a rect as
 * wide as the bounds and as high as its wrapped lines, centred vertically. The shadow is drawn
 * first, offset, and the text is drawn over it in the current colour, both inside one saved
 * graphics state. sizeThatFits measures the same displayText and rounds up to whole pixels, so a
 * subclass that changes displayText changes drawing and measuring together.
 */
#include "UIKit/Label.h"

#include <cmath>

#include "Render/GraphicsContext.h"
#include "UIKit/Screen.h"

namespace ui {

namespace {

// Sizes a label reports are whole pixels, so frames made from them sit on the pixel grid.
double ceilToPixel(double value) {
    double scale = Screen::mainScreen().scale();
    // A zero or negative scale would break the division below, so measuring falls back to points.
    if (scale <= 0) scale = 1;
    // Scales up to device pixels, rounds up and scales back; the 1e-9 keeps a value already on the
    // grid from rising a pixel through float error. At scale 2, 10.2 becomes 20.4, then 21, then
    // 10.5.
    return std::ceil(value * scale - 1e-9) / scale;
}

// Heights passed to the drawing call get a hair of room, so a block of exactly n lines keeps its n-th line.
constexpr double kLineRoom = 0.01;

}  // namespace

Label::Label() : Label(Rect()) {}

Label::Label(const Rect& frame) : View(frame), font_(Font::systemFontOfSize(17)) {
    // Labels take no touches by default and let what lies behind show through around the text.
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void Label::setText(std::string text) {
    // Setting the same text again skips the redraw.
    if (text == text_) return;
    text_ = std::move(text);
    setNeedsDisplay();
}

void Label::setFont(FontPtr font) {
    // A null font falls back to system 17, as in the constructor.
    font_ = font ? std::move(font) : Font::systemFontOfSize(17);
    setNeedsDisplay();
}

void Label::setTextColor(std::optional<Color> color) {
    textColor_ = color ? *color : Color::blackColor();
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(std::optional<Color> color) {
    highlightedTextColor_ = std::move(color);
    setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void Label::setEnabled(bool enabled) {
    enabled_ = enabled;
    setNeedsDisplay();
}

void Label::setNumberOfLines(long lines) {
    // A negative count is stored as 0, the unlimited case.
    numberOfLines_ = lines < 0 ? 0 : lines;
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    lineBreakMode_ = mode;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    textAlignment_ = alignment;
    setNeedsDisplay();
}

void Label::setShadowColor(std::optional<Color> color) {
    shadowColor_ = std::move(color);
    setNeedsDisplay();
}

void Label::setShadowOffset(Size offset) {
    shadowOffset_ = offset;
    setNeedsDisplay();
}

Color Label::currentTextColor() const {
    // The highlighted colour is used only while highlighted and only if one is set; otherwise the
    // normal colour. A disabled label with alpha 1 draws at 0.44.
    Color color = highlighted_ && highlightedTextColor_ ? *highlightedTextColor_ : textColor_;
    // A disabled label greys its text out.
    if (!enabled_) color = color.colorWithAlphaComponent(color.alpha() * 0.44);
    return color;
}

Rect Label::textRectForBounds(const Rect& bounds, long numberOfLines) const {
    std::string text = displayText();
    // Nothing to place: a zero-size rect at the left edge, halfway down the bounds.
    if (text.empty() || !font_ || bounds.size.width <= 0) return Rect(bounds.origin.x, bounds.midY(), 0, 0);
    double lineHeight = font_->lineHeight();
    // The bounds keep whole lines only, at least one; numberOfLines may keep fewer.
    double height = bounds.size.height;
    // A bounds height of 0 or less counts as unbounded (1e7), so the line limit decides. For 3
    // lines of height 20 in bounds 100 high, the height is 60.
    if (numberOfLines > 0) height = std::min(height > 0 ? height : 1e7, numberOfLines * lineHeight);
    // One line is measured in a single line's height, so the line break mode cuts the text instead
    // of wrapping it.
    Size size =
        numberOfLines == 1
            ? sizeWithFont(text, font_, Size{bounds.size.width, lineHeight + kLineRoom}, lineBreakMode_)
            : sizeWithFont(text, font_, Size{bounds.size.width, height + kLineRoom}, lineBreakMode_);
    // Bounds 100 high and a block 40 high give y = origin + 30; a block taller than the bounds
    // starts above them.
    double y = bounds.origin.y + (bounds.size.height - size.height) / 2;
    return Rect(bounds.origin.x, y, bounds.size.width, size.height);
}

void Label::drawTextInRect(const Rect& rect) {
    auto context = GraphicsGetCurrentContext();
    std::string text = displayText();
    if (!context || text.empty() || !font_ || rect.size.width <= 0) return;
    Rect textRect = textRectForBounds(rect, numberOfLines_);
    // The measured height carries no room of its own, so the drawing rect gets kLineRoom here.
    textRect.size.height += kLineRoom;
    context->saveGState();
    // The shadow goes first so the text covers it; a missing or fully transparent shadow colour
    // draws nothing.
    if (shadowColor_ && shadowColor_->alpha() > 0) {
        context->setFillColor(*shadowColor_);
        drawInRect(text, RectOffset(textRect, shadowOffset_.width, shadowOffset_.height), font_,
                   lineBreakMode_, textAlignment_);
    }
    context->setFillColor(currentTextColor());
    drawInRect(text, textRect, font_, lineBreakMode_, textAlignment_);
    context->restoreGState();
}

void Label::drawRect(const Rect& /*rect*/) {
    drawTextInRect(bounds());
}

Size Label::sizeThatFits(const Size& size) const {
    std::string text = displayText();
    if (text.empty() || !font_) return Size{0, 0};
    Size measured;
    // One line ignores the proposed size and measures the whole text unwrapped.
    if (numberOfLines_ == 1) {
        measured = sizeWithFont(text, font_);
    } else {
        // A positive preferredMaxLayoutWidth wins over the proposed width.
        double width = preferredMaxLayoutWidth_ > 0 ? preferredMaxLayoutWidth_ : size.width;
        double height = numberOfLines_ > 0 ? numberOfLines_ * font_->lineHeight() + kLineRoom : 0;
        measured = sizeWithFont(text, font_, Size{width, height}, lineBreakMode_);
    }
    return Size{ceilToPixel(measured.width), ceilToPixel(measured.height)};
}

void Label::dumpAttributes(ViewDumpAttributes& attributes) const {
    View::dumpAttributes(attributes);
    // The text attribute is set only for non-empty text, and disabled only when the label is
    // disabled.
    if (std::string shown = displayText(); !shown.empty()) attributes.text = std::move(shown);
    attributes.highlighted = highlighted_;
    if (!enabled_) attributes.disabled = true;
}

}  // namespace ui
