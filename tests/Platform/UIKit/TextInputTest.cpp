/*
 * Tests how text fields and text views turn first-responder changes into delegate callbacks and
 * keyboard notifications, and how typed characters, return, clear and delete are passed to
 * delegates. Each test starts with a key window holding two fields. Each field has a FieldDelegate
 * that writes into the shared Log. The fixture also observes the four keyboard notifications, so
 * their shortened names land in the same Log in delivery order, and lastInfo keeps the most recent
 * userInfo. Tests step the clock with advance so the keyboard animation can finish, then compare
 * the whole log against an expected sequence.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Render/StringDrawing.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/Keyboard.h"
#include "UIKit/TextField.h"
#include "UIKit/TextView.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/ViewDump.h"
#include "UIKit/Window.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;
using ns::testing::advance;

// Formats a range as "location,length", so Range{3,1} becomes "3,1" inside the logged change
// entries.
std::string rangeText(Range r) {
    return std::to_string(r.location) + "," + std::to_string(r.length);
}

// Records every field callback as "<name>.<event>". The public members below set what the
// should-callbacks answer, so a test can flip them between steps.
class FieldDelegate : public TextFieldDelegate {
public:
    FieldDelegate(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
    void textFieldDidBeginEditing(TextField&) override { log_->push_back(name_ + ".didBegin"); }
    void textFieldDidEndEditing(TextField&) override { log_->push_back(name_ + ".didEnd"); }
    // Only a replacement exactly equal to refuse is rejected. A test sets refuse to "b" to drop
    // that one insertion and keep the rest.
    bool textField(TextField&, Range range, const std::string& replacement) override {
        log_->push_back(name_ + ".change(" + rangeText(range) + ",\"" + replacement + "\")");
        return replacement != refuse;
    }
    bool textFieldShouldClear(TextField&) override {
        log_->push_back(name_ + ".shouldClear");
        return allowClear;
    }
    bool textFieldShouldReturn(TextField&) override {
        log_->push_back(name_ + ".shouldReturn");
        return allowReturn;
    }
    std::string refuse = "\x01";
    bool allowClear = true;
    bool allowReturn = true;

private:
    std::string name_;
    // Not owned. It points at the fixture's log, which is declared before the delegates and so
    // outlives them.
    Log* log_;
};

class TextInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = Window::create(Rect(0, 0, 320, 568));
        window->makeKeyAndVisible();
        first = std::make_shared<TextField>(Rect(10, 100, 200, 30));
        second = std::make_shared<TextField>(Rect(10, 140, 200, 30));
        window->addSubview(first);
        window->addSubview(second);
        firstDelegate = std::make_shared<FieldDelegate>("first", &log);
        secondDelegate = std::make_shared<FieldDelegate>("second", &log);
        first->setDelegate(firstDelegate);
        second->setDelegate(secondDelegate);
        // The center is shared across tests and these lambdas capture this, which is why TearDown
        // must remove every token.
        for (const char* name : {UIKeyboardWillShowNotification, UIKeyboardDidShowNotification,
                                 UIKeyboardWillHideNotification, UIKeyboardDidHideNotification}) {
            tokens.push_back(ns::NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, nullptr, [this](const ns::Notification& n) {
                    // Strips the "UIKeyboard" prefix, so UIKeyboardWillShowNotification is logged
                    // as "WillShowNotification".
                    log.push_back(n.name.substr(std::string("UIKeyboard").size()));
                    lastInfo = n.userInfo;
                }));
        }
    }
    void TearDown() override {
        for (auto token : tokens) ns::NotificationCenter::defaultCenter().removeObserver(token);
    }

    Log log;
    ns::Dictionary lastInfo;
    std::vector<ns::NotificationCenter::ObserverToken> tokens;
    WindowPtr window;
    TextFieldPtr first, second;
    std::shared_ptr<FieldDelegate> firstDelegate, secondDelegate;
};

TEST_F(TextInputTest, KeyboardNoticesFollowTheFirstResponder) {
    ASSERT_TRUE(first->becomeFirstResponder());
    EXPECT_EQ(log, (Log{"first.didBegin", "WillShowNotification"}));
    // On a 568-high screen a 216-high keyboard ends at y = 568 - 216 = 352 and begins just below
    // the screen at y = 568.
    EXPECT_EQ(lastInfo[UIKeyboardFrameEndUserInfoKey].rectValue(), Rect(0, 352, 320, 216));
    EXPECT_EQ(lastInfo[UIKeyboardFrameBeginUserInfoKey].rectValue(), Rect(0, 568, 320, 216));
    EXPECT_EQ(lastInfo[UIKeyboardAnimationDurationUserInfoKey].doubleValue(), 0.25);
    EXPECT_TRUE(lastInfo[UIKeyboardAnimationCurveUserInfoKey].isNumber());
    // At 0.24 seconds the 0.25-second animation has not finished, so DidShow is still absent; the
    // further 0.01 seconds completes it.
    advance(0.24);
    EXPECT_EQ(log.size(), 2u);
    advance(0.01);
    EXPECT_EQ(log.back(), "DidShowNotification");

    // Moving to the next field: the old one ends, the new one begins, and the keyboard shows again without
    // hiding.
    log.clear();
    ASSERT_TRUE(second->becomeFirstResponder());
    advance(0.25);
    EXPECT_EQ(log, (Log{"first.didEnd", "second.didBegin", "WillShowNotification", "DidShowNotification"}));
    // The begin frame is the already-shown position (y 352), so switching fields re-announces the
    // keyboard without sliding it in from off-screen.
    EXPECT_EQ(lastInfo[UIKeyboardFrameBeginUserInfoKey].rectValue(), Rect(0, 352, 320, 216));

    log.clear();
    ASSERT_TRUE(second->resignFirstResponder());
    advance(0.25);
    EXPECT_EQ(log, (Log{"second.didEnd", "WillHideNotification", "DidHideNotification"}));
    // Hiding reverses the show: the end frame returns to y 568, just below the screen.
    EXPECT_EQ(lastInfo[UIKeyboardFrameEndUserInfoKey].rectValue(), Rect(0, 568, 320, 216));
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(TextInputTest, AResetApplicationStartsWithoutTheOldKeyboard) {
    ASSERT_TRUE(first->becomeFirstResponder());
    ASSERT_TRUE(Keyboard::shared().isVisible());
    // After resetUIKit the shared keyboard must be hidden and detached from any window, so
    // leftover state cannot leak into the next test.
    testing::resetUIKit();
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(Keyboard::shared().window(), nullptr);
}

TEST_F(TextInputTest, AccessoryViewRaisesTheKeyboardAndAFieldOutsideAWindowStillShowsIt) {
    auto accessory = View::create(Rect(0, 0, 100, 44));
    auto loose = std::make_shared<TextField>(Rect(0, 0, 100, 30));
    loose->setInputAccessoryView(accessory);
    ASSERT_TRUE(loose->becomeFirstResponder())
        << "a screen's viewDidLoad may do this before the view is shown";
    // The accessory's 44 points stack on the 216-point keyboard: 216 + 44 = 260, and the top is at
    // 568 - 260 = 308.
    EXPECT_EQ(lastInfo[UIKeyboardFrameEndUserInfoKey].rectValue(), Rect(0, 308, 320, 260));
    EXPECT_EQ(accessory->frame(), Rect(0, 0, 320, 44)) << "an accessory spans the screen";
    ASSERT_NE(Keyboard::shared().window(), nullptr);
    EXPECT_EQ(accessory->window(), Keyboard::shared().window());
    loose->resignFirstResponder();
    // Resigning detaches the accessory from the keyboard's window.
    EXPECT_EQ(accessory->superview(), nullptr);
}

TEST_F(TextInputTest, TypingAsksAboutEachInsertionInUTF16Ranges) {
    int changed = 0;
    first->addTarget(
        std::weak_ptr<const void>(), "changed", [&](Control&, Event*) { ++changed; },
        UIControlEventEditingChanged);
    testing::tap(first);
    ASSERT_TRUE(first->isFirstResponder()) << "a tap on the field starts editing";
    log.clear();
    firstDelegate->refuse = "b";
    // The second character is a four-byte UTF-8 sequence outside the Basic Multilingual Plane, so
    // it takes two UTF-16 units.
    testing::typeText(
        "a\xF0\x9F\x98\x80"
        "bc");
    EXPECT_EQ(first->text(),
              "a\xF0\x9F\x98\x80"
              "c");
    // Locations count UTF-16 units: "a" goes in at 0, the wide character at 1, and "b" at 1 + 2 =
    // 3. Because "b" is refused, "c" is also offered at 3.
    EXPECT_EQ(log, (Log{"first.change(0,0,\"a\")", "first.change(1,0,\"\xF0\x9F\x98\x80\")",
                        "first.change(3,0,\"b\")", "first.change(3,0,\"c\")"}));
    // Only the three accepted insertions fire EditingChanged; the refused "b" does not.
    EXPECT_EQ(changed, 3);

    log.clear();
    testing::deleteBackward();
    testing::deleteBackward();
    EXPECT_EQ(first->text(), "a");
    // The first delete removes "c" at (3,1). The second removes the whole two-unit character at
    // (1,2), so the pair is never split.
    EXPECT_EQ(log, (Log{"first.change(3,1,\"\")", "first.change(1,2,\"\")"}));

    // Typing goes nowhere once the field has resigned.
    first->resignFirstResponder();
    testing::typeText("z");
    EXPECT_EQ(first->text(), "a");
}

TEST_F(TextInputTest, ReturnAsksThenSendsEndOnExitThenResignsUnlessFocusMoved) {
    first->addTarget(
        std::weak_ptr<const void>(), "next",
        [&](Control&, Event*) {
            log.push_back("first.endOnExit");
            second->becomeFirstResponder();
        },
        UIControlEventEditingDidEndOnExit);
    first->becomeFirstResponder();
    log.clear();
    testing::pressReturn();
    // The EditingDidEndOnExit target moves focus to second before the field would resign, so the
    // field does not resign second afterwards. WillShow appears without DidShow because the clock
    // is not advanced.
    EXPECT_EQ(log, (Log{"first.shouldReturn", "first.endOnExit", "first.didEnd", "second.didBegin",
                        "WillShowNotification"}));
    EXPECT_TRUE(second->isFirstResponder()) << "the move to the next field stands";

    log.clear();
    testing::pressReturn();
    // With no target moving focus, return resigns the field and starts the hide. Without a clock
    // step, DidHide has not yet been posted.
    EXPECT_EQ(log, (Log{"second.shouldReturn", "second.didEnd", "WillHideNotification"}));

    // A delegate answering NO keeps the field editing; a number pad has no return key at all.
    first->becomeFirstResponder();
    firstDelegate->allowReturn = false;
    log.clear();
    testing::pressReturn();
    EXPECT_EQ(log, (Log{"first.shouldReturn"}));
    // With the number pad, neither the return key nor a typed newline reaches the delegate or ends
    // editing.
    first->setKeyboardType(UIKeyboardTypeNumberPad);
    log.clear();
    testing::pressReturn();
    testing::typeText("\n");
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(first->isFirstResponder());
}

TEST_F(TextInputTest, ClearButtonWhileEditing) {
    first->setClearButtonMode(UITextFieldViewModeWhileEditing);
    first->setText("abc");
    // The WhileEditing mode hides the button until editing starts.
    EXPECT_FALSE(first->isClearButtonShown()) << "not while the field is not editing";
    first->becomeFirstResponder();
    ASSERT_TRUE(first->isClearButtonShown());
    firstDelegate->allowClear = false;
    log.clear();
    testing::tapClearButton();
    EXPECT_EQ(log, (Log{"first.shouldClear"}));
    // When shouldClear answers false, the text is kept and the field keeps editing.
    EXPECT_EQ(first->text(), "abc");
    firstDelegate->allowClear = true;
    testing::tapClearButton();
    EXPECT_EQ(first->text(), "");
    // After the text is cleared the button hides even though the field is still editing, so it is
    // shown only while the field has text.
    EXPECT_FALSE(first->isClearButtonShown());
    EXPECT_TRUE(first->isFirstResponder());
}

TEST_F(TextInputTest, SecureEntryAndPlaceholderInTheDump) {
    first->setPlaceholder("password");
    EXPECT_EQ(dumpLine(*first), "UITextField (10, 100, 200, 30) placeholder=\"password\"");
    first->setSecureTextEntry(true);
    first->setText("ab\xE4\xB8\xAD");
    // Secure entry masks each character, not each byte: "ab" plus one three-byte character gives
    // three bullets, while text() still returns the real string.
    EXPECT_EQ(dumpLine(*first), "UITextField (10, 100, 200, 30) text=\"\u2022\u2022\u2022\"");
    EXPECT_EQ(first->text(), "ab\xE4\xB8\xAD");
}

// Logs proposed changes and completed changes. It refuses only "!", so a test can check that a
// refused change produces no didChange entry.
class ViewDelegate : public TextViewDelegate {
public:
    explicit ViewDelegate(Log* log) : log_(log) {}
    bool textView(TextView&, Range range, const std::string& text) override {
        log_->push_back("change(" + rangeText(range) + ",\"" + text + "\")");
        return text != "!";
    }
    void textViewDidChange(TextView& view) override { log_->push_back("didChange:" + view.text()); }

private:
    Log* log_;
};

TEST_F(TextInputTest, TextViewContentSizeFollowsTheTextAtOnce) {
    auto view = std::make_shared<TextView>(Rect(0, 0, 200, 100));
    auto font = Font::systemFontOfSize(12);
    EXPECT_EQ(view->textContainerInset(), (EdgeInsets{8, 0, 8, 0}));
    // With empty text the height is only the top and bottom insets, 8 + 8 = 16, and the width
    // follows the frame.
    EXPECT_EQ(view->contentSize(), (Size{200, 16}));
    std::string text = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen";
    view->setText(text);
    // The text is laid out 10 points narrower than the frame (200 becomes 190, and 100 becomes 90
    // below). The left and right insets are 0, so that narrowing does not come from
    // textContainerInset.
    double height = sizeWithFont(text, font, Size{190, 0}, NSLineBreakByWordWrapping).height;
    EXPECT_GT(height, font->lineHeight());
    EXPECT_EQ(view->contentSize(), (Size{200, height + 16}));
    // Changing the frame or the font updates contentSize at once, with no layout pass needed.
    view->setFrame(Rect(0, 0, 100, 100));
    EXPECT_EQ(view->contentSize().height,
              sizeWithFont(text, font, Size{90, 0}, NSLineBreakByWordWrapping).height + 16);
    view->setFont(Font::systemFontOfSize(20));
    EXPECT_GT(view->contentSize().height, height + 16);
}

TEST_F(TextInputTest, TextViewTypingReplacesTheSelection) {
    auto view = std::make_shared<TextView>(Rect(0, 200, 200, 100));
    window->addSubview(view);
    auto delegate = std::make_shared<ViewDelegate>(&log);
    view->setDelegate(delegate);
    view->setText("hello world");
    ASSERT_TRUE(view->becomeFirstResponder());
    view->setSelectedRange(RangeMake(6, 5));
    log.clear();
    testing::typeText("W!\n");
    EXPECT_EQ(view->text(), "hello W\n");
    // "W" replaces the selected "world" at (6,5). The refused "!" produces no didChange, and the
    // newline is then offered at 7.
    EXPECT_EQ(log, (Log{"change(6,5,\"W\")", "didChange:hello W", "change(7,0,\"!\")", "change(7,0,\"\n\")",
                        "didChange:hello W\n"}));
    // After the edits the selection collapses to an insertion point just past the inserted
    // newline.
    EXPECT_EQ(view->selectedRange(), RangeMake(8, 0));
    testing::deleteBackward();
    EXPECT_EQ(view->text(), "hello W");

    // Making the view read-only ends editing, and it also stops later attempts to become first
    // responder.
    view->setEditable(false);
    EXPECT_FALSE(view->isFirstResponder()) << "a view made read-only stops editing";
    EXPECT_FALSE(view->becomeFirstResponder());
}

}  // namespace
}  // namespace ui
