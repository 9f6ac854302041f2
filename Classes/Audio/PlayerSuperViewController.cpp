/*
 * Runs the music page around one process-wide PlayerViewController, the bar that holds the track
 * list and plays it. initPlayerViewController must come before the view loads: it hands the bar
 * the tracks and start index and makes this page the bar's delegate. viewDidLoad then lays out the
 * background, title, singer name and photo, puts the bar's view under the photo, starts the bar
 * and fills the system's now-playing information. The bar's next and previous callbacks,
 * remote-control events and the artwork download keep all of these on the current track, and
 * shareFlow_ handles sharing. The destructor releases the bar, remote control and first responder
 * only while ownsPlayer holds.
 */
#include "Audio/PlayerSuperViewController.h"

#include "Foundation/ProcessWide.h"
#include "Media/NowPlayingInfoCenter.h"
#include "Model/Track.h"
#include "Render/Font.h"
#include "Share/HXEmailSharing.h"
#include "Shell/HXNavigationBarStyles.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/Event.h"
#include "UIKit/ImageCache.h"
#include "UIKit/NavigationBar.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/Screen.h"
#include "UIKit/Window.h"
#include "Utility/UIImageCompatible.h"

namespace {

// A 4-inch phone: the main screen's current mode is 640 × 1136 pixels.
bool isFourInchScreen() {
    const ui::Size pixels = ui::Screen::mainScreen().currentMode().size;
    return pixels.width == 640 && pixels.height == 1136;
}

// A text that is an address on the net: a URL with a scheme other than "file".
std::optional<std::string> remoteAddress(const std::optional<std::string>& text) {
    // No text, an empty one, one that does not parse, one without a scheme such as a bare path,
    // and a file URL all give none.
    if (!text || text->empty()) return std::nullopt;
    auto url = ns::URL::URLWithString(*text);
    if (!url || !url->scheme() || url->isFileURL()) return std::nullopt;
    return text;
}

}  // namespace

const std::shared_ptr<PlayerViewController>& PlayerSuperViewController::playerViewController() {
    // Kept to the end of the process: its stream and timers are never torn down by exit.
    static ns::ProcessWide<std::shared_ptr<PlayerViewController>> bar(
        "PlayerSuperViewController::playerViewController", [] {
            // Made on first use, set to play in sequence and to resize its view.
            auto made = std::make_shared<PlayerViewController>();
            made->setCurreMusicModelType(PlayerViewController::kSequential);
            made->setShouldReizeView(true);
            return made;
        });
    return bar.slot();
}

bool PlayerSuperViewController::isPlayingSong(const Abstract& song) {
    const auto& bar = playerViewController();
    const TrackPtr track = bar->currentTrackData();
    // Playing needs a live streamer, a current track with the song's abstract id and, for a
    // RecordAbstract, the same play URL; any other kind of song never counts.
    if (!bar->streamer() || !track || track->abstractId() != song.abstractId()) return false;
    const auto* record = dynamic_cast<const RecordAbstract*>(&song);
    return record && track->playURL() == record->playURL();
}

PlayerSuperViewController::~PlayerSuperViewController() {
    // The bar, the remote control and the first-responder slot are the app's, not the page's: a page that
    // goes after a newer one took them over leaves them alone, or it would stop the newer page's music.
    const bool owner = ownsPlayer();
    const auto& bar = playerViewController();
    if (owner) bar->setDelegate({});
    auto& downloader = ui::ImageDownloader::sharedDownloader();
    // Downloads for the photo view and for this page's artwork are cancelled in either case.
    if (singerPhoto_) downloader.cancelForDelegate(singerPhoto_.get());
    downloader.cancelForDelegate(static_cast<const ui::ImageDownloaderDelegate*>(this));
    if (const auto& board = shareFlow_->shareBoardView()) {
        board->setDelegate({});
        board->removeFromSuperview();
    }
    if (!owner) return;
    ui::Application::sharedApplication().endReceivingRemoteControlEvents();
    if (isFirstResponder()) resignFirstResponder();
    bar->stop();
    bar->resetPlayButton();
    // Checked so that removing the bar's view never makes the bar load one.
    if (bar->isViewLoaded()) bar->view()->removeFromSuperview();
}

