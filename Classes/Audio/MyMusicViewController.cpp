/*
 * Shows the songs kept on the phone in a table and hands them to the music page. viewDidLoad
 * subscribes to kGetAllMusicAbstractsFromDB, builds the table with this controller as delegate and
 * a MyMusicDataSource as data source, and lays the cover over it. Only then does it ask the news
 * manager for the list. receviedData fills the data source and reloads the table, or shows the
 * cover. Taps turn the whole list into tracks for PlayerSuperViewController, and swipe-deletes
 * update the store, the data source and the table in that order.
 */
#include "Audio/MyMusicViewController.h"

#include "Audio/MusicManager.h"
#include "Audio/PlayerSuperViewController.h"
#include "Content/HXTableView.h"
#include "Content/NewsBaseCell.h"
#include "Core/CoreDunMar.h"
#include "Foundation/BindWeak.h"
#include "Model/AbstractSelectAction.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Model/Track.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/NavigationItem.h"

MyMusicViewController::MyMusicViewController() {
    // The rows are the channel lists' music rows, which this screen may be the first to show.
    NewsBaseCell::registerCellClasses();
}

// Clears the table's delegate and data source so the table makes no more calls into this
// controller or its data source once the controller goes.
MyMusicViewController::~MyMusicViewController() {
    if (contentTableView_) {
        contentTableView_->setDelegate({});
        contentTableView_->setDataSource({});
    }
}

void MyMusicViewController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    HXSetNavigationTitle("我的音乐", *this);
    auto self = sharedAs<MyMusicViewController>();
    std::weak_ptr<MyMusicViewController> weak = self;
    // Subscribed before the request at the end of this method, so a reply posted at once is still
    // heard; the weak binding drops replies that arrive after the screen is gone.
    observations_.push_back(ns::NotificationCenter::defaultCenter().observe(
        kGetAllMusicAbstractsFromDB, nullptr, ns::bindWeak(weak, &MyMusicViewController::receviedData)));

    dataSource_ = std::make_shared<MyMusicDataSource>();
    dataSource_->setViewController(self);
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemHelpers::backBarButtonItemWithTarget(
        {self, "backToPre", &MyMusicViewController::backToPre}));

    const double navH = navigationBarHeight();
    const ui::Rect area = view()->bounds();
    // The table starts under the navigation bar and fills the rest of the view: a 320 × 568 view
    // with a 64-point bar gives {0, 64, 320, 504}.
    contentTableView_ = std::make_shared<HXTableView>(
        ui::Rect{0, navH, area.size.width, area.size.height - navH}, ui::UITableViewStylePlain);
    contentTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    contentTableView_->setDataSource(dataSource_);
    contentTableView_->setSeparatorStyle(ui::UITableViewCellSeparatorStyleNone);
    contentTableView_->setBackgroundColor(ui::Color::clearColor());
    view()->addSubview(contentTableView_);
    dataSource_->setTableView(contentTableView_);

    // Hidden until the list proves empty.
    coverView_ = std::make_shared<HXActivityIndicatorCoverView>(area);
    coverView_->setAutoresizingMask(ui::UIViewAutoresizingFlexibleWidth |
                                    ui::UIViewAutoresizingFlexibleHeight);
    coverView_->textLabel()->setText(kMyMusicEmptyText);
    // Added after the table, so it lies above it.
    view()->addSubview(coverView_);

    // Without a news manager nothing is asked for.
    if (auto news = newsManagerOf(*CoreDunMar::sharedCore())) news->getMusicAbstractsFromDB();
}

void MyMusicViewController::receviedData(const ns::Notification& notification) {
    const auto songs = notification.object.objectAs<DataSource::AbstractList>();
    // A null list and an empty one both show the cover and leave the data source as it was.
    if (!songs || songs->empty()) {
        showEmptyCover();
        return;
    }
    std::weak_ptr<MyMusicViewController> weak = sharedAs<MyMusicViewController>();
    // The reload waits for the data source to take the new list; the weak capture skips it when
    // the screen has gone meanwhile.
    dataSource_->updateDataArray(*songs, [weak] {
        if (auto screen = weak.lock()) screen->contentTableView_->reloadData();
    });
}

