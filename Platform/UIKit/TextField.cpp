/*
 * Implements the one-line editable field. The property setters store a value and ask for redisplay
 * or layout. The first-responder overrides move the field in and out of editing, and the keyboard
 * feeds it through insertText and deleteBackward. Each edit from typing or the clear button is put
 * to the delegate's range check first and then goes through changeText, which sends
 * editing-changed actions and posts the change notification; setText bypasses both. editing_
 * decides which side views and clear button show, so each editing transition re-runs
 * placeSideViews. The geometry methods share one layout: left view at the left edge, right view at
 * the right edge, clear button just left of the right view, and text between them.
 */
#include "UIKit/TextField.h"

#include <cmath>

#include "Foundation/NotificationCenter.h"
#include "Foundation/TextHelpers.h"
#include "Foundation/Thread.h"
#include "Render/BezierPath.h"
#include "Render/GraphicsContext.h"
#include "UIKit/Keyboard.h"
#include "UIKit/Touch.h"

namespace ui {

namespace {

// The clear button is a 19-point circle set 5 points in from the right edge of the bounds when
// there is no right view.
constexpr double kClearButtonSize = 19;
constexpr double kClearButtonMargin = 5;

// How far the text sits in from the border, by style.
double textInset(TextBorderStyle style) {
    // Line and Bezel take the default of 4, and RoundedRect takes 7 to clear its corner radius of
    // 5.
    switch (style) {
        case UITextBorderStyleNone:
            return 0;
        case UITextBorderStyleRoundedRect:
            return 7;
        default:
            return 4;
    }
}

// The UTF-16 length of the last character of a text (2 for one outside the basic plane).
unsigned long lastCharacterLength(const std::string& text) {
    // Example: "a😀" ends in U+1F600, which is above 0xFFFF, so the result is 2. An empty text
    // gives 0.
    auto points = ns::codePoints(text);
    if (points.empty()) return 0;
    return points.back() > 0xFFFF ? 2 : 1;
}

}  // namespace

TextField::TextField() : TextField(Rect()) {}

// The font starts as the system font of size 17, the same fallback that setFont uses for a null
// font.
TextField::TextField(const Rect& frame) : Control(frame), font_(Font::systemFontOfSize(17)) {
    setOpaque(false);
}

void TextField::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
    // Layout is requested as well as display so that placeSideViews runs again through
    // layoutSubviews.
    setNeedsLayout();
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(FontPtr font) {
    // A null font is replaced, so font_ is never null after this call.
    font_ = font ? std::move(font) : Font::systemFontOfSize(17);
    setNeedsDisplay();
}

void TextField::setTextColor(std::optional<Color> color) {
    textColor_ = color ? *color : Color::blackColor();
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    textAlignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    borderStyle_ = style;
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
    secure_ = secure;
    setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    clearButtonMode_ = mode;
    setNeedsDisplay();
}

void TextField::setLeftView(ViewPtr view) {
    // The old view is removed only while it is still this field's subview; the new one is added
    // later by placeSideViews, and only if its mode shows it.
    if (leftView_ && leftView_->superview().get() == this) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    placeSideViews();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    leftViewMode_ = mode;
    placeSideViews();
}

void TextField::setRightView(ViewPtr view) {
    if (rightView_ && rightView_->superview().get() == this) rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    placeSideViews();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
    rightViewMode_ = mode;
    placeSideViews();
}

bool TextField::isShown(TextFieldViewMode mode) const {
    switch (mode) {
        case UITextFieldViewModeNever:
            return false;
        case UITextFieldViewModeWhileEditing:
            return editing_;
        case UITextFieldViewModeUnlessEditing:
            return !editing_;
        case UITextFieldViewModeAlways:
            return true;
    }
    // Reached only for a mode value outside the four enumerators, which is treated as hidden.
    return false;
}

bool TextField::isClearButtonShown() const {
    return isShown(clearButtonMode_) && !text_.empty();
}

std::string TextField::displayedText() const {
    if (!secure_) return text_;
    std::string dots;
    // One bullet per code point, not per UTF-16 unit: "a😀" shows two dots, although its UTF-16
    // length is 3.
    for (std::size_t i = 0, n = ns::codePoints(text_).size(); i < n; ++i) dots += "\u2022";
    return dots;
}

// --- First responder

bool TextField::canBecomeFirstResponder() const {
    return isEnabled();
}

// Order: the delegate can veto, the base call makes the old responder resign, and then the
// did-begin delegate call, actions, notification, side-view update and keyboard follow. The local
// self keeps a shared reference for the rest of the call and is what gets posted and passed to the
// keyboard.
bool TextField::becomeFirstResponder() {
    NS_ASSERT_MAIN_THREAD();
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto self = sharedAs<TextField>();
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    Keyboard& keyboard = Keyboard::shared();
    // The previous responder resigns inside the base call. Bracketing that call lets the keyboard
    // treat the switch as a hand-over, and endHandOver runs whether or not the base call
    // succeeded.
    keyboard.beginHandOver();
    bool became = Control::becomeFirstResponder();
    keyboard.endHandOver();
    if (!became) return false;
    editing_ = true;
    // The text is cleared directly, so no editing-changed actions or change notification go out
    // for it.
    if (clearsOnBeginEditing_) text_.clear();
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActions(UIControlEventEditingDidBegin, nullptr);
    ns::NotificationCenter::defaultCenter().post(UITextFieldTextDidBeginEditingNotification, self);
    placeSideViews();
    setNeedsDisplay();
    keyboard.inputDidBecomeFirstResponder(self);
    return true;
}

bool TextField::resignFirstResponder() {
    NS_ASSERT_MAIN_THREAD();
    // A field that is not first responder defers to the base, with no delegate calls and no
    // notifications.
    if (!isFirstResponder()) return Control::resignFirstResponder();
    auto self = sharedAs<TextField>();
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    // editing_ changes only after both the delegate and the base agree to resign, so a refusal
    // leaves the field editing.
    if (!Control::resignFirstResponder()) return false;
    editing_ = false;
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    sendActions(UIControlEventEditingDidEnd, nullptr);
    ns::NotificationCenter::defaultCenter().post(UITextFieldTextDidEndEditingNotification, self);
    placeSideViews();
    setNeedsDisplay();
    Keyboard::shared().inputDidResignFirstResponder(*this);
    return true;
}

// --- Typing

void TextField::changeText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
    placeSideViews();
    sendActions(UIControlEventEditingChanged, nullptr);
    ns::NotificationCenter::defaultCenter().post(UITextFieldTextDidChangeNotification, sharedAs<TextField>());
}

