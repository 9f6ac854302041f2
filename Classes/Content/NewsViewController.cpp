/*
 * Adds an inline video player to the news list. A tap on a video row's picture removes any old
 * player, checks the network and places a movie player over the picture in the table's
 * coordinates. Notification observers on the player reveal it on its first load-state change,
 * remove it when the movie ends or leaves full screen, and lock the swipe-back while it is full
 * screen. Key-value observation of the table's offset removes it when it scrolls out of sight.
 * prePlayCellIndex_ and abstract_ tie the player to its row, for the cell's play state and for
 * sharing.
 */
#include "Content/NewsViewController.h"

#include "Core/CoreDunMar.h"
#include "Foundation/BindWeak.h"
#include "Model/NewsDataSource.h"
#include "Model/NotificationVocabulary.h"
#include "Net/Reachability.h"
#include "Share/HXEmailSharing.h"
#include "Share/HXShareServiceType.h"
#include "UIKit/Application.h"
#include "UIKit/KeyValueObserving.h"
#include "Utility/NSStringWBHelper.h"
#include "Widgets/TipHandler.h"
#include "Widgets/UIScrollViewScrollsTopManage.h"

NewsViewController::~NewsViewController() {
    // The table's observer was registered with this raw pointer, so it must be removed before the
    // object goes.
    removeKVOObservers();
    removePlayer();
    removePlayerObservers();
}

void NewsViewController::viewDidLoad() {
    // Reset before the base setup runs, so a row index from views that were unloaded does not
    // survive.
    prePlayCellIndex_ = -1;
    NewsBaseViewController::viewDidLoad();
    std::weak_ptr<NewsViewController> weak = std::static_pointer_cast<NewsViewController>(sharedSelf());
    shareFlow_->setScreen(sharedSelf());
    shareFlow_->configShareMessage = [weak](const NewsShareFlow::Text& text, int type) {
        auto self = weak.lock();
        // A screen that is gone yields a null message.
        return self ? self->configShareMessage(text, type) : nullptr;
    };
    shareFlow_->emailButtonAction = ns::bindWeak(weak, &NewsViewController::emailButtonAction);
    // The root observer is kept across view unloads, so a second viewDidLoad does not register it
    // again.
    if (rootObserver_) return;
    rootObserver_ = ns::NotificationCenter::defaultCenter().observe(
        WindowRootViewControllerDidChangeNotification, nullptr,
        ns::bindWeak(weak, &NewsViewController::handleRootViewControllerChanged));
}

void NewsViewController::viewDidUnload() {
    removeKVOObservers();
    removePlayer();
    NewsBaseViewController::viewDidUnload();
}

HXShareMessagePtr NewsViewController::configShareMessage(const std::optional<std::string>& copyText,
                                                         int serviceType) const {
    auto message = HXShareMessage::message();
    // Without a playing row's item the message is returned empty but not null.
    if (!abstract_) return message;
    message->setTitle(abstract_->title());
    message->setSummary(abstract_->content());
    std::optional<std::string> link = abstract_->link();
    // Only the microblog service gets the extra "from" query added by the helper; other services
    // get the link unchanged.
    if (link && serviceType == HXShareServiceTypeWB) {
        ns::Dictionary query;
        query.set("from", ns::Value(std::string("wb2source")));
        link = NSStringWBHelper::stringByAddingQueryDictionary(*link, query);
    }
    message->setLinkUrl(link);
    if (copyText) message->setArticleCopyText(copyText);
    return message;
}

void NewsViewController::emailButtonAction() {
    auto mail = HXEmailSharing::sharedHXEmailSharing();
    // With no item, the subject and link are empty and the mail still opens.
    const std::string title = abstract_ ? abstract_->title().value_or("") : "";
    mail->setSubject(title);
    mail->setBody(HXEmailSharing::shareBody(title, abstract_ ? abstract_->link().value_or("") : ""));
    mail->setIsHtml(true);
    mail->setParentController(std::static_pointer_cast<ui::ViewController>(shared_from_this()));
    mail->sendEMail();
}

void NewsViewController::initDataSource() {
    auto source = std::make_shared<NewsDataSource>();
    source->initWithHeader();
    setDataSource(source);
}

void NewsViewController::initTableView() {
    NewsBaseViewController::initTableView();
    addKVOObservers();
}

