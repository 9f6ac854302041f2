/*
 * An article reader screen that shows the current item's page in a web view, docks a player bar at
 * the bottom and offers a read-aloud overlay that records through the default recorder and plays
 * the recording back. One bar and one recorder serve the whole process, and the reader that last
 * made itself their delegate owns them. Every step that acts on them first checks ownsPlayer or
 * ownsRecoder, so an older reader going away leaves a newer one undisturbed.
 * initPlayerViewController must run before the delayed start or setupPlayer can do anything. Bar
 * track changes move currentIndex_ and reload the page, and sharing reads short links keyed by the
 * address they were requested for.
 */
#include "Audio/ClassicArticleController.h"

#include "Audio/SharedDelegateSlot.h"
#include "Content/WeiboShortLink.h"
#include "Core/CoreDunMar.h"
#include "Foundation/BindWeak.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/RunLoop.h"
#include "Model/NewsManager.h"
#include "Model/RecordAbstract.h"
#include "Render/Font.h"
#include "Render/Image.h"
#include "Share/HXEmailSharing.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/LongPressGestureRecognizer.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/Screen.h"
#include "UIKit/Slider.h"
#include "Utility/UIColorHelper.h"
#include "Utility/UIImageColor.h"
#include "Utility/UIImageStretch.h"
#include "Widgets/TipHandler.h"

namespace {

// The name under which the delayed start is registered; the destructor cancels it through
// startRequest_.
constexpr const char* kStartSelector = "start";
constexpr const char* kFavoriteAddedText = "收藏成功";
constexpr const char* kFavoriteRemovedText = "已取消收藏";

// Holds the single bar for the whole process. The slot stays empty until the first
// initPlayerViewController, and callers get a reference so they can fill it.
std::shared_ptr<PlayerViewController>& sharedPlayer() {
    // Kept to the end of the process: its stream and timers are never torn down by exit.
    static ns::ProcessWide<std::shared_ptr<PlayerViewController>> bar(
        "ClassicArticleController sharedPlayer", [] { return std::shared_ptr<PlayerViewController>(); });
    // Callers get the slot itself, which is how initPlayerViewController stores a new bar into it.
    return bar.slot();
}

// Builds an 80 by 40 white-titled button centred on the given point, used for the overlay's cancel
// and done buttons.
ui::ButtonPtr whiteTitleButton(const char* title, ui::Point center) {
    auto button = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
    button->setFrame({0, 0, 80, 40});
    button->setCenter(center);
    button->setTitle(title, ui::UIControlStateNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::UIControlStateNormal);
    return button;
}

}  // namespace

std::shared_ptr<ClassicArticleController> ClassicArticleController::create() {
    auto reader = std::make_shared<ClassicArticleController>();
    // The reader made last is the recorder's client.
    RecoderController::defaultRecoder()->setDelegate(std::shared_ptr<RecoderDelegate>(reader, reader.get()));
    return reader;
}

std::shared_ptr<PlayerViewController> ClassicArticleController::playerViewController() {
    return sharedPlayer();
}

std::shared_ptr<ClassicArticleController> ClassicArticleController::self() {
    return std::static_pointer_cast<ClassicArticleController>(shared_from_this());
}

// False before any bar exists and false once another reader has set itself as the bar's delegate.
bool ClassicArticleController::ownsPlayer() const {
    const auto& bar = sharedPlayer();
    return bar && SharedDelegateSlot::names(bar->delegate(), weak_from_this());
}

bool ClassicArticleController::ownsRecoder() const {
    return SharedDelegateSlot::names(RecoderController::defaultRecoder()->delegate(), weak_from_this());
}

// Gives the bar and recorder back only if this reader still owns them.
ClassicArticleController::~ClassicArticleController() {
    classicAbstract_.reset();
    recordView_.reset();
    // Leaving within the first half second plays nothing.
    ns::cancelPreviousPerformRequests(startRequest_.get());
    // The bar and the recorder go on serving a newer screen that took them meanwhile.
    if (ownsPlayer()) {
        const auto& bar = sharedPlayer();
        // The two loaded checks come first, so view() is only asked of views that already exist,
        // and the bar's view is detached only if it sits in this reader's view.
        if (bar->isViewLoaded() && isViewLoaded() && bar->view()->superview() == view())
            bar->view()->removeFromSuperview();
        bar->setDelegate({});
        bar->stop();
    }
    if (ownsRecoder()) {
        auto recoder = RecoderController::defaultRecoder();
        recoder->setDelegate({});
        recoder->stopRecoder();
        recoder->stopPlayer();
    }
    // The page loader and the share flow follow as members: the web view leaves its page, the board its
    // delegate.
}

