#pragma once
// ui::AlertView: a title (may be none), a message and buttons. show() puts it in a window at the alert level,
// one alert at a time in the order shown. Indices: the cancel button is 0 and the others follow from 1 (from
// 0 when there is no cancel title). A tap on a button tells the delegate clicked, will-dismiss, did-dismiss,
// and closes it. Shown alerts and tapped buttons are recorded ("alert", "alertButton"). Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIKit/Button.h"
#include "UIKit/Label.h"
#include "UIKit/View.h"

namespace ui {

class AlertView;

enum AlertViewStyle : long {
    UIAlertViewStyleDefault = 0,
    UIAlertViewStyleSecureTextInput = 1,
    UIAlertViewStylePlainTextInput = 2,
    UIAlertViewStyleLoginAndPasswordInput = 3,
};

// All optional. Held weakly. The three operations that take (alert, index) carry their phone names in full.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    // alertView:clickedButtonAtIndex:
    virtual void alertViewClickedButtonAtIndex(AlertView& /*alertView*/, long /*buttonIndex*/) {}
    virtual void alertViewCancel(AlertView& /*alertView*/) {}
    virtual void willPresentAlertView(AlertView& /*alertView*/) {}
    virtual void didPresentAlertView(AlertView& /*alertView*/) {}
    // alertView:willDismissWithButtonIndex:
    virtual void alertViewWillDismissWithButtonIndex(AlertView& /*alertView*/, long /*buttonIndex*/) {}
    // alertView:didDismissWithButtonIndex:
    virtual void alertViewDidDismissWithButtonIndex(AlertView& /*alertView*/, long /*buttonIndex*/) {}
};

class AlertView : public View {
public:
    AlertView();
    // initWithTitle:message:delegate:cancelButtonTitle:otherButtonTitles:
    AlertView(std::optional<std::string> title, std::optional<std::string> message,
              std::weak_ptr<AlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
              std::vector<std::string> otherButtonTitles = {});
    std::string className() const override { return "UIAlertView"; }

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message);
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle style) { style_ = style; }

    // Answers the new button's index.
    long addButtonWithTitle(std::string title);
    long numberOfButtons() const { return static_cast<long>(buttonTitles_.size()); }
    // Empty for an index out of range.
    std::string buttonTitleAtIndex(long index) const;
    // -1 without a cancel button.
    long cancelButtonIndex() const { return cancelButtonIndex_; }
    void setCancelButtonIndex(long index);
    // -1 when there is no other button.
    long firstOtherButtonIndex() const;

    // Queued behind an alert already up; a second show of the same alert does nothing.
    void show();
    bool isVisible() const { return visible_; }
    // will-dismiss, close, did-dismiss (no clicked).
    void dismissWithClickedButtonIndex(long buttonIndex, bool animated);
    // What a tap on a button does: clicked, then the dismissal.
    void tapButtonAtIndex(long buttonIndex);
    // The button view for an index, while shown.
    ButtonPtr buttonAtIndex(long index) const;

    // The alert up now, if any.
    static std::shared_ptr<AlertView> visibleAlert();

    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;

    // Internal: the presenter's side.
    void presentInWindow(const std::shared_ptr<Window>& window);

private:
    void rebuild();

    std::optional<std::string> title_;
    std::optional<std::string> message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::vector<std::string> buttonTitles_;
    long cancelButtonIndex_ = -1;
    AlertViewStyle style_ = UIAlertViewStyleDefault;
    bool visible_ = false;
    bool queued_ = false;
    LabelPtr titleLabel_;
    LabelPtr messageLabel_;
    std::vector<ButtonPtr> buttons_;
};

using AlertViewPtr = std::shared_ptr<AlertView>;

}  // namespace ui