void NewsViewController::addKVOObservers() {
    // The flag keeps repeated table setups to a single observer, and the call does nothing until
    // the table exists.
    if (isKVOAdded_ || !contentTableView()) return;
    isKVOAdded_ = true;
    std::weak_ptr<NewsViewController> weak = std::static_pointer_cast<NewsViewController>(sharedSelf());
    contentTableView()->addObserver(
        this, "contentOffset", ui::NSKeyValueObservingOptionNew, nullptr,
        [weak](const std::string&, const ns::Dictionary&, void*) {
            auto self = weak.lock();
            // Each offset change passes only the vertical offset to the visibility check.
            if (self && self->contentTableView())
                self->contentOffsetChanged(self->contentTableView()->contentOffset().y);
        });
}

void NewsViewController::removeKVOObservers() {
    if (!isKVOAdded_) return;
    isKVOAdded_ = false;
    // The flag is cleared even when the table is already gone, so a later initTableView can
    // observe the new table.
    if (contentTableView()) contentTableView()->removeObserver(this, "contentOffset");
}

void NewsViewController::contentOffsetChanged(double y) {
    // Only a player whose view sits in the table is checked; a player with its view elsewhere is
    // left alone.
    if (!playerController_ || playerController_->view()->superview().get() != contentTableView().get())
        return;
    // Example: with a table 500 tall and a player frame from 600 to 800, the player stays while y
    // is between 100 and 800. At y 50, 600 >= 550 removes it (below sight); at y 800 it has
    // scrolled past.
    const ui::Rect frame = playerController_->view()->frame();
    // Out of sight above or below: the player goes; partly visible it plays on.
    if (y >= frame.maxY() || frame.minY() >= y + contentTableView()->frame().size.height) removePlayer();
}

// --- Playing

void NewsViewController::clickVideoImageView(const std::shared_ptr<ui::ImageView>& imageView,
                                             const std::optional<std::string>& videoUrl,
                                             NewsCellVideo& cell) {
    // Any earlier player is removed first, so only one plays.
    removePlayer();
    auto reachability = CoreDunMar::sharedCore()->networkReachability();
    if (reachability && reachability->currentReachabilityStatus() == net::NotReachable) {
        // With no network a text tip shows and nothing plays. A missing reachability object does
        // not block playing.
        TipHandler::showTipOnlyTextWithNsstring(std::string("网络不给力，请检查"));
        return;
    }
    // An address that makes no URL plays nothing.
    auto url = ns::URL::URLWithString(videoUrl.value_or(""));
    if (!url) return;
    // The cell's tag is taken as its row in section 0, which is how playingCell later finds it.
    prePlayCellIndex_ = cell.tag();
    // The picture's bounds are converted into table coordinates, so the player, as a subview of
    // the table, scrolls with the rows.
    const ui::Rect frame = imageView->convertRectToView(imageView->bounds(), contentTableView().get());
    playVideo(*url, frame);
}

void NewsViewController::playVideo(const ns::URL& url, const ui::Rect& frame) {
    // Created only when none exists; an existing controller just gets the new address below.
    if (!playerController_) {
        playerController_ = media::MoviePlayerController::initWithContentURL(url);
        playerController_->setControlStyle(media::MPMovieControlStyleEmbedded);
        playerController_->backgroundView()->setBackgroundColor(ui::Color::clearColor());
        playerController_->view()->setBackgroundColor(ui::Color::blackColor());
    }
    // Observers filter on this controller object, so they can only be added after it exists.
    addPlayerObservers();
    playerController_->setContentURL(url);
    playerController_->view()->setFrame(frame);
    // Hidden until the load-state observer shows it.
    playerController_->view()->setHidden(true);
    contentTableView()->addSubview(playerController_->view());
    playerController_->play();
    // Runs after the index is set, so the row at prePlayCellIndex_ switches to playing and
    // supplies abstract_ for sharing.
    videoCellStartPlay();
}

void NewsViewController::removePlayer() {
    // A player whose view has no superview counts as already removed, and its controller is kept.
    if (!playerController_ || !playerController_->view()->superview()) return;
    // Read before setFullscreen(false) changes it.
    const bool wasFullscreen = playerController_->isFullscreen();
    playerController_->setFullscreen(false);
    playerController_->stop();
    playerController_->view()->removeFromSuperview();
    removePlayerObservers();
    // The player's own notice of leaving full screen comes later and finds no observer: a player removed in
    // full screen (its movie ended, the list refreshed) gives the swipe-back back here.
    if (wasFullscreen) setIsPanValid(true);
    videoCellStopPlay();
    // Cleared only after videoCellStopPlay, because that call finds the cell through this index.
    prePlayCellIndex_ = -1;
    playerController_ = nullptr;
}