// Creates the bar if there is none and makes this reader its delegate, which takes ownership from
// any older reader. It then hands over the tracks and plays them in sequence.
void ClassicArticleController::initPlayerViewController(const std::vector<TrackPtr>& tracks,
                                                        long currentTrackIndex) {
    auto& bar = sharedPlayer();
    if (!bar) bar = std::make_shared<PlayerViewController>();
    auto reader = self();
    bar->setDelegate(std::shared_ptr<DQPlayerDelegate>(reader, this));
    bar->setTracks(tracks);
    // A negative index is clamped to the first track. For example, -1 becomes 0.
    const long index = currentTrackIndex < 0 ? 0 : currentTrackIndex;
    bar->setCurrentTrackIndex(static_cast<std::uint32_t>(index));
    bar->setCurreMusicModelType(PlayerViewController::kSequential);
    // currentIndex_ takes the same index, and currentAbstract reads abstractList_ with it.
    currentIndex_ = static_cast<std::int32_t>(index);
}

AbstractPtr ClassicArticleController::currentAbstract() const {
    // Any index outside the list gives nullptr. For example, index 5 with 3 items gives nullptr.
    if (currentIndex_ < 0 || currentIndex_ >= static_cast<long>(abstractList_.size())) return nullptr;
    return abstractList_[currentIndex_];
}

std::optional<std::string> ClassicArticleController::currentPlayURL() const {
    // Only RecordAbstract items carry a play address; any other item gives nullopt here and in
    // every caller that keys on it.
    auto record = std::dynamic_pointer_cast<RecordAbstract>(currentAbstract());
    return record ? record->playURL() : std::nullopt;
}

std::optional<std::string> ClassicArticleController::currentLink() const {
    auto item = currentAbstract();
    return item ? item->link() : std::nullopt;
}

// --- View life

void ClassicArticleController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    HXSetNavigationTitle(kClassicArticleTitle, *this);

    auto reader = self();
    std::weak_ptr<ClassicArticleController> weak = reader;
    // The share flow is bound to this reader before any share button can reach it.
    shareFlow_->shareFromScreen(reader);

    // Every address is asked for as it stands, and the page keeps room for the bar.
    NewsWebPageLoader::Options options;
    options.bottomInset = kPageBottomInset;
    // The loader starts from the current item's link, so initPlayerViewController should already
    // have set currentIndex_.
    pageLoader_ = std::make_shared<NewsWebPageLoader>(*this, currentLink(), options);
    // Runs after each finished load; setupPlayer itself skips the work when the bar is already
    // placed here.
    pageLoader_->didFinishLoad = ns::bindWeak(weak, &ClassicArticleController::setupPlayer);
    pageLoader_->initWebview();
    navigationItem()->setRightBarButtonItem(UIBarButtonItemHelpers::rightBarButtonItemWithImageName(
        "nav_browser_more_icon", {reader, "rightBtnPress", &ClassicArticleController::rightBtnPress}));
    pageLoader_->initCoverView();
    const double top = navigationBarHeight();
    // The pop view covers the screen below the navigation bar and starts hidden; rightBtnPress
    // toggles it.
    popView_ = HXBrowserPopView::initOnlyShareWithFrame(
        {0, top, ui::Screen::mainScreen().bounds().size.width, view()->bounds().size.height - top});
    popView_->setDelegate(std::static_pointer_cast<HXBrowserPopViewDelegate>(reader));
    view()->addSubview(popView_);
    popView_->hide();
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemHelpers::backBarButtonItemWithTarget(
        {reader, "backToParentViewController", &ClassicArticleController::backToParentViewController}));

    // The reading starts whether the page is in or not; only while the bar is still this reader's.
    ns::performAfter(startRequest_, kStartSelector, ns::Value(), kStartDelay, [weak] {
        auto screen = weak.lock();
        // The weak capture keeps a reader that is already gone from starting anything, and the
        // owner test keeps a newer reader's bar untouched.
        if (screen && screen->ownsPlayer()) sharedPlayer()->start();
    });
}

