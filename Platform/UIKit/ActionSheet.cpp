/*
 * Keeps a sheet's button titles and its cancel and destructive indexes, then on show builds a
 * title label and one button per title and stacks them at the bottom of a full-screen window at
 * the alert level. One process-wide slot holds the sheet that is up, and showing another sheet
 * first dismisses it with index -1. A button tap calls tapButtonAtIndex through a weak binding,
 * which reports the click to the delegate and then dismisses. Dismissal hides the window, empties
 * the slot if it still holds this sheet, and calls the delegate before and after.
 */
#include "UIKit/ActionSheet.h"

#include "Foundation/BindWeak.h"
#include "Foundation/Thread.h"
#include "UIKit/Recorder.h"
#include "UIKit/Screen.h"
#include "UIKit/TouchDispatcher.h"
#include "UIKit/Window.h"

namespace ui {

namespace {

constexpr double kSheetButtonHeight = 44;
constexpr double kSheetMargin = 8;

// current is a strong reference, so the sheet up stays alive through the slot; application lets
// sheetSlot notice a replaced application.
struct SheetSlot {
    ActionSheetPtr current;
    std::weak_ptr<const void> application;
};

// The sheet up now; a new application (tests reset UIKit) starts with none.
SheetSlot& sheetSlot() {
    static SheetSlot slot;
    // This only drops the reference: the old sheet is neither dismissed nor told.
    if (detail::applicationWasReplaced(slot.application)) slot.current.reset();
    return slot;
}

}  // namespace

ActionSheet::ActionSheet() : View(Rect()) {
    setBackgroundColor(Color(0.97, 0.97, 0.97, 1));
}

// Indexes follow the order of adding. For example, destructive "Delete", others "A" and "B", and
// cancel "Cancel" give indexes 0 to 3, with destructiveButtonIndex_ 0 and cancelButtonIndex_ 3.
ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> destructiveButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : ActionSheet() {
    title_ = std::move(title);
    delegate_ = std::move(delegate);
    if (destructiveButtonTitle)
        destructiveButtonIndex_ = addButtonWithTitle(std::move(*destructiveButtonTitle));
    for (auto& other : otherButtonTitles) addButtonWithTitle(std::move(other));
    if (cancelButtonTitle) cancelButtonIndex_ = addButtonWithTitle(std::move(*cancelButtonTitle));
}

long ActionSheet::addButtonWithTitle(std::string title) {
    buttonTitles_.push_back(std::move(title));
    return numberOfButtons() - 1;
}

std::string ActionSheet::buttonTitleAtIndex(long index) const {
    // An index out of range answers an empty string, so a tap recorded with index -1 carries an
    // empty title.
    if (index < 0 || index >= numberOfButtons()) return {};
    return buttonTitles_[static_cast<std::size_t>(index)];
}

void ActionSheet::setCancelButtonIndex(long index) {
    cancelButtonIndex_ = index >= 0 && index < numberOfButtons() ? index : -1;
}

void ActionSheet::setDestructiveButtonIndex(long index) {
    destructiveButtonIndex_ = index >= 0 && index < numberOfButtons() ? index : -1;
}

long ActionSheet::firstOtherButtonIndex() const {
    // This gives -1 when every button is the cancel or destructive one, as with a single cancel
    // button.
    for (long i = 0; i < numberOfButtons(); ++i)
        if (i != cancelButtonIndex_ && i != destructiveButtonIndex_) return i;
    return -1;
}

ButtonPtr ActionSheet::buttonAtIndex(long index) const {
    // buttons_ keeps the last built buttons after a dismissal, so visible_ gates access to them.
    if (!visible_ || index < 0 || index >= static_cast<long>(buttons_.size())) return nullptr;
    return buttons_[static_cast<std::size_t>(index)];
}

std::shared_ptr<ActionSheet> ActionSheet::visibleSheet() {
    return sheetSlot().current;
}

void ActionSheet::build() {
    // The loop iterates over a copy because removeFromSuperview changes subviews(). The rebuild on
    // every show picks up titles added since the last one.
    for (const auto& sub : std::vector<ViewPtr>(subviews())) sub->removeFromSuperview();
    titleLabel_.reset();
    buttons_.clear();
    if (!title_.empty()) {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setText(title_);
        titleLabel_->setFont(Font::systemFontOfSize(13));
        titleLabel_->setTextColor(Color::grayColor());
        titleLabel_->setNumberOfLines(0);
        titleLabel_->setTextAlignment(NSTextAlignmentCenter);
        addSubview(titleLabel_);
    }
    std::weak_ptr<ActionSheet> weak = sharedAs<ActionSheet>();
    for (long i = 0; i < numberOfButtons(); ++i) {
        auto button = Button::buttonWithType(UIButtonTypeCustom);
        button->setTitle(buttonTitleAtIndex(i), UIControlStateNormal);
        button->setTitleColor(i == destructiveButtonIndex_ ? Color::redColor() : Color(0, 122.0 / 255, 1, 1),
                              UIControlStateNormal);
        button->titleLabel()->setFont(i == cancelButtonIndex_ ? Font::boldSystemFontOfSize(20)
                                                              : Font::systemFontOfSize(20));
        button->setBackgroundColor(Color::whiteColor());
        // The sheet is bound weakly so a button never keeps it alive, and each button's index i is
        // bound into its action.
        button->addTarget(std::weak_ptr<const void>(), "actionSheetButtonTapped",
                          ns::bindWeak(weak, &ActionSheet::tapButtonAtIndex, i), UIControlEventTouchUpInside);
        buttons_.push_back(button);
        addSubview(button);
    }
}

void ActionSheet::layoutSubviews() {
    Rect screen = Screen::mainScreen().bounds();
    double width = screen.size.width - 2 * kSheetMargin;
    double y = 0;
    if (titleLabel_) {
        // A height of 0 with unlimited lines lets the title wrap to its full height. With a
        // 320-wide screen, the sheet is 304 wide and the label 288. The 24 added below is 12 above
        // the label and 12 under it.
        Size size = titleLabel_->sizeThatFits(Size{width - 2 * kSheetMargin, 0});
        titleLabel_->setFrame(Rect(kSheetMargin, 12, width - 2 * kSheetMargin, size.height));
        y = size.height + 24;
    }
    // The buttons in index order, the cancel one set apart at the bottom.
    for (long i = 0; i < static_cast<long>(buttons_.size()); ++i) {
        if (i == cancelButtonIndex_) continue;
        buttons_[std::size_t(i)]->setFrame(Rect(0, y, width, kSheetButtonHeight));
        // Rows are 0.5 apart. Three non-cancel buttons without a title end at y = 3 × 44.5 =
        // 133.5.
        y += kSheetButtonHeight + 0.5;
    }
    // The index is checked against buttons_, because the cancel index is checked only against the
    // titles and buttons_ exists only after build.
    if (cancelButtonIndex_ >= 0 && cancelButtonIndex_ < static_cast<long>(buttons_.size())) {
        y += kSheetMargin;
        buttons_[std::size_t(cancelButtonIndex_)]->setFrame(Rect(0, y, width, kSheetButtonHeight));
        y += kSheetButtonHeight;
    }
    // The height is the stacked y. Continuing the example, the cancel button takes y to 133.5 + 8
    // + 44 = 185.5; on a 480-high screen the sheet's top is 480 − 185.5 − 8 = 286.5.
    Rect f(kSheetMargin, screen.size.height - y - kSheetMargin, width, y);
    if (frame() != f) setFrame(f);
}

void ActionSheet::showInView(const ViewPtr& /*view*/) {
    NS_ASSERT_MAIN_THREAD();
    SheetSlot& slot = sheetSlot();
    if (visible_) return;
    auto self = sharedAs<ActionSheet>();
    ns::Array buttons;
    for (const auto& title : buttonTitles_) buttons.push_back(ns::Value(title));
    record("actionSheet", title_,
           ns::Dictionary{{"title", ns::Value(title_)},
                          {"buttons", ns::Value(std::move(buttons))},
                          {"cancelButtonIndex", ns::Value(cancelButtonIndex_)},
                          {"destructiveButtonIndex", ns::Value(destructiveButtonIndex_)}});
    // One sheet at a time: a new one replaces one still up.
    if (slot.current && slot.current != self) slot.current->dismissWithClickedButtonIndex(-1, false);
    // The slot and visible_ are set before the window and the delegate calls, so visibleSheet()
    // already answers this sheet during them.
    slot.current = self;
    visible_ = true;
    build();
    auto window = Window::create(Screen::mainScreen().bounds());
    window->setWindowLevel(UIWindowLevelAlert);
    window->setBackgroundColor(Color(0, 0, 0, 0.4));
    window->addSubview(self);
    // Layout runs before willPresent, so the buttons have frames when the delegate sees them.
    layoutIfNeeded();
    if (auto d = delegate()) d->willPresentActionSheet(*this);
    window->setHidden(false);
    if (auto d = delegate()) d->didPresentActionSheet(*this);
}

void ActionSheet::tapButtonAtIndex(long buttonIndex) {
    if (!visible_) return;
    // self keeps the sheet alive through the delegate call and the dismissal, which drop the
    // slot's and the window's references.
    auto self = sharedAs<ActionSheet>();
    record("actionSheetButton", buttonTitleAtIndex(buttonIndex),
           ns::Dictionary{{"index", ns::Value(buttonIndex)}});
    if (auto d = delegate()) d->actionSheetClickedButtonAtIndex(*this, buttonIndex);
    dismissWithClickedButtonIndex(buttonIndex, true);
}

void ActionSheet::dismissWithClickedButtonIndex(long buttonIndex, bool /*animated*/) {
    if (!visible_) return;
    auto self = sharedAs<ActionSheet>();
    if (auto d = delegate()) d->actionSheetWillDismissWithButtonIndex(*this, buttonIndex);
    // The window is taken before removeFromSuperview, after which this view no longer reaches it.
    auto window = this->window();
    removeFromSuperview();
    visible_ = false;
    if (window) window->setHidden(true);
    SheetSlot& slot = sheetSlot();
    // A newer sheet may already hold the slot; it is left alone.
    if (slot.current == self) slot.current.reset();
    if (auto d = delegate()) d->actionSheetDidDismissWithButtonIndex(*this, buttonIndex);
}

}  // namespace ui