void NewsViewController::stopVideoPlay() {
    if (playerController_) removePlayer();
}

void NewsViewController::handleForPushView() {
    if (!playerController_) return;
    removePlayer();
    ui::Application::sharedApplication().setStatusBarHidden(false);
}

void NewsViewController::handleRootViewControllerChanged() {
    removePlayer();
    ui::Application::sharedApplication().setStatusBarHidden(false);
}

void NewsViewController::addPlayerObservers() {
    // Each removal clears the list, so a non-empty list means the current player is already
    // observed.
    if (!playerObservers_.empty()) return;
    std::weak_ptr<NewsViewController> weak = std::static_pointer_cast<NewsViewController>(sharedSelf());
    auto& center = ns::NotificationCenter::defaultCenter();
    // Observations match this player object only, so notices from other players are ignored.
    const void* player = playerController_.get();
    // Each handler captures the screen weakly and runs only while the screen lives.
    auto observe = [&](const char* name, std::function<void(NewsViewController&)> handle) {
        playerObservers_.push_back(
            center.observe(name, player, [weak, handle = std::move(handle)](const ns::Notification&) {
                if (auto self = weak.lock()) handle(*self);
            }));
    };
    observe(media::MPMoviePlayerPlaybackDidFinishNotification,
            [](NewsViewController& self) { self.removePlayer(); });
    // Full screen blocks the swipe-back.
    observe(media::MPMoviePlayerWillEnterFullscreenNotification,
            [](NewsViewController& self) { self.setIsPanValid(false); });
    // Leaving full screen also ends the inline play, then gives the swipe-back back.
    observe(media::MPMoviePlayerDidExitFullscreenNotification, [](NewsViewController& self) {
        self.removePlayer();
        self.setIsPanValid(true);
    });
    observe(media::MPMoviePlayerLoadStateDidChangeNotification, [](NewsViewController& self) {
        // Any load-state change reveals the view that playVideo hid.
        if (self.playerController_) self.playerController_->view()->setHidden(false);
    });
}

void NewsViewController::removePlayerObservers() {
    // Emptying the vector is what lets addPlayerObservers register again for the next player.
    playerObservers_.clear();
}

std::shared_ptr<NewsCellVideo> NewsViewController::playingCell() const {
    if (prePlayCellIndex_ < 0 || !dataSource() || !contentTableView()) return nullptr;
    // The index is checked against both the data and the table rows. For example, index 5 with 5
    // rows returns null, so a shorter reloaded list gives no cell.
    if (prePlayCellIndex_ >= static_cast<long>(dataSource()->cellDataArray().size()) ||
        prePlayCellIndex_ >= contentTableView()->numberOfRowsInSection(0))
        return nullptr;
    // A cell that is not a video cell yields null.
    return std::dynamic_pointer_cast<NewsCellVideo>(
        contentTableView()->cellForRowAtIndexPath({0, prePlayCellIndex_}));
}

void NewsViewController::videoCellStartPlay() {
    if (auto cell = playingCell()) {
        // The playing row's item becomes what sharing and the e-mail use.
        abstract_ = cell->abstract();
        cell->startPlay();
    }
}

void NewsViewController::videoCellStopPlay() {
    if (auto cell = playingCell()) cell->stopPlay();
}

// --- What removes the player

void NewsViewController::startRefresh() {
    NewsBaseViewController::startRefresh();
    removePlayer();
}

void NewsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                          const ui::IndexPath& indexPath) {
    NewsBaseViewController::tableViewDidSelectRowAtIndexPath(tableView, indexPath);
    removePlayer();
}

void NewsViewController::reloadTableView() {
    NewsBaseViewController::reloadTableView();
    // Only reloads of the first page (currentPage below 2) drop the player; loading later pages
    // leaves it playing.
    if (currentPage() < 2) {
        // Cleared first, so removePlayer finds no row to stop in the reloaded rows.
        prePlayCellIndex_ = -1;
        removePlayer();
    }
}

void NewsViewController::viewDidDisappear(bool animated) {
    NewsBaseViewController::viewDidDisappear(animated);
    // A full-screen player keeps playing while the list is hidden.
    if (playerController_ && playerController_->isFullscreen()) return;
    removePlayer();
}
