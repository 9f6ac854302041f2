/*
 * Implements the multi-line, scrollable text view: text, font and insets decide the content size,
 * which is recomputed when any of them or the width changes. Editing follows the same
 * first-responder pattern as the text field, without control actions. All edits go through
 * replace, which lets the delegate veto, splices the text at UTF-16 positions, moves the caret
 * after the inserted text, updates the content size and posts the change. A tap on an editable
 * view that is not editing makes it first responder.
 */
#include "UIKit/TextView.h"

#include <algorithm>

#include "Foundation/NotificationCenter.h"
#include "Foundation/TextHelpers.h"
#include "Foundation/Thread.h"
#include "Render/GraphicsContext.h"
#include "UIKit/Device.h"
#include "UIKit/Keyboard.h"
#include "UIKit/Touch.h"

namespace ui {

TextView::TextView() : TextView(Rect()) {}

// The default font is the system font of size 12. The content size is computed here so that even
// empty text reports the insets as its height.
TextView::TextView(const Rect& frame) : ScrollView(frame), font_(Font::systemFontOfSize(12)) {
    // From system 7.0 the text sits 8 points in from the top and bottom.
    if (systemVersionAtLeast("7.0")) textContainerInset_ = EdgeInsets{8, 0, 8, 0};
    setAlwaysBounceVertical(false);
    updateContentSize();
}

void TextView::setText(std::string text) {
    text_ = std::move(text);
    unsigned long end = ns::utf16Length(text_);
    // The caret moves to the end. No delegate call or notification goes out for a programmatic
    // change.
    selectedRange_ = Range{end, 0};
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setFont(FontPtr font) {
    font_ = font ? std::move(font) : Font::systemFontOfSize(12);
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setTextColor(std::optional<Color> color) {
    textColor_ = color ? *color : Color::blackColor();
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    textAlignment_ = alignment;
    setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
    editable_ = editable;
    // Turning editing off ends any editing in progress.
    if (!editable && isFirstResponder()) resignFirstResponder();
}

void TextView::setTextContainerInset(EdgeInsets inset) {
    textContainerInset_ = inset;
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setSelectedRange(Range range) {
    unsigned long length = ns::utf16Length(text_);
    // Example: with "hello" (length 5), {3, 10} becomes {3, 2} and {9, 1} becomes {5, 0}. The
    // delegate hears only of an actual change.
    range.location = std::min(range.location, length);
    range.length = std::min(range.length, length - range.location);
    if (range == selectedRange_) return;
    selectedRange_ = range;
    if (auto d = delegate()) d->textViewDidChangeSelection(*this);
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
    delegate_ = delegate;
    // The same object is also given to the scroll view as its delegate. It is locked here, so a
    // delegate already gone leaves the scroll delegate empty.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
}

Size TextView::contentSizeForWidth(double width) const {
    const EdgeInsets& inset = textContainerInset_;
    // The text wraps in the width left after the side insets and twice kPadding on each side.
    // Empty text or no room gives a height of just the top and bottom insets, for example 16 with
    // the 8-point insets.
    double textWidth = std::max(0.0, width - inset.left - inset.right - 2 * kPadding);
    double height = 0;
    if (!text_.empty() && font_ && textWidth > 0)
        height = sizeWithFont(text_, font_, Size{textWidth, 0}, NSLineBreakByWordWrapping).height;
    return Size{width, height + inset.top + inset.bottom};
}

void TextView::updateContentSize() {
    Size size = contentSizeForWidth(bounds().size.width);
    // Set only on a change, so repeated calls don't disturb the scroll view.
    if (size != contentSize()) setContentSize(size);
}

void TextView::setFrame(const Rect& frame) {
    // The old width is read before the base call, because the content height depends only on the
    // width.
    double width = bounds().size.width;
    ScrollView::setFrame(frame);
    if (bounds().size.width != width) updateContentSize();
}

void TextView::setBounds(const Rect& bounds) {
    double width = this->bounds().size.width;
    ScrollView::setBounds(bounds);
    if (this->bounds().size.width != width) updateContentSize();
}

// --- First responder

bool TextView::becomeFirstResponder() {
    NS_ASSERT_MAIN_THREAD();
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto self = sharedAs<TextView>();
    // The delegate can refuse before anything changes; the old responder resigns inside the base
    // call, bracketed by the keyboard hand-over.
    if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    Keyboard& keyboard = Keyboard::shared();
    keyboard.beginHandOver();
    bool became = ScrollView::becomeFirstResponder();
    keyboard.endHandOver();
    if (!became) return false;
    editing_ = true;
    if (auto d = delegate()) d->textViewDidBeginEditing(*this);
    ns::NotificationCenter::defaultCenter().post(UITextViewTextDidBeginEditingNotification, self);
    keyboard.inputDidBecomeFirstResponder(self);
    return true;
}

bool TextView::resignFirstResponder() {
    NS_ASSERT_MAIN_THREAD();
    if (!isFirstResponder()) return ScrollView::resignFirstResponder();
    auto self = sharedAs<TextView>();
    if (auto d = delegate(); d && !d->textViewShouldEndEditing(*this)) return false;
    // editing_ stays true if the base refuses to resign.
    if (!ScrollView::resignFirstResponder()) return false;
    editing_ = false;
    if (auto d = delegate()) d->textViewDidEndEditing(*this);
    ns::NotificationCenter::defaultCenter().post(UITextViewTextDidEndEditingNotification, self);
    Keyboard::shared().inputDidResignFirstResponder(*this);
    return true;
}

// --- Typing

void TextView::replace(Range range, const std::string& replacement) {
    auto self = sharedAs<TextView>();
    // A delegate veto leaves the text and the selection untouched.
    if (auto d = delegate(); d && !d->textView(*this, range, replacement)) return;
    std::string before = ns::substringToIndex(text_, range.location);
    std::string after = ns::substringFromIndex(text_, range.location + range.length);
    text_ = before + replacement + after;
    // Example: "hello" with selection {1, 3} and replacement "a" becomes "hao" with the caret at
    // {2, 0}. selectedRange_ is set directly, so textViewDidChangeSelection is not called.
    selectedRange_ = Range{range.location + static_cast<unsigned long>(ns::utf16Length(replacement)), 0};
    updateContentSize();
    setNeedsDisplay();
    if (auto d = delegate()) d->textViewDidChange(*this);
    ns::NotificationCenter::defaultCenter().post(UITextViewTextDidChangeNotification, self);
}

void TextView::insertText(const std::string& text) {
    if (!editing_ || text.empty()) return;
    // Replaces the current selection. "\n" is not treated specially here, so the return key
    // inserts a newline.
    replace(selectedRange_, text);
}

void TextView::deleteBackward() {
    if (!editing_) return;
    Range range = selectedRange_;
    // A non-empty selection is deleted as a whole. With a bare caret, the character before it is
    // deleted, and at position 0 nothing happens.
    if (range.length == 0) {
        if (range.location == 0) return;
        // The character before the caret, both halves of a surrogate pair included.
        std::string head = ns::substringToIndex(text_, range.location);
        auto points = ns::codePoints(head);
        unsigned long last = !points.empty() && points.back() > 0xFFFF ? 2 : 1;
        // Example: "a😀" with the caret at 3 gives last = 2 and the range {1, 2}. min() keeps the
        // range from starting before position 0.
        range = Range{range.location - std::min(last, range.location), std::min(last, range.location)};
    }
    replace(range, "");
}

void TextView::touchesEnded(const TouchSet& touches, Event* event) {
    // A tap in an editable text view starts editing there.
    if (editable_ && !isFirstResponder()) {
        becomeFirstResponder();
        return;
    }
    ScrollView::touchesEnded(touches, event);
}

void TextView::drawRect(const Rect& /*rect*/) {
    auto context = GraphicsGetCurrentContext();
    if (!context || text_.empty() || !font_) return;
    const EdgeInsets& inset = textContainerInset_;
    double width = std::max(0.0, bounds().size.width - inset.left - inset.right - 2 * kPadding);
    // No room for text after the insets and padding, so nothing is drawn.
    if (width <= 0) return;
    context->saveGState();
    context->setFillColor(textColor_);
    // Content coordinates: the scroll offset is the bounds' origin, which the drawing already follows.
    drawInRect(text_, Rect(inset.left + kPadding, inset.top, width, 0), font_, NSLineBreakByWordWrapping,
               textAlignment_);
    context->restoreGState();
}

Size TextView::sizeThatFits(const Size& size) const {
    // Only the proposed width is used; the height always comes from the wrapped text plus the
    // insets.
    return contentSizeForWidth(size.width);
}

void TextView::dumpAttributes(ViewDumpAttributes& attributes) const {
    ScrollView::dumpAttributes(attributes);
    // The full text is dumped, since this view has no secure entry.
    if (!text_.empty()) attributes.text = text_;
    if (editing_) attributes.extra.push_back("editing");
}

}  // namespace ui