bool PlayerSuperViewController::ownsPlayer() const {
    // Compared by owner, so the answer holds while this page is being destroyed and its weak pointers no
    // longer lock. A page never held by a shared pointer never set itself as the bar's delegate.
    const auto slot = playerViewController()->delegate();
    const auto self = weak_from_this();
    const std::weak_ptr<const void> none;
    // An empty weak_from_this orders equal to an empty pointer both ways, so held is false;
    // otherwise the slot must share this page's control block.
    const bool held = self.owner_before(none) || none.owner_before(self);
    return held && !slot.owner_before(self) && !self.owner_before(slot);
}

void PlayerSuperViewController::initPlayerViewController(const std::vector<TrackPtr>& tracks,
                                                         long currentTrackIndex) {
    const auto& bar = playerViewController();
    bar->setDisableDownLoadBtn(disableDownLoadBtn_);
    bar->setTracks(tracks);
    // A negative start index is taken as 0, so -1 starts at the first track.
    bar->setCurrentTrackIndex(static_cast<std::uint32_t>(currentTrackIndex < 0 ? 0 : currentTrackIndex));
    bar->setDelegate(sharedAs<PlayerSuperViewController>());
    // Kept so the next and previous callbacks can turn the bar's index back into a track.
    songTracks_ = tracks;
}

// --- The view

void PlayerSuperViewController::viewDidLoad() {
    HXViewController::viewDidLoad();
    auto self = sharedAs<PlayerSuperViewController>();
    const double navH = navigationBarHeight();
    const ui::Rect bounds = view()->bounds();
    const double W = bounds.size.width;
    const double H = bounds.size.height;
    const bool fourInch = isFourInchScreen();

    auto background = std::make_shared<ui::ImageView>(bounds);
    background->setImage(UIImageCompatible::compatibleImageNamedAndNameOf4Inch("music_bg", "music_bg-568"));
    view()->addSubview(background);

    // A 9-point label reaching 2 points below the bar: with a 64-point bar it spans y 57 to 66.
    nameLabel_ = std::make_shared<ui::Label>(ui::Rect{0, navH - 7, W, 9});
    nameLabel_->setFont(ui::Font::systemFontOfSize(9));
    nameLabel_->setTextAlignment(ui::NSTextAlignmentCenter);
    nameLabel_->setTextColor(ui::Color::whiteColor());
    nameLabel_->setBackgroundColor(ui::Color::clearColor());
    nameLabel_->setShadowColor(ui::Color(0, 0, 0, 0.3));
    nameLabel_->setShadowOffset({0, 1});
    nameLabel_->setText(singerName_.value_or(""));
    view()->addSubview(nameLabel_);

    HXSetNavigationTitleWithShadow(songtitle_.value_or(""), *this);
    navigationItem()->setRightBarButtonItem(UIBarButtonItemHelpers::rightBarButtonItemWithImageName(
        "browser_pop_share", {self, "shareBarItemAction:", &PlayerSuperViewController::shareBarItemAction}));
    shareFlow_->shareFromScreen(self);

    const ui::Rect photoFrame =
        fourInch ? ui::Rect{45, navH + 17, 230, 295} : ui::Rect{55, navH + 7, 210, 250};
    singerPhoto_ = std::make_shared<ui::ImageView>(photoFrame);
    singerPhoto_->setContentMode(ui::UIViewContentModeScaleAspectFill);
    singerPhoto_->setClipsToBounds(true);
    singerPhoto_->layer()->setCornerRadius(4);
    view()->addSubview(singerPhoto_);
    loadSingerPhoto(singerPhotoUrl_);

    const auto& bar = playerViewController();
    // The bar fills the view below the photo, 10 points lower on 4-inch screens: there the photo
    // ends at 81 + 295 = 376, so the bar starts at 386.
    const double barTop = photoFrame.origin.y + photoFrame.size.height + (fourInch ? 10 : 0);
    bar->view()->setFrame({0, barTop, W, H - barTop});
    view()->addSubview(bar->view());

    navigationItem()->setLeftBarButtonItem(UIBarButtonItemHelpers::leftBarButtonItemWithImageName(
        "music_pic_back_icon",
        {self, "backToParentViewController", &PlayerSuperViewController::backToParentViewController}));
    if (auto styles = std::dynamic_pointer_cast<HXNavigationBarStyles>(navigationBar()))
        styles->useTranslucentBackgroundImage();

    auto& application = ui::Application::sharedApplication();
    // Remote-control events are ended only by an owning page's destructor. The background task's
    // identifier below lives in a shared slot because its expiry handler is made before the
    // identifier is known.
    application.beginReceivingRemoteControlEvents();
    // Lets the music go on for a while in the background; the task ends when its time has run out.
    auto task = std::make_shared<ui::BackgroundTaskIdentifier>(0);
    *task = application.beginBackgroundTask(
        [task] { ui::Application::sharedApplication().endBackgroundTask(*task); });

    bar->start();
    configNowPlayingInfoCenter();
}