void ClassicArticleController::backToParentViewController() {
    UIViewControllerPushPop::popViewControllerAnimated(*this, true);
}

void ClassicArticleController::rightBtnPress() {
    if (!popView_) return;
    if (popView_->isShown()) {
        popView_->hide();
    } else {
        popView_->show();
    }
}

void ClassicArticleController::triggerRefresh() {
    if (pageLoader_) pageLoader_->triggerRefresh();
}

// --- The bar

ui::ButtonPtr ClassicArticleController::replaceBarButton(const ui::ButtonPtr& old, const char* imageName,
                                                         const char* selector,
                                                         void (ClassicArticleController::*action)()) {
    // The new button takes the old one's frame and the old one leaves its superview. Without an
    // old button the frame stays at the button's default. The caller must still add the result to
    // the bar and store it there.
    auto button = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
    if (old) {
        button->setFrame(old->frame());
        old->removeFromSuperview();
    }
    button->setImage(ui::Image::imageNamed(imageName), ui::UIControlStateNormal);
    button->addTarget(self(), selector, action, ui::UIControlEventTouchUpInside);
    return button;
}

void ClassicArticleController::setupPlayer() {
    // Only the reader that owns the bar places it.
    if (!ownsPlayer()) return;
    const auto& bar = sharedPlayer();
    // Placed once per reader; a bar still lying in a reader that has not gone yet moves here.
    if (bar->isViewLoaded() && bar->view()->superview() == view()) return;
    const ui::Rect area = view()->bounds();
    const ui::ViewPtr& barView = bar->view();
    // The bar's view spans the full width along the bottom, kPlayerHeight tall.
    barView->setFrame({0, area.size.height - kPlayerHeight, area.size.width, kPlayerHeight});
    barView->setBackgroundColor(ui::Color::clearColor());
    // Adding the bar's view here moves it out of any earlier reader's view.
    view()->addSubview(barView);
    bar->playerBackgroundView()->setImage(
        UIImageStretch::stretchableImageByCenter(ui::Image::imageNamed("article_player_bg")));

    // The reader's own buttons take the places of the bar's download and play-mode buttons.
    auto download = replaceBarButton(bar->downloadBtn(), "music_download", "downLoadDialogue",
                                     &ClassicArticleController::downLoadDialogue);
    bar->setDownloadBtn(download);
    barView->addSubview(download);
    auto record = replaceBarButton(bar->playerRightButton(), "music_setting_showRecord", "showRecordView",
                                   &ClassicArticleController::showRecordView);
    bar->setPlayerRightButton(record);
    barView->addSubview(record);

    const auto& slider = bar->progressSlider();
    // The two track images are flat colour fills, 2 by 3 and 225 by 3.
    slider->setMaximumTrackImage(UIImageColor::createImageWithColor(RGBColor(232, 168, 170), {2, 3}),
                                 ui::UIControlStateNormal);
    slider->setMinimumTrackImage(UIImageColor::createImageWithColor(RGBColor(244, 212, 213), {225, 3}),
                                 ui::UIControlStateNormal);
}

void ClassicArticleController::downLoadDialogue() {
    auto item = currentAbstract();
    auto manager = sharedNewsManager();
    // Nothing happens without a current item or without a news manager.
    if (item && manager) manager->downLoadDialogue(item);
}

void ClassicArticleController::didClickPlayPrevious(int index) {
    // Both directions end in changeTrack with the index the bar reports.
    changeTrack(index);
}

void ClassicArticleController::didClickPlayNext(int index) {
    changeTrack(index);
}

void ClassicArticleController::changeTrack(int index) {
    // The page follows the bar's track: the index moves first, so currentLink gives the new item's
    // address.
    currentIndex_ = index;
    loadCurrentPage();
}

void ClassicArticleController::loadCurrentPage() {
    if (!pageLoader_) return;
    const auto& page = pageLoader_->webView();
    // A load still in progress is stopped before the next address is set and requested.
    if (page && page->isLoading()) page->stopLoading();
    pageLoader_->setFirstUrl(currentLink());
    pageLoader_->webViewLoadRequest();
}