void MyMusicViewController::showEmptyCover() {
    coverView_->stopAnimationWithRetryAction(nullptr, {});
}

void MyMusicViewController::backToPre() {
    UIViewControllerPushPop::popViewControllerAnimated(*this, true);
}

void MyMusicViewController::appendTable() {
    ui::Size size = contentTableView_->contentSize();
    // For example a content height of 400 becomes 450.
    size.height += 50;
    contentTableView_->setContentSize(size);
}

TrackPtr MyMusicViewController::trackForSong(const AbstractPtr& song) {
    // A null song still yields a track, an empty one, so the track list keeps one entry per row
    // and the index passed to the player stays the tapped row.
    if (!song) return std::make_shared<Track>();
    // The play URL then serves as the key of the downloaded file; the track takes the file as its
    // audio only when a path is known and the file is there.
    TrackPtr track = AbstractSelectAction::songTrack(*song);
    // A song whose file has gone (its row stayed) streams from the net.
    if (const auto path = MusicManager::musicPathForKey(track->playURL());
        path && MusicManager::isMusicFileExist(track->playURL()))
        track->setAudioFileURL(ns::URL::fileURLWithPath(*path));
    return track;
}

void MyMusicViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& /*tableView*/,
                                                             const ui::IndexPath& indexPath) {
    const auto& songs = dataSource_->abstractArray();
    // A row outside the current list does nothing.
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(songs.size())) return;
    auto page = std::make_shared<PlayerSuperViewController>();
    page->setDisableDownLoadBtn(true);
    std::vector<TrackPtr> tracks;
    tracks.reserve(songs.size());
    // Every song becomes a track so the player can move through the whole list from the tapped
    // one.
    for (const AbstractPtr& song : songs) tracks.push_back(trackForSong(song));
    if (const AbstractPtr& tapped = songs[static_cast<std::size_t>(indexPath.row)]) {
        page->setSingerPhotoUrl(tapped->imageUrl());
        // Only a RecordAbstract carries an author; other kinds of song leave the singer name
        // empty.
        const auto* record = dynamic_cast<const RecordAbstract*>(tapped.get());
        page->setSingerName(record ? record->author() : std::nullopt);
        page->setSongtitle(tapped->title());
    }
    // Called before the push, so the shared player bar already holds the tracks and this page as
    // its delegate when the page's view loads and starts the bar.
    page->initPlayerViewController(tracks, indexPath.row);
    UIViewControllerPushPop::pushViewController(*this, page, true);
}

double MyMusicViewController::tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                               const ui::IndexPath& indexPath) {
    return dataSource_->heightForRowAtIndexPath(indexPath, tableView);
}

long MyMusicViewController::tableViewEditingStyleForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                                   const ui::IndexPath& /*indexPath*/) {
    return ui::UITableViewCellEditingStyleDelete;
}

void MyMusicViewController::tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                         long /*editingStyle*/,
                                                                         const ui::IndexPath& indexPath) {
    const auto& songs = dataSource_->abstractArray();
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(songs.size())) return;
    // Copied, not referenced: deleteAbstractAtIndex below removes it from the array that songs
    // refers to.
    const AbstractPtr song = songs[static_cast<std::size_t>(indexPath.row)];
    // The file goes with the row: a song still playing from it is stopped first.
    if (song && PlayerSuperViewController::isPlayingSong(*song)) {
        const auto& bar = PlayerSuperViewController::playerViewController();
        bar->stop();
        bar->resetPlayButton();
    }
    // The store goes first, then the data source, then the table row, so the table already finds
    // one row fewer when it asks for the count.
    if (auto news = newsManagerOf(*CoreDunMar::sharedCore())) news->deleteMusicAbstract(song);
    dataSource_->deleteAbstractAtIndex(indexPath.row);
    tableView.deleteRowsAtIndexPaths({indexPath}, ui::UITableViewRowAnimationNone);
    // Deleting the last row shows the cover.
    if (dataSource_->abstractArray().empty()) showEmptyCover();
}
