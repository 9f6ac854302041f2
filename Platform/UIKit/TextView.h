#pragma once
// ui::TextView: scrollable, wrapped text, editable unless told otherwise. Its content size follows the text
// at once: the text measured at the width less the container insets and 5 points of padding per side, plus
// the container insets (8 top and bottom from system 7.0). Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Render/Font.h"
#include "Render/StringDrawing.h"
#include "UIKit/ScrollView.h"
#include "UIKit/TextInput.h"

namespace ui {

class TextView;

inline constexpr const char* UITextViewTextDidBeginEditingNotification =
    "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* UITextViewTextDidEndEditingNotification =
    "UITextViewTextDidEndEditingNotification";
inline constexpr const char* UITextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";

// All optional; absent answers are YES. Held weakly. A text view's delegate is also its scroll delegate.
class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView& /*textView*/) { return true; }
    virtual void textViewDidBeginEditing(TextView& /*textView*/) {}
    virtual bool textViewShouldEndEditing(TextView& /*textView*/) { return true; }
    virtual void textViewDidEndEditing(TextView& /*textView*/) {}
    // textView:shouldChangeTextInRange:replacementText: NO keeps the text as it is.
    virtual bool textView(TextView& /*textView*/, Range /*shouldChangeTextInRange*/,
                          const std::string& /*replacementText*/) {
        return true;
    }
    virtual void textViewDidChange(TextView& /*textView*/) {}
    virtual void textViewDidChangeSelection(TextView& /*textView*/) {}
};

class TextView : public ScrollView, public KeyInput {
public:
    TextView();
    explicit TextView(const Rect& frame);
    std::string className() const override { return "UITextView"; }

    const std::string& text() const { return text_; }
    // The selection moves to the end. Tells the delegate nothing.
    void setText(std::string text);
    const FontPtr& font() const { return font_; }
    void setFont(FontPtr font);  // none: system 12
    const Color& textColor() const { return textColor_; }
    void setTextColor(std::optional<Color> color);  // none: black
    TextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    unsigned long dataDetectorTypes() const { return dataDetectorTypes_; }
    void setDataDetectorTypes(unsigned long types) { dataDetectorTypes_ = types; }
    EdgeInsets textContainerInset() const { return textContainerInset_; }
    void setTextContainerInset(EdgeInsets inset);
    // UTF-16; clamped into the text.
    Range selectedRange() const { return selectedRange_; }
    void setSelectedRange(Range range);
    long keyboardType() const override { return keyboardType_; }
    void setKeyboardType(long type) { keyboardType_ = type; }
    long returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(long type) { returnKeyType_ = type; }
    std::shared_ptr<View> inputAccessoryView() const override { return inputAccessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> view) { inputAccessoryView_ = std::move(view); }

    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate);
    bool isEditing() const { return editing_; }

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // The keyboard's side: typing replaces the selection (the delegate asked first); "\n" is a new line.
    bool hasText() const override { return !text_.empty(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;

    void setFrame(const Rect& frame) override;
    void setBounds(const Rect& bounds) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void drawRect(const Rect& rect) override;
    Size sizeThatFits(const Size& size) const override;
    void dumpAttributes(ViewDumpAttributes& attributes) const override;

    // What the text needs at a width: measured height plus the container insets.
    Size contentSizeForWidth(double width) const;

private:
    static constexpr double kPadding = 5;
    void updateContentSize();
    void replace(Range range, const std::string& replacement);

    std::string text_;
    FontPtr font_;
    Color textColor_ = Color::blackColor();
    TextAlignment textAlignment_ = NSTextAlignmentLeft;
    bool editable_ = true;
    bool selectable_ = true;
    unsigned long dataDetectorTypes_ = 0;
    EdgeInsets textContainerInset_;
    Range selectedRange_;
    long keyboardType_ = UIKeyboardTypeDefault;
    long returnKeyType_ = UIReturnKeyDefault;
    std::shared_ptr<View> inputAccessoryView_;
    std::weak_ptr<TextViewDelegate> delegate_;
    bool editing_ = false;
};

using TextViewPtr = std::shared_ptr<TextView>;

}  // namespace ui