// --- The read-aloud overlay

void ClassicArticleController::showRecordView() {
    // The overlay is built once; later calls only unhide it, keeping the earlier state of its
    // rings and label.
    if (recordView_) {
        recordView_->setHidden(false);
        return;
    }
    auto reader = self();
    const ui::Rect area = view()->bounds();
    const ui::Point middle{area.size.width / 2, area.size.height / 2};
    recordView_ = std::make_shared<ui::View>(area);
    // The overlay covers the whole view with black at 20 percent opacity.
    recordView_->setBackgroundColor(ui::Color::blackColor().colorWithAlphaComponent(0.2));
    view()->addSubview(recordView_);

    auto bar = std::make_shared<ui::View>(
        ui::Rect{0, area.size.height - kRecordBarHeight, area.size.width, kRecordBarHeight});
    bar->setBackgroundColor(RGBColor(209, 81, 86));
    recordView_->addSubview(bar);

    // The cancel button sits at x 50 and the done button at x 270, both at y 55 inside the red
    // bar; the record button is centred between them horizontally.
    auto cancel = whiteTitleButton("取消", {50, 55});
    cancel->addTarget(reader, "cancelRecord", &ClassicArticleController::cancelRecord,
                      ui::UIControlEventTouchUpInside);
    bar->addSubview(cancel);

    recordBtn_ = ui::Button::buttonWithType(ui::UIButtonTypeCustom);
    recordBtn_->setFrame({0, 0, 67, 67});
    recordBtn_->setCenter({recordView_->bounds().size.width / 2, 55});
    recordBtn_->setImage(ui::Image::imageNamed("article_player_record"), ui::UIControlStateNormal);
    recordBtn_->setImage(ui::Image::imageNamed("article_player_record_hl"), ui::UIControlStateSelected);
    recordBtn_->setAdjustsImageWhenHighlighted(false);
    // Recording follows a long press, not a tap: handleLongPress starts on begin and finishes on
    // release.
    recordBtn_->addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>(
        reader, "handleLongPress:", &ClassicArticleController::handleLongPress));
    bar->addSubview(recordBtn_);

    doneBtn_ = whiteTitleButton("完成", {270, 55});
    doneBtn_->addTarget(reader, "doneRecord", &ClassicArticleController::doneRecord,
                        ui::UIControlEventTouchUpInside);
    doneBtn_->setHidden(true);
    bar->addSubview(doneBtn_);

    // The level ring's picture never hides its ring.
    audioRecordBtn_ = std::make_shared<RecordButton>(ui::Rect{0, 0, kRingSide, kRingSide});
    audioRecordBtn_->setCenter(middle);
    audioRecordBtn_->setImageName("dialogue_record_blank");
    view()->addSubview(audioRecordBtn_);

    audioPlayBtn_ = std::make_shared<AudioButton>(ui::Rect{0, 0, kRingSide, kRingSide});
    audioPlayBtn_->setCenter(middle);
    audioPlayBtn_->addTarget(reader, "playRecord", &ClassicArticleController::playRecord,
                             ui::UIControlEventTouchUpInside);
    view()->addSubview(audioPlayBtn_);
    // The duration label sits inside the play ring, so it shows and hides with that ring.
    timeLabel_ = std::make_shared<ui::Label>(ui::Rect{95, 28, 60, 13});
    timeLabel_->setFont(ui::Font::systemFontOfSize(11));
    timeLabel_->setTextColor(ui::Color::whiteColor());
    timeLabel_->setBackgroundColor(ui::Color::clearColor());
    audioPlayBtn_->addSubview(timeLabel_);

    audioRecordBtn_->setHidden(true);
    audioPlayBtn_->setHidden(true);
}

void ClassicArticleController::handleLongPress(ui::GestureRecognizer& recognizer) {
    // Began starts a recording, and ended or cancelled finishes it. Every other state, including
    // movement during the press, is ignored.
    switch (recognizer.state()) {
        case ui::UIGestureRecognizerStateBegan:
            startRecord();
            if (recordBtn_) recordBtn_->setSelected(true);
            break;
        case ui::UIGestureRecognizerStateEnded:
        case ui::UIGestureRecognizerStateCancelled:
            finishRecord();
            if (recordBtn_) recordBtn_->setSelected(false);
            break;
        default:
            break;
    }
}