void PlayerSuperViewController::viewDidAppear(bool animated) {
    HXViewController::viewDidAppear(animated);
    // The page takes first responder, which remote-control events need, unless it already is.
    if (isFirstResponder()) return;
    ui::Application::sharedApplication().beginReceivingRemoteControlEvents();
    becomeFirstResponder();
}

void PlayerSuperViewController::backToParentViewController() {
    UIViewControllerPushPop::popViewControllerAnimated(*this, true);
}

void PlayerSuperViewController::loadSingerPhoto(const Text& url) {
    // Straight from the image facility, whatever the image-download setting, and without a placeholder.
    auto& downloader = ui::ImageDownloader::sharedDownloader();
    // The earlier photo download is cancelled and the old photo cleared first, so an empty URL
    // leaves the photo blank and the old URL's reply cannot land.
    downloader.cancelForDelegate(singerPhoto_.get());
    singerPhoto_->setImage(nullptr);
    if (!url || url->empty()) return;
    std::weak_ptr<ui::ImageView> weak = singerPhoto_;
    // The reply holds the photo view weakly and is dropped once the view is gone.
    downloader.loadImage(*url, std::weak_ptr<const void>(weak), 0, {},
                         [weak](const ui::ImagePtr& image, bool) {
                             if (auto photo = weak.lock()) photo->setImage(image);
                         },
                         {});
}

// --- Tracks

TrackPtr PlayerSuperViewController::currentTrack() const {
    return playerViewController()->currentTrackData();
}

std::shared_ptr<RecordAbstract> PlayerSuperViewController::currentAbstract() const {
    // Always returns an item; with no current track its fields stay empty.
    auto item = std::make_shared<RecordAbstract>();
    const TrackPtr track = currentTrack();
    if (!track) return item;
    Text link;
    // The link prefers the audio file's address when that is on the net, else the play URL: a
    // downloaded song with a file audio URL shares its play URL.
    if (const auto& audio = track->audioFileURL()) link = remoteAddress(audio->absoluteString());
    if (!link) link = remoteAddress(track->playURL());
    item->setLink(link);
    item->setTitle(track->title());
    item->setImageUrl(track->imageUrl());
    return item;
}

void PlayerSuperViewController::updateContentWithTrack(const TrackPtr& track) {
    HXSetNavigationTitleWithShadow(track ? track->title().value_or("") : "", *this);
    if (nameLabel_) nameLabel_->setText(track ? track->author().value_or("") : "");
    // A null track clears the title, name and photo; the label and photo are touched only once
    // viewDidLoad has made them.
    if (singerPhoto_) loadSingerPhoto(track ? track->imageUrl() : std::nullopt);
}

void PlayerSuperViewController::updateSingerPhoto(const ns::Notification& notification) {
    const auto url = notification.object.objectAs<std::optional<std::string>>();
    // The object must hold a URL, not merely an empty optional, and the photo view must exist.
    if (url && *url && singerPhoto_) loadSingerPhoto(*url);
}

void PlayerSuperViewController::didClickPlayPrevious(int index) {
    // Both directions only need the new index, so previous reuses next.
    didClickPlayNext(index);
}

void PlayerSuperViewController::didClickPlayNext(int index) {
    // An index outside the page's track list clears the shown track.
    const bool inList = index >= 0 && static_cast<std::size_t>(index) < songTracks_.size();
    updateContentWithTrack(inList ? songTracks_[static_cast<std::size_t>(index)] : nullptr);
    configNowPlayingInfoCenter();
}

// --- Remote control and now playing

void PlayerSuperViewController::remoteControlReceivedWithEvent(ui::Event* event) {
    if (!event || event->type() != ui::UIEventTypeRemoteControl) return;
    const auto& bar = playerViewController();
    switch (event->subtype()) {
        case ui::UIEventSubtypeRemoteControlPlay:
            bar->resume();
            break;
        case ui::UIEventSubtypeRemoteControlPause:
            bar->pause();
            break;
        case ui::UIEventSubtypeRemoteControlNextTrack:
            bar->playNextTrack();
            // Track changes refresh the now-playing information; play and pause leave it as it is.
            configNowPlayingInfoCenter();
            break;
        case ui::UIEventSubtypeRemoteControlPreviousTrack:
            bar->playPreviousTrack();
            configNowPlayingInfoCenter();
            break;
        default:
            // Stop, the headset's toggle and seeking do nothing here.
            break;
    }
}

