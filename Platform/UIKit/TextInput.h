#pragma once
// What the text inputs (text field, text view) share: UTF-16 ranges, the keyboard's kinds and keys, and the
// face they show the keyboard stand-in so that typing reaches them.

#include <memory>
#include <string>

namespace ui {

class View;

// A range of UTF-16 units, as the phone's strings count.
struct Range {
    unsigned long location = 0;
    unsigned long length = 0;
    friend bool operator==(const Range&, const Range&) = default;
};
inline Range RangeMake(unsigned long location, unsigned long length) {
    return Range{location, length};
}

enum KeyboardType : long {
    UIKeyboardTypeDefault = 0,
    UIKeyboardTypeASCIICapable = 1,
    UIKeyboardTypeNumbersAndPunctuation = 2,
    UIKeyboardTypeURL = 3,
    UIKeyboardTypeNumberPad = 4,
    UIKeyboardTypePhonePad = 5,
    UIKeyboardTypeNamePhonePad = 6,
    UIKeyboardTypeEmailAddress = 7,
    UIKeyboardTypeDecimalPad = 8,
    UIKeyboardTypeTwitter = 9,
    UIKeyboardTypeWebSearch = 10,
};

enum ReturnKeyType : long {
    UIReturnKeyDefault = 0,
    UIReturnKeyGo = 1,
    UIReturnKeyGoogle = 2,
    UIReturnKeyJoin = 3,
    UIReturnKeyNext = 4,
    UIReturnKeyRoute = 5,
    UIReturnKeySearch = 6,
    UIReturnKeySend = 7,
    UIReturnKeyYahoo = 8,
    UIReturnKeyDone = 9,
    UIReturnKeyEmergencyCall = 10,
};

enum KeyboardAppearance : long {
    UIKeyboardAppearanceDefault = 0,
    UIKeyboardAppearanceDark = 1,
    UIKeyboardAppearanceLight = 2,
};

enum TextAutocapitalizationType : long {
    UITextAutocapitalizationTypeNone = 0,
    UITextAutocapitalizationTypeWords = 1,
    UITextAutocapitalizationTypeSentences = 2,
    UITextAutocapitalizationTypeAllCharacters = 3,
};

enum TextAutocorrectionType : long {
    UITextAutocorrectionTypeDefault = 0,
    UITextAutocorrectionTypeNo = 1,
    UITextAutocorrectionTypeYes = 2,
};

// What the keyboard types into. The return key arrives as insertText("\n").
class KeyInput {
public:
    virtual ~KeyInput() = default;
    virtual bool hasText() const = 0;
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    virtual long keyboardType() const = 0;
    // Shown on top of the keyboard while this input is first responder.
    virtual std::shared_ptr<View> inputAccessoryView() const = 0;
};

// The number pads have no return key.
inline bool keyboardHasReturnKey(long keyboardType) {
    return keyboardType != UIKeyboardTypeNumberPad && keyboardType != UIKeyboardTypePhonePad &&
           keyboardType != UIKeyboardTypeDecimalPad;
}

}  // namespace ui
