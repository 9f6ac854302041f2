#pragma once
// NewsViewController: the list screen with a focus-picture header above its rows, which plays a video in
// place under the picture of a video row. At most one inline player exists; it goes when its row scrolls out
// of sight, the list refreshes or reloads page 1, a row is opened, or the screen disappears (unless the
// player is full screen). Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Content/NewsBaseViewController.h"
#include "Content/NewsCellVideo.h"
#include "Content/NewsShareFlow.h"
#include "Foundation/URL.h"
#include "Media/MoviePlayerController.h"

class NewsViewController : public NewsBaseViewController,
                           public NewsCellVideoDelegate,
                           public HXShareBoardViewDelegate {
public:
    using NewsBaseViewController::NewsBaseViewController;
    ~NewsViewController() override;
    std::string className() const override { return "NewsViewController"; }

    const std::shared_ptr<media::MoviePlayerController>& playerController() const {
        return playerController_;
    }
    long prePlayCellIndex() const { return prePlayCellIndex_; }

    void clickVideoImageView(const std::shared_ptr<ui::ImageView>& imageView,
                             const std::optional<std::string>& videoUrl, NewsCellVideo& cell) override;
    // The player at a rectangle of the table, hidden until its first load-state change.
    void playVideo(const ns::URL& url, const ui::Rect& frame);
    void removePlayer();
    void stopVideoPlay();
    // Before another screen covers the list: the player goes and the status bar shows again.
    void handleForPushView();
    void handleRootViewControllerChanged();

    // --- Sharing the playing row's item from a share board (nothing in the list opens one): the board's
    // choice goes through the content screens' share flow.
    const std::shared_ptr<HXShareBoardView>& shareBoardView() const { return shareFlow_->shareBoardView(); }
    const std::shared_ptr<NewsShareFlow>& shareFlow() const { return shareFlow_; }
    void shareBoardViewDidCancel() override { shareFlow_->shareBoardViewDidCancel(); }
    void shareBoardViewDismiss() override { shareFlow_->shareBoardViewDismiss(); }
    void shareBoardViewDidSelectButton(const HXShareBoardItemPtr& item,
                                       const std::optional<std::string>& articleCopyText) override {
        shareFlow_->shareBoardViewDidSelectButton(item, articleCopyText);
    }
    // The e-mail of the item: its title as the subject and the HTML body with its link.
    void emailButtonAction();
    // Title, summary, link (to Sina Weibo marked as coming from it), the copied text; no picture.
    HXShareMessagePtr configShareMessage(const std::optional<std::string>& copyText, int serviceType) const;
    const AbstractPtr& abstract() const { return abstract_; }

    void viewDidLoad() override;
    // The offset observation and the player go with the views.
    void viewDidUnload() override;
    void viewDidDisappear(bool animated) override;
    void startRefresh() override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void cleanupViews(bool release) override { NewsBaseViewController::cleanupViews(release); }

protected:
    // The list's data source shows the channel's focus pictures as a carousel header.
    void initTableView() override;
    void initDataSource() override;
    void reloadTableView() override;

private:
    void addKVOObservers();
    void removeKVOObservers();
    void addPlayerObservers();
    void removePlayerObservers();
    void contentOffsetChanged(double y);
    void videoCellStartPlay();
    void videoCellStopPlay();
    std::shared_ptr<NewsCellVideo> playingCell() const;

    std::shared_ptr<media::MoviePlayerController> playerController_;
    long prePlayCellIndex_ = -1;
    AbstractPtr abstract_;
    bool isKVOAdded_ = false;
    bool viewDisappearForShare_ = false;
    std::vector<ns::NotificationObservation> playerObservers_;
    std::shared_ptr<NewsShareFlow> shareFlow_ = std::make_shared<NewsShareFlow>();
    ns::NotificationObservation rootObserver_;
};