void ClassicArticleController::startRecord() {
    // Any playback of the recorder and the play ring is stopped first, so the new recording starts
    // from silence.
    resetAudioRecordBtn();
    if (audioRecordBtn_) audioRecordBtn_->setHidden(false);
    if (audioPlayBtn_) audioPlayBtn_->setHidden(true);
    if (doneBtn_) doneBtn_->setHidden(true);
    if (timeLabel_) timeLabel_->setText("");
    // Only the owning reader pauses the bar.
    if (ownsPlayer()) sharedPlayer()->pause();
    auto recoder = RecoderController::defaultRecoder();
    if (recoder->isPlaying()) recoder->stopPlayer();
    // The start time is noted before the recorder starts, and finishRecord measures the length
    // from it.
    recordDate_ = ns::Date::now();
    recoder->startRecoderWithInfo();
}

void ClassicArticleController::finishRecord() {
    if (audioRecordBtn_) audioRecordBtn_->setHidden(true);
    if (doneBtn_) doneBtn_->setHidden(false);
    auto recoder = RecoderController::defaultRecoder();
    // A release with no recording in progress leaves done visible and writes nothing.
    if (!recoder->isRecoding()) return;
    recoder->stopRecoder();
    const double length = recordDate_ ? ns::Date::now().timeIntervalSinceDate(*recordDate_) : 0;
    // The recorder decides what it keeps (from its own first second on, and only a complete recording): a
    // press of about a second measured here may end a recording it did not keep, and the play ring would
    // then play the earlier reading, or nothing.
    if (length < kShortestRecording || !recoder->lastRecordingKept()) {
        // This one is gone already, and an earlier reading of the essay stays as it was.
        TipHandler::showTipOnlyTextWithNsstring(std::string(kClassicArticleTooShortText));
        if (doneBtn_) doneBtn_->setHidden(true);
        return;
    }
    // Whole seconds, then the seconds mark.
    if (timeLabel_) timeLabel_->setText(std::to_string(static_cast<long>(length)) + "  \"");
    if (audioPlayBtn_) audioPlayBtn_->setHidden(false);
}

void ClassicArticleController::playRecord() {
    if (audioRecordBtn_) audioRecordBtn_->setHidden(true);
    // Nothing plays when the current item has no play address or no stored path.
    const auto path = NewsManager::recordPathForKey(currentPlayURL());
    if (path) RecoderController::defaultRecoder()->startPlayerWithFilePath(*path);
}

void ClassicArticleController::resetAudioRecordBtn() {
    if (audioRecordBtn_) audioRecordBtn_->setHidden(true);
    if (audioPlayBtn_) audioPlayBtn_->setHidden(true);
    auto recoder = RecoderController::defaultRecoder();
    // Recorder playback is stopped only if it is running.
    if (recoder->isPlaying()) recoder->stopPlayer();
}

void ClassicArticleController::doneRecord() {
    // Done keeps the recording and only hides the overlay.
    resetAudioRecordBtn();
    if (recordView_) recordView_->setHidden(true);
    if (doneBtn_) doneBtn_->setHidden(true);
}

void ClassicArticleController::cancelRecord() {
    // Cancel additionally drops a recording still in progress.
    resetAudioRecordBtn();
    if (recordView_) recordView_->setHidden(true);
    if (doneBtn_) doneBtn_->setHidden(true);
    auto recoder = RecoderController::defaultRecoder();
    if (!recoder->isRecoding()) return;
    // Only the reading in progress is thrown away: the essay's earlier reading, file and row, stays, as the
    // recorder leaves it until a new one is complete.
    recoder->deleteRecording();
    recoder->stopRecoder();
}

// Built from the same key as playRecord, so the recorder's file and the file playRecord plays are
// the same.
std::optional<std::string> ClassicArticleController::recordPath() {
    return NewsManager::recordPathForKey(currentPlayURL());
}

std::shared_ptr<RecordAbstract> ClassicArticleController::recordAbstract() {
    return std::dynamic_pointer_cast<RecordAbstract>(currentAbstract());
}