void PlayerSuperViewController::configNowPlayingInfoCenter() {
    ns::Dictionary info;
    // With no current track an empty dictionary is set, clearing the information.
    if (const TrackPtr track = currentTrack()) {
        if (track->title()) info.set(media::MPMediaItemPropertyTitle, *track->title());
        if (track->author()) info.set(media::MPMediaItemPropertyArtist, *track->author());
        // Artwork goes in only when already cached; otherwise imageWithURL starts a download whose
        // reply adds it later.
        if (auto picture = imageWithURL(track->imageUrl()))
            info.set(media::MPMediaItemPropertyArtwork,
                     ns::Value(std::make_shared<media::MediaItemArtwork>(std::move(picture))));
    }
    media::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::move(info));
}

ui::ImagePtr PlayerSuperViewController::imageWithURL(const Text& url) {
    auto& downloader = ui::ImageDownloader::sharedDownloader();
    // Any earlier artwork download for this page is cancelled, so only the latest track's can
    // reply.
    downloader.cancelForDelegate(static_cast<const ui::ImageDownloaderDelegate*>(this));
    const auto key = url ? ui::ImageDownloader::keyForURL(*url) : std::nullopt;
    if (!key) return nullptr;
    if (auto cached = downloader.imageCache().imageFromKey(*key)) return cached;
    downloader.downloadWithURL(*url, sharedAs<PlayerSuperViewController>());
    return nullptr;
}

void PlayerSuperViewController::imageDownloaderDidFinishWithImage(ui::ImageDownloader& /*downloader*/,
                                                                  const ui::ImagePtr& image,
                                                                  const std::string& url,
                                                                  const ns::Dictionary& /*userInfo*/) {
    // Only the artwork of the track that still plays, and only into information that is there.
    const TrackPtr track = currentTrack();
    if (!image || !track || !track->imageUrl()) return;
    const auto wanted = ui::ImageDownloader::keyForURL(*track->imageUrl());
    // A finished download whose URL is not the current track's image key belongs to an earlier
    // track and is dropped.
    if (!wanted || *wanted != url) return;
    auto& center = media::NowPlayingInfoCenter::defaultCenter();
    if (center.nowPlayingInfo().empty()) return;
    ns::Dictionary info = center.nowPlayingInfo();
    info.set(media::MPMediaItemPropertyArtwork, ns::Value(std::make_shared<media::MediaItemArtwork>(image)));
    center.setNowPlayingInfo(std::move(info));
}

// --- Sharing

void PlayerSuperViewController::generateWeiboShortLink() {
    const Text link = currentAbstract()->link();
    // Nothing is asked for when there is no link or its short link is already known.
    if (!link || shareFlow_->weiboShortLinkFor(link)) return;
    shareFlow_->generateWeiboShortLink(link, false);
}

void PlayerSuperViewController::shareBarItemAction() {
    cellShareItemActionWithText(std::nullopt);
}

void PlayerSuperViewController::cellShareItemActionWithText(const Text& text) {
    // The short link is asked for first, so configShareMessage can use it once it has come back.
    generateWeiboShortLink();
    shareFlow_->initShareBoard(text);
    setIsPanValid(false);
}

HXShareMessagePtr PlayerSuperViewController::configShareMessage(const Text& copyText, int serviceType) const {
    const auto item = currentAbstract();
    auto message = HXShareMessage::message();
    message->setTitle(item->title());
    // Without a known short link the message goes out with no link.
    if (auto link = shareFlow_->weiboShortLinkFor(item->link())) message->setLinkUrl(link);
    if (copyText) message->setArticleCopyText(copyText);
    // The picture goes only to services for which sharesItemPicture says yes.
    if (NewsShareFlow::sharesItemPicture(serviceType)) message->setImageUrl(item->imageUrl());
    return message;
}

void PlayerSuperViewController::emailButtonAction() {
    // The e-mail carries the song's own address, never the short link.
    const auto item = currentAbstract();
    const std::string title = item->title().value_or("");
    auto mail = HXEmailSharing::sharedHXEmailSharing();
    mail->setSubject(title);
    mail->setBody(HXEmailSharing::shareBody(title, item->link().value_or("")));
    mail->setIsHtml(true);
    mail->setParentController(sharedAs<ui::ViewController>());
    mail->sendEMail();
}