void TextField::insertText(const std::string& text) {
    if (!editing_ || text.empty()) return;
    auto self = sharedAs<TextField>();
    if (text == "\n") {
        returnKeyPressed();
        return;
    }
    // A field is one line: typed text goes in at the end.
    Range range{static_cast<unsigned long>(ns::utf16Length(text_)), 0};
    if (auto d = delegate(); d && !d->textField(*this, range, text)) return;
    changeText(text_ + text);
}

void TextField::deleteBackward() {
    if (!editing_ || text_.empty()) return;
    auto self = sharedAs<TextField>();
    unsigned long length = ns::utf16Length(text_);
    unsigned long last = lastCharacterLength(text_);
    // Example: "héllo" has UTF-16 length 5 and its last character is 1 unit, so the range is {4,
    // 1} and the result is "héll".
    Range range{length - last, last};
    if (auto d = delegate(); d && !d->textField(*this, range, "")) return;
    changeText(ns::substringToIndex(text_, length - last));
}

void TextField::returnKeyPressed() {
    if (auto d = delegate(); d && !d->textFieldShouldReturn(*this)) return;
    sendActions(UIControlEventEditingDidEndOnExit, nullptr);
    // An action that moved the focus to the next field keeps that move.
    if (isFirstResponder()) resignFirstResponder();
}