float ClassicArticleController::recorderTime(float /*seconds*/, float pitch) {
    // The level reported by the recorder drives the level ring's progress; the elapsed seconds are
    // not used, and the return value is always 0.
    if (audioRecordBtn_) audioRecordBtn_->setProgress(pitch);
    return 0;
}

// --- Sharing

void ClassicArticleController::didClickToShare() {
    shareBarItemAction(std::nullopt);
}

// Toggles the favourite state. A removal shows a tip only when it succeeds, while an addition
// shows either the success or the failure tip.
void ClassicArticleController::didClickToFavorite() {
    auto manager = sharedNewsManager();
    auto item = currentAbstract();
    if (!manager || !item) return;
    if (manager->isFavoriteWithAbstract(item)) {
        if (manager->deleteFavoriteWithAbstract(item))
            TipHandler::showTipOnlyTextWithNsstring(std::string(kFavoriteRemovedText));
    } else {
        TipHandler::showTipOnlyTextWithNsstring(
            std::string(manager->setFavoriteWithAbstract(item) ? kFavoriteAddedText : kTipCollectFailed));
    }
}

void ClassicArticleController::shareBarItemAction(const std::optional<std::string>& text) {
    // Asked again on every share, the audio's first, then the page's.
    generateWeiboShortLink(currentPlayURL(), 0);
    generateWeiboShortLink(currentLink(), 1);
    shareFlow_->initShareBoard(text);
    setIsPanValid(false);
}

void ClassicArticleController::generateWeiboShortLink(const std::optional<std::string>& longUrl, int slot) {
    // An absent or empty address requests nothing and keeps any stored link.
    if (!longUrl || longUrl->empty()) return;
    std::weak_ptr<ClassicArticleController> weak = self();
    const std::string asked = *longUrl;
    WeiboShortLink::generateWeiboShortLink(longUrl, weak, [weak, asked, slot](const std::string& link) {
        // Each reply is stored with the address it answered, and a later reply for the same slot
        // overwrites it.
        if (auto screen = weak.lock()) screen->shortLinks_[slot] = ShortLink{asked, link};
    });
}

std::optional<std::string> ClassicArticleController::shortLinkFor(
    int slot, const std::optional<std::string>& longUrl) const {
    // A link asked for another essay (the track has moved on since) is not this essay's.
    const auto& stored = shortLinks_[slot];
    // For example, a slot-0 link stored for audio address A gives nullopt once the track has moved
    // to address B, and again if the stored link is empty.
    if (!stored || !longUrl || stored->longUrl != *longUrl || stored->shortLink.empty()) return std::nullopt;
    return stored->shortLink;
}

std::optional<std::string> ClassicArticleController::weiboShortLink() const {
    return shortLinkFor(0, currentPlayURL());
}

std::optional<std::string> ClassicArticleController::weiboShortLink2() const {
    return shortLinkFor(1, currentLink());
}

HXShareMessagePtr ClassicArticleController::configShareMessage(const std::optional<std::string>& text,
                                                               int serviceType) const {
    auto message = HXShareMessage::message();
    auto item = currentAbstract();
    // Without a current item the message goes out empty.
    if (!item) return message;
    message->setTitle(item->title());
    message->setSummary(item->content());
    message->setLinkUrl(weiboShortLink());
    message->setLinkUrl2(weiboShortLink2());
    if (text) message->setArticleCopyText(text);
    // The item picture is attached only for the services NewsShareFlow::sharesItemPicture names.
    if (NewsShareFlow::sharesItemPicture(serviceType)) message->setImageUrl(item->imageUrl());
    return message;
}

void ClassicArticleController::emailButtonAction() {
    // The page and the audio, each by its own address.
    auto item = currentAbstract();
    auto mail = HXEmailSharing::sharedHXEmailSharing();
    // An item without a title, or no item at all, gives an empty subject; a missing link or play
    // address enters the body as an empty string.
    const std::string title = item ? item->title().value_or("") : "";
    mail->setSubject(title);
    mail->setBody(
        HXEmailSharing::shareBody(title, currentLink().value_or(""), currentPlayURL().value_or("")));
    mail->setIsHtml(true);
    mail->setParentController(std::static_pointer_cast<ui::ViewController>(shared_from_this()));
    mail->sendEMail();
}
