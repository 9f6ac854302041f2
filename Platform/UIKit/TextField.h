/*
 * Declares the one-line text field, its delegate and the enums and notification names it uses. The
 * field is a Control that also takes keyboard input through KeyInput. Its delegate is held weakly
 * and locked for each callback; any hook a subclass leaves out answers yes or does nothing.
 * Notifications are posted with the field as their object. The view modes are checked against the
 * editing state each time they are used, so the same setting shows or hides a view as editing
 * starts and ends.
 */
#pragma once
// ui::TextField: one line of editable text. Becoming first responder begins editing and brings the keyboard
// up; typing asks the delegate about each insertion (UTF-16 ranges) before the text changes. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Render/Font.h"
#include "Render/StringDrawing.h"
#include "UIKit/Control.h"
#include "UIKit/TextInput.h"

namespace ui {

// Forward declaration so that the delegate can take the field by reference before the class is
// defined.
class TextField;

inline constexpr const char* UITextFieldTextDidBeginEditingNotification =
    "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* UITextFieldTextDidEndEditingNotification =
    "UITextFieldTextDidEndEditingNotification";
inline constexpr const char* UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";

// Line and Bezel are drawn the same way, a 1-point black stroke. RoundedRect fills white with a
// light grey outline, and None draws nothing.
enum TextBorderStyle : long {
    UITextBorderStyleNone = 0,
    UITextBorderStyleLine = 1,
    UITextBorderStyleBezel = 2,
    UITextBorderStyleRoundedRect = 3,
};

// Each mode is tested against the field's editing state whenever side views are placed or the
// clear button is checked.
enum TextFieldViewMode : long {
    UITextFieldViewModeNever = 0,
    UITextFieldViewModeWhileEditing = 1,
    UITextFieldViewModeUnlessEditing = 2,
    UITextFieldViewModeAlways = 3,
};

// All optional; an absent answer is YES. Held weakly.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& /*textField*/) { return true; }
    virtual void textFieldDidBeginEditing(TextField& /*textField*/) {}
    virtual bool textFieldShouldEndEditing(TextField& /*textField*/) { return true; }
    virtual void textFieldDidEndEditing(TextField& /*textField*/) {}
    // textField:shouldChangeCharactersInRange:replacementString: NO keeps the text as it is.
    virtual bool textField(TextField& /*textField*/, Range /*shouldChangeCharactersInRange*/,
                           const std::string& /*replacementString*/) {
        return true;
    }
    // Asked before the clear button empties the text; answering false leaves the text as it is.
    virtual bool textFieldShouldClear(TextField& /*textField*/) { return true; }
    // Asked before the return key sends editing-did-end-on-exit actions and resigns the field.
    virtual bool textFieldShouldReturn(TextField& /*textField*/) { return true; }
};

// A Control for touch tracking, actions and first responder; a KeyInput so that the keyboard can
// type into it.
class TextField : public Control, public KeyInput {
public:
    TextField();
    explicit TextField(const Rect& frame);
    std::string className() const override { return "UITextField"; }