void TextField::clearButtonTapped() {
    // This repeats isClearButtonShown's test, so a tap routed here while the button is hidden does
    // nothing.
    if (!isShown(clearButtonMode_) || text_.empty()) return;
    auto self = sharedAs<TextField>();
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return;
    changeText("");
    // A tap on the clear button of a field that is not editing clears the text and then starts
    // editing.
    if (!editing_) becomeFirstResponder();
}

// --- Geometry

Rect TextField::textRectForBounds(const Rect& bounds) const {
    double inset = textInset(borderStyle_);
    // Example: bounds 200 wide with RoundedRect gives x = 7 and width = 186. When the inset leaves
    // no room, the rect is null and an empty rect at the bounds' origin is returned instead.
    Rect r = RectInset(bounds, inset, 0);
    if (RectIsNull(r)) return Rect(bounds.origin, Size{});
    if (leftView_ && isShown(leftViewMode_)) {
        // Example, continued: a 30-point left view gives right = 30, so the width shrinks by 23 to
        // 163 and x moves to 30.
        double right = leftViewRectForBounds(bounds).maxX();
        r.size.width -= std::max(0.0, right - r.origin.x);
        r.origin.x = std::max(r.origin.x, right);
    }
    double rightEdge = r.maxX();
    // Example, continued: the clear button's minX is 200 − 5 − 19 = 176, so the text width becomes
    // 176 − 30 = 146.
    if (isClearButtonShown()) rightEdge = std::min(rightEdge, clearButtonRectForBounds(bounds).minX());
    if (rightView_ && isShown(rightViewMode_))
        rightEdge = std::min(rightEdge, rightViewRectForBounds(bounds).minX());
    r.size.width = std::max(0.0, rightEdge - r.origin.x);
    return r;
}

Rect TextField::clearButtonRectForBounds(const Rect& bounds) const {
    double right = bounds.maxX() - kClearButtonMargin;
    // When a right view is shown, the button sits flush against its left edge, with no margin.
    if (rightView_ && isShown(rightViewMode_)) right = rightViewRectForBounds(bounds).minX();
    return Rect(right - kClearButtonSize, bounds.midY() - kClearButtonSize / 2, kClearButtonSize,
                kClearButtonSize);
}

Rect TextField::leftViewRectForBounds(const Rect& bounds) const {
    if (!leftView_) return Rect(bounds.origin, Size{});
    Size size = leftView_->frame().size;
    return Rect(bounds.origin.x, bounds.midY() - size.height / 2, size.width, size.height);
}

Rect TextField::rightViewRectForBounds(const Rect& bounds) const {
    // The zero-size rect at maxX keeps the min() in textRectForBounds from narrowing the text when
    // there is no view.
    if (!rightView_) return Rect(bounds.maxX(), bounds.origin.y, 0, 0);
    Size size = rightView_->frame().size;
    return Rect(bounds.maxX() - size.width, bounds.midY() - size.height / 2, size.width, size.height);
}

void TextField::placeSideViews() {
    // Hidden views are taken out of the hierarchy, not just hidden. Shown views are re-framed from
    // the current bounds on every call.
    auto place = [this](const ViewPtr& view, TextFieldViewMode mode, bool left) {
        if (!view) return;
        if (!isShown(mode)) {
            if (view->superview().get() == this) view->removeFromSuperview();
            return;
        }
        if (view->superview().get() != this) addSubview(view);
        view->setFrame(left ? leftViewRectForBounds(bounds()) : rightViewRectForBounds(bounds()));
    };
    place(leftView_, leftViewMode_, true);
    place(rightView_, rightViewMode_, false);
    setNeedsDisplay();
}

void TextField::layoutSubviews() {
    Control::layoutSubviews();
    placeSideViews();
}

