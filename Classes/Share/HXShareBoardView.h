#pragma once
// HXShareBoardView: the bottom sheet from which the user picks where to share an item. One button per share
// service given, then the extra buttons (save to album for board type 1 only, then e-mail), four to a row,
// and a cancel button at the bottom, over a dimming mask. Made hidden below the screen and already in the
// view tree of the main window's root controller (or of a parent view, for the landscape video layout);
// `show` slides it up. However it closes, it slides away and removes itself and its mask. Used for one
// showing only. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NotificationCenter.h"
#include "Foundation/Object.h"
#include "Share/HXShareBoardButtonInfo.h"
#include "Share/HXShareBoardItem.h"
#include "Share/HXShareService.h"
#include "UIKit/View.h"

class HXBlurView;

class HXShareBoardViewDelegate {
public:
    virtual ~HXShareBoardViewDelegate() = default;
    // The user cancelled (the cancel button, a touch on the board beside the buttons, or a tap on the mask).
    virtual void shareBoardViewDidCancel() = 0;
    // The chosen button, at once, while the board slides away; with the selected passage, or none.
    virtual void shareBoardViewDidSelectButton(const HXShareBoardItemPtr& item,
                                               const std::optional<std::string>& articleCopyText) = 0;
    // The board has left the screen and removed itself.
    virtual void shareBoardViewDismiss() = 0;
};

class HXShareBoardView : public ui::View, public HXShareBoardItemDelegate {
public:
    // Each entry is a share service (its board information is shown) or a share service information.
    using ShareItems = std::vector<std::shared_ptr<ns::Object>>;

    static constexpr int kColumns = 4;
    static constexpr double kItemWidth = 60;
    static constexpr double kItemHeight = 62;
    static constexpr double kColumnStep = 72;
    static constexpr double kRowStep = 82;
    static constexpr double kCancelHeight = 50;
    static constexpr double kAnimationDuration = 0.5;

    // The board for these entries (the extra buttons are appended to the list), placed off screen in the root
    // controller's view, or in the parent view when one is given. Board type 1 adds save to album.
    static std::shared_ptr<HXShareBoardView> initShareBoardViewWithShareServices(
        ShareItems shareServices, const ui::ViewPtr& parentView, int shareBoardViewType);
    static std::shared_ptr<HXShareBoardView> initShareBoardViewWithShareServices(
        const std::vector<HXShareServicePtr>& shareServices, const ui::ViewPtr& parentView,
        int shareBoardViewType);
    HXShareBoardView();
    ~HXShareBoardView() override;
    std::string className() const override { return "HXShareBoardView"; }

    void show();
    // Hides without a cancel: going to the background, or the window's root controller changing.
    void hidden();
    // Hides, then calls the completion with YES once the full-screen dimming is gone (at once).
    void hidden(const std::function<void(bool)>& completion);
    void cancelAction();
    void tapGersturesHiddenView();
    void shareBoardItemDidSelected(const HXShareBoardItemPtr& item) override;
    bool canBecomeFirstResponder() const override { return true; }
    // A touch ending on the board outside its buttons cancels, once however many fingers end there.
    void touchesEnded(const ui::TouchSet& touches, ui::Event* event) override;

    std::shared_ptr<HXShareBoardViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HXShareBoardViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::optional<std::string>& articleCopyText() const { return articleCopyText_; }
    void setArticleCopyText(std::optional<std::string> text) { articleCopyText_ = std::move(text); }
    const ShareItems& shareItemServices() const { return shareItemServices_; }
    const ui::ViewPtr& maskView() const { return maskView_; }
    bool isVideo() const { return isVideo_; }

private:
    void setUpMaskView();
    void setUpShareBoardItemViews();
    void addDownloadButton();
    void addEmailButton();
    void setUpCancelButton();
    void observeNotifications();
    void shareViewShowAnimation();
    void shareViewHiddenAnimation();
    void handleRootViewControllerChanged();
    std::shared_ptr<HXShareBoardView> self();
    // The main screen's size, sides exchanged for the landscape video layout.
    ui::Size layoutSize() const;
    int columns() const;
    double shownY() const;
    double hiddenY() const;

    std::optional<std::string> articleCopyText_;
    std::weak_ptr<HXShareBoardViewDelegate> delegate_;
    ShareItems shareItemServices_;
    ui::ViewPtr maskView_;
    bool isVideo_ = false;
    bool cancelledByTouch_ = false;
    std::shared_ptr<HXBlurView> blurView_;
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};

using HXShareBoardViewPtr = std::shared_ptr<HXShareBoardView>;