    // UTF-8 storage; ranges given to the delegate are counted in UTF-16 units.
    const std::string& text() const { return text_; }
    // Sends nothing.
    virtual void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    const FontPtr& font() const { return font_; }
    void setFont(FontPtr font);  // none: system 17
    const Color& textColor() const { return textColor_; }
    void setTextColor(std::optional<Color> color);  // none: black
    TextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure);
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }
    // The number and phone pads report no return key through keyboardHasReturnKey.
    long keyboardType() const override { return keyboardType_; }
    void setKeyboardType(long type) { keyboardType_ = type; }
    long returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(long type) { returnKeyType_ = type; }
    long keyboardAppearance() const { return keyboardAppearance_; }
    void setKeyboardAppearance(long appearance) { keyboardAppearance_ = appearance; }
    long autocapitalizationType() const { return autocapitalizationType_; }
    void setAutocapitalizationType(long type) { autocapitalizationType_ = type; }
    long autocorrectionType() const { return autocorrectionType_; }
    void setAutocorrectionType(long type) { autocorrectionType_ = type; }
    bool enablesReturnKeyAutomatically() const { return enablesReturnKeyAutomatically_; }
    void setEnablesReturnKeyAutomatically(bool enables) { enablesReturnKeyAutomatically_ = enables; }

    const ViewPtr& leftView() const { return leftView_; }
    void setLeftView(ViewPtr view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    const ViewPtr& rightView() const { return rightView_; }
    void setRightView(ViewPtr view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode mode);
    std::shared_ptr<View> inputAccessoryView() const override { return inputAccessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> view) { inputAccessoryView_ = std::move(view); }

    // Empty once the delegate object has been destroyed, and every callback site checks for that.
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }
    // True from a successful becomeFirstResponder until a successful resignFirstResponder.
    bool isEditing() const { return editing_; }

    // --- First responder: should-begin, the old responder's end, did-begin, editing-did-begin actions, then
    // the keyboard. Resigning: should-end, did-end, editing-did-end actions, then the keyboard goes.
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // --- The keyboard's side. Return (none on a number pad): should-return, editing-did-end-on-exit actions,
    // then resign if still first responder.
    bool hasText() const override { return !text_.empty(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    // The clear button: should-clear, then the text goes (editing-changed actions).
    void clearButtonTapped();
    // True when the clear button mode shows it in the current editing state and the text is not
    // empty.
    bool isClearButtonShown() const;

    // --- Geometry
    virtual Rect borderRectForBounds(const Rect& bounds) const { return bounds; }
    virtual Rect textRectForBounds(const Rect& bounds) const;
    // drawRect uses this rect when only the placeholder is drawn.
    virtual Rect placeholderRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
    // drawRect uses this rect while editing and uses textRectForBounds otherwise.
    virtual Rect editingRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
    virtual Rect clearButtonRectForBounds(const Rect& bounds) const;
    // Vertically centred at the left edge, using the view's own frame size; an empty rect at the
    // origin when there is no view.
    virtual Rect leftViewRectForBounds(const Rect& bounds) const;
    virtual Rect rightViewRectForBounds(const Rect& bounds) const;

    void endTrackingWithTouch(Touch* touch, Event* event) override;
    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;
    void dumpAttributes(ViewDumpAttributes& attributes) const override;

    // The text as shown: dots for secure entry.
    std::string displayedText() const;

private:
    // Never, WhileEditing, UnlessEditing and Always, evaluated against editing_.
    bool isShown(TextFieldViewMode mode) const;
    // Stores the text, then sends editing-changed actions and posts the change notification; no
    // delegate check happens here.
    void changeText(std::string text);
    // Reached only through insertText("\n").
    void returnKeyPressed();
    // Adds, frames or removes each side view to match its mode; needed after each editing change
    // and layout pass.
    void placeSideViews();

    std::string text_;
    std::string placeholder_;
    // Never null after construction or setFont.
    FontPtr font_;
    Color textColor_ = Color::blackColor();
    TextAlignment textAlignment_ = NSTextAlignmentLeft;
    TextBorderStyle borderStyle_ = UITextBorderStyleNone;
    bool secure_ = false;
    TextFieldViewMode clearButtonMode_ = UITextFieldViewModeNever;
    bool clearsOnBeginEditing_ = false;
    long keyboardType_ = UIKeyboardTypeDefault;
    long returnKeyType_ = UIReturnKeyDefault;
    long keyboardAppearance_ = UIKeyboardAppearanceDefault;
    long autocapitalizationType_ = UITextAutocapitalizationTypeSentences;
    long autocorrectionType_ = UITextAutocorrectionTypeDefault;
    bool enablesReturnKeyAutomatically_ = false;
    ViewPtr leftView_;
    TextFieldViewMode leftViewMode_ = UITextFieldViewModeNever;
    ViewPtr rightView_;
    TextFieldViewMode rightViewMode_ = UITextFieldViewModeNever;
    std::shared_ptr<View> inputAccessoryView_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    // Mirrors whether the field is editing, and is set only by the first-responder overrides.
    bool editing_ = false;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace ui