void TextField::endTrackingWithTouch(Touch* touch, Event* /*event*/) {
    if (!touch || !isTouchInside()) return;
    // The hit area grows by 5 points on each side, so a 19-point button accepts taps across 29
    // points.
    if (isClearButtonShown() && RectContainsPoint(RectInset(clearButtonRectForBounds(bounds()), -5, -5),
                                                  touch->locationInView(this))) {
        clearButtonTapped();
        return;
    }
    // A tap on the field starts editing.
    if (!isFirstResponder()) becomeFirstResponder();
}

// --- Drawing

void TextField::drawRect(const Rect& /*rect*/) {
    auto context = GraphicsGetCurrentContext();
    if (!context) return;
    Rect b = bounds();
    context->saveGState();
    switch (borderStyle_) {
        case UITextBorderStyleNone:
            break;
        case UITextBorderStyleLine:
        case UITextBorderStyleBezel:
            context->setStrokeColor(Color::blackColor());
            context->setLineWidth(1);
            context->strokeRect(RectInset(b, 0.5, 0.5));
            break;
        case UITextBorderStyleRoundedRect: {
            BezierPath path = BezierPath::bezierPathWithRoundedRect(RectInset(b, 0.5, 0.5), 5);
            context->setFillColor(Color::whiteColor());
            context->addPath(path);
            context->fillPath();
            context->setStrokeColor(Color(0.8, 0.8, 0.8, 1));
            context->setLineWidth(1);
            context->addPath(path);
            context->strokePath();
            break;
        }
    }
    // The placeholder is used only when the displayed text is empty. It is drawn in grey, in the
    // placeholder rect.
    std::string shown = displayedText();
    bool placeholder = shown.empty();
    if (placeholder) shown = placeholder_;
    if (!shown.empty() && font_) {
        Rect area = placeholder ? placeholderRectForBounds(b)
                    : editing_  ? editingRectForBounds(b)
                                : textRectForBounds(b);
        double lineHeight = font_->lineHeight();
        double y = area.origin.y;
        switch (contentVerticalAlignment()) {
            case UIControlContentVerticalAlignmentTop:
                break;
            case UIControlContentVerticalAlignmentBottom:
                y = area.maxY() - lineHeight;
                break;
            default:
                // Centred is the default. Example: an area from y 0 to 30 with a line height of 20
                // gives y = 15 − 10 = 5.
                y = area.midY() - lineHeight / 2;
                break;
        }
        if (area.size.width > 0) {
            context->setFillColor(placeholder ? Color(0.7, 0.7, 0.7, 1) : textColor_);
            drawInRect(shown, Rect(area.origin.x, y, area.size.width, lineHeight + 0.01), font_,
                       NSLineBreakByTruncatingTail, textAlignment_);
        }
    }
    if (isClearButtonShown()) {
        Rect button = clearButtonRectForBounds(b);
        context->setFillColor(Color(0.7, 0.7, 0.7, 1));
        context->fillEllipseInRect(button);
        context->setStrokeColor(Color::whiteColor());
        context->setLineWidth(1.5);
        Rect cross = RectInset(button, 6, 6);
        context->strokeLineSegments({Point{cross.minX(), cross.minY()}, Point{cross.maxX(), cross.maxY()},
                                     Point{cross.maxX(), cross.minY()}, Point{cross.minX(), cross.maxY()}});
    }
    context->restoreGState();
}

void TextField::dumpAttributes(ViewDumpAttributes& attributes) const {
    Control::dumpAttributes(attributes);
    // Secure entry dumps the dots, not the text. The placeholder is listed only when nothing is
    // shown.
    if (std::string shown = displayedText(); !shown.empty())
        attributes.text = shown;
    else if (!placeholder_.empty())
        attributes.extra.push_back("placeholder=\"" + placeholder_ + "\"");
    if (editing_) attributes.extra.push_back("editing");
}

}  // namespace ui
