#pragma once
// ui::ActionSheet: a title (may be empty) over buttons stacked from the bottom of the screen, in a window at
// the alert level. Built with the initialiser, the destructive button comes first, then the others, then the
// cancel button last; buttons added later follow in the order added. Shown sheets and chosen buttons are
// recorded
// ("actionSheet", "actionSheetButton"). Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIKit/Button.h"
#include "UIKit/Label.h"
#include "UIKit/View.h"

namespace ui {

class ActionSheet;

enum ActionSheetStyle : long {
    UIActionSheetStyleAutomatic = -1,
    UIActionSheetStyleDefault = 0,
    UIActionSheetStyleBlackTranslucent = 2,
    UIActionSheetStyleBlackOpaque = 1,
};

// All optional. Held weakly. The operations that take (sheet, index) carry their phone names in full.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    // actionSheet:clickedButtonAtIndex:
    virtual void actionSheetClickedButtonAtIndex(ActionSheet& /*actionSheet*/, long /*buttonIndex*/) {}
    virtual void actionSheetCancel(ActionSheet& /*actionSheet*/) {}
    virtual void willPresentActionSheet(ActionSheet& /*actionSheet*/) {}
    virtual void didPresentActionSheet(ActionSheet& /*actionSheet*/) {}
    // actionSheet:willDismissWithButtonIndex:
    virtual void actionSheetWillDismissWithButtonIndex(ActionSheet& /*actionSheet*/, long /*buttonIndex*/) {}
    // actionSheet:didDismissWithButtonIndex:
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet& /*actionSheet*/, long /*buttonIndex*/) {}
};

class ActionSheet : public View {
public:
    ActionSheet();
    // initWithTitle:delegate:cancelButtonTitle:destructiveButtonTitle:otherButtonTitles:
    ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                std::optional<std::string> cancelButtonTitle,
                std::optional<std::string> destructiveButtonTitle,
                std::vector<std::string> otherButtonTitles = {});
    std::string className() const override { return "UIActionSheet"; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
    ActionSheetStyle actionSheetStyle() const { return style_; }
    void setActionSheetStyle(ActionSheetStyle style) { style_ = style; }

    long addButtonWithTitle(std::string title);
    long numberOfButtons() const { return static_cast<long>(buttonTitles_.size()); }
    std::string buttonTitleAtIndex(long index) const;
    long cancelButtonIndex() const { return cancelButtonIndex_; }
    void setCancelButtonIndex(long index);
    long destructiveButtonIndex() const { return destructiveButtonIndex_; }
    void setDestructiveButtonIndex(long index);
    long firstOtherButtonIndex() const;

    // Shown over the whole screen whatever the view; a second show while up does nothing.
    void showInView(const ViewPtr& view);
    void showFromToolbar(const ViewPtr& toolbar) { showInView(toolbar); }
    void showFromTabBar(const ViewPtr& tabBar) { showInView(tabBar); }
    bool isVisible() const { return visible_; }
    void dismissWithClickedButtonIndex(long buttonIndex, bool animated);
    // What a tap on a button does: clicked, then the dismissal.
    void tapButtonAtIndex(long buttonIndex);
    ButtonPtr buttonAtIndex(long index) const;

    // The sheet up now, if any.
    static std::shared_ptr<ActionSheet> visibleSheet();

    void layoutSubviews() override;

private:
    void build();

    std::string title_;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    std::vector<std::string> buttonTitles_;
    long cancelButtonIndex_ = -1;
    long destructiveButtonIndex_ = -1;
    ActionSheetStyle style_ = UIActionSheetStyleAutomatic;
    bool visible_ = false;
    LabelPtr titleLabel_;
    std::vector<ButtonPtr> buttons_;
};

using ActionSheetPtr = std::shared_ptr<ActionSheet>;

}  // namespace ui
