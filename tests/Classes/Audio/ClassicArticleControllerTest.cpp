// The classic-essay reader against the demo server: opened from an essay list, its bar reading the essays one
// after another with the page following the track, the read-aloud overlay's long-press recording with its
// level ring and play ring, sharing with two short links, and a teardown that lets go only of what is still
// its own.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "../Content/BrowserFixture.h"
#include "Audio/ClassicArticleController.h"
#include "Content/WeiboShortLink.h"
#include "Foundation/FileManager.h"
#include "Foundation/RunLoop.h"
#include "Media/MediaTesting.h"
#include "Model/AbstractSelectAction.h"
#include "Model/Track.h"
#include "Share/HXEmailSharing.h"
#include "Share/HXShareBoardItem.h"
#include "Share/HXShareEngine.h"
#include "UIKit/ImageView.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/Recorder.h"
#include "UIKit/Slider.h"
#include "UIKit/ViewFinder.h"
#include "Widgets/HXActivityIndicatorCoverView.h"
#include "support/FullDatabase.h"
#include "support/ViewDumpFixture.h"

namespace {

using ns::testing::advance;
using ns::testing::runUntilIdle;
using ns::testing::spinUntil;

constexpr const char* kReaderShortLinkPath = "2/short_url/shorten.json";

class ClassicArticleControllerTest : public content_testing::BrowserFixture {
protected:
    void SetUp() override {
        BrowserFixture::SetUp();
        media::testing::resetMedia();
        media::testing::setMediaSettings(&settings);
        AbstractScreens::pushRoute().replace(
            [this](ui::ViewController&, const ui::ViewControllerPtr& screen, bool) {
                stack->pushViewController(std::static_pointer_cast<HXViewController>(screen), false);
            });
        for (int i = 1; i <= 3; ++i) essays.push_back(essay(i));
    }
    void TearDown() override {
        // The readers go first: they hand back the bar and the recorder.
        if (stack) stack->popToRootViewControllerAnimated(false);
        runUntilIdle();
        auto recoder = RecoderController::defaultRecoder();
        recoder->setDelegate({});
        recoder->stopRecoder();
        recoder->stopPlayer();
        if (auto bar = ClassicArticleController::playerViewController()) bar->stop();
        media::testing::resetMedia();
        BrowserFixture::TearDown();
    }

    std::shared_ptr<ClassicAbstract> essay(int n) {
        auto item = std::make_shared<ClassicAbstract>();
        item->setAbstractId("700" + std::to_string(n));
        item->setTitle("美文" + std::to_string(n));
        item->setContent("第" + std::to_string(n) + "篇的摘要。");
        item->setImageUrl(server->urlFor("media/pic/photo-0" + std::to_string(n) + ".jpg"));
        item->setLink(server->urlFor("pages/essay/" + std::to_string(n) + ".html"));
        item->setPlayURL(server->urlFor("media/essay/essay-" + std::to_string(n) + ".mp3"));
        return item;
    }

    // The essay at `index` tapped in the list of `essays`, as the list opens it.
    std::shared_ptr<ClassicArticleController> open(long index) {
        ns::Array list;
        for (const auto& item : essays) list.push_back(ns::Value(item));
        AbstractSelectAction::selectAction(
            essays[index], *root,
            {{AbstractSelectAction::kFurtherInfoMusicList, ns::Value(list)},
             {AbstractSelectAction::kFurtherInfoCurrentIndex, ns::Value(index)}});
        runUntilIdle();
        return std::dynamic_pointer_cast<ClassicArticleController>(stack->viewControllers().back());
    }
    std::shared_ptr<ClassicArticleController> openLoaded(long index) {
        auto reader = open(index);
        EXPECT_TRUE(reader);
        if (reader) {
            EXPECT_TRUE(waitForPage(*reader->pageLoader()->webView()));
        }
        return reader;
    }
    static std::shared_ptr<PlayerViewController> bar() {
        return ClassicArticleController::playerViewController();
    }
    static bool owns(const std::shared_ptr<ClassicArticleController>& reader) {
        auto delegate = bar()->delegate().lock();
        return delegate && dynamic_cast<ClassicArticleController*>(delegate.get()) == reader.get();
    }
    static std::string loadedPath(ui::WebView& webView) {
        if (!webView.request()) return "";
        const auto url = ns::URL::URLWithString(webView.request()->URL());
        return url ? url->path() : "";
    }
    // The page at that path has come in.
    static bool waitForEssayPage(ClassicArticleController& reader, const std::string& path) {
        auto& webView = *reader.pageLoader()->webView();
        return spinUntil([&] { return loadedPath(webView) == path && !webView.isLoading(); });
    }
    std::vector<std::string> toasts() { return ui::testing::recordedSummaries("toast"); }

    // The record button held down for `seconds` after the press was recognised (0.5 s), then released.
    void record(ClassicArticleController& reader, double seconds) {
        const ui::Point point = ui::testing::screenPointOfView(*reader.recordBtn());
        ui::testing::touchDown(point);
        ui::testing::passTime(0.5 + seconds);
        ui::testing::touchUp(point);
    }
    std::shared_ptr<NewsManager> news() { return newsManagerOf(*CoreDunMar::sharedCore()); }
    static std::string bytesOf(const std::string& path) {
        const auto data = ns::dataWithContentsOfFile(path);
        return data ? std::string(data->begin(), data->end()) : std::string();
    }
    bool ownRecordingSaved(const AbstractPtr& item) { return news()->isRecordAbstractSaved(item, 1); }

    media::testing::MediaSettings settings;
    std::vector<std::shared_ptr<ClassicAbstract>> essays;
};

TEST_F(ClassicArticleControllerTest, OpensOnTheTappedEssayAndReadsItHalfASecondLater) {
    auto reader = open(1);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->classicAbstract(), essays[1]);
    EXPECT_EQ(reader->abstractList().size(), 3u);
    EXPECT_EQ(reader->currentIndex(), 1);
    ASSERT_TRUE(bar());
    EXPECT_TRUE(owns(reader));
    EXPECT_EQ(bar()->tracks().size(), 3u);
    EXPECT_EQ(bar()->currentTrackIndex(), 1u);
    EXPECT_EQ(bar()->curreMusicModelType(), PlayerViewController::kSequential);
    EXPECT_EQ(reader->pageLoader()->webView()->scrollView()->contentInset().bottom, 110);

    // The reading starts by the clock, the page in or not.
    advance(0.45);
    EXPECT_FALSE(bar()->streamer());
    advance(0.1);
    ASSERT_TRUE(bar()->streamer());
    EXPECT_EQ(bar()->currentTrackData()->audioFileURL()->absoluteString(), *essays[1]->playURL());

    // The page of the tapped essay, asked for with the reader header; once in, the bar sits under it.
    ASSERT_TRUE(waitForPage(*reader->pageLoader()->webView()));
    EXPECT_EQ(loadedPath(*reader->pageLoader()->webView()), "/pages/essay/2.html");
    EXPECT_TRUE(lastRequestFor("pages/essay/2.html").header(kNewsWebPageUserAgentHeader));
    ASSERT_EQ(bar()->view()->superview(), reader->view());
    EXPECT_EQ(bar()->view()->frame(), (ui::Rect{0, 568 - 170, 320, 170}));
    EXPECT_EQ(bar()->downloadBtn()->superview(), bar()->view());
    EXPECT_EQ(bar()->downloadBtn()->frame(), (ui::Rect{13, 94 + 27, 25, 25}));
    EXPECT_EQ(bar()->playerRightButton()->superview(), bar()->view());
    EXPECT_TRUE(bar()->playerBackgroundView()->image());
    EXPECT_EQ(bar()->progressSlider()->maximumTrackImageForState(ui::UIControlStateNormal)->size(),
              (ui::Size{2, 3}));
    EXPECT_EQ(bar()->progressSlider()->minimumTrackImageForState(ui::UIControlStateNormal)->size(),
              (ui::Size{225, 3}));
    // The times, the slider, the lyric line and the play button's picture follow the decoder, which runs on
    // threads of its own.
    const auto& player = *bar();
    EXPECT_TRUE(testing_support::matchesDumpFixture(
        testing_support::stableDump(
            *reader->view(),
            {{player.playTimeLabel().get(), player.playTotalTimeLabel().get(), player.progressSlider().get(),
              player.LRCTableView().get(), player.buttonPlayPause().get()}}),
        "essay-reader"));
}

TEST_F(ClassicArticleControllerTest, ThePageFollowsTheTrackAndRecordingsAreFiledUnderIt) {
    auto reader = openLoaded(0);
    advance(0.6);
    bar()->playNextTrack();
    EXPECT_EQ(reader->currentIndex(), 1);
    EXPECT_EQ(reader->currentAbstract(), essays[1]);
    EXPECT_TRUE(waitForEssayPage(*reader, "/pages/essay/2.html"));
    EXPECT_EQ(reader->recordPath(), NewsManager::recordPathForKey(essays[1]->playURL()));
    EXPECT_EQ(reader->recordAbstract(), essays[1]);

    // Back a track: the page goes back too, under the bar placed once.
    bar()->playPreviousTrack();
    EXPECT_EQ(reader->currentIndex(), 0);
    EXPECT_TRUE(waitForEssayPage(*reader, "/pages/essay/1.html"));
    EXPECT_EQ(bar()->view()->superview(), reader->view());
}

TEST_F(ClassicArticleControllerTest, ALongPressRecordsWithTheLevelRingAndKeepsOnlyASecondOrMore) {
    // A loud input: the ring shows linear 0.5 + 0.2.
    settings.input = "script";
    settings.inputScript.assign(1, {20 * std::log10(0.5), -3});
    media::testing::setMediaSettings(&settings);
    auto reader = openLoaded(0);
    advance(0.6);
    reader->showRecordView();
    ASSERT_TRUE(reader->recordView());
    EXPECT_FALSE(reader->recordView()->isHidden());
    EXPECT_TRUE(reader->audioRecordBtn()->isHidden());
    EXPECT_TRUE(reader->audioPlayBtn()->isHidden());
    EXPECT_TRUE(reader->doneBtn()->isHidden());
    EXPECT_EQ(reader->audioPlayBtn()->audioButtonType(), AudioButton::kLarge);
    const std::string path = *reader->recordPath();

    // Held: the level ring shows and the bar's reading pauses.
    const ui::Point point = ui::testing::screenPointOfView(*reader->recordBtn());
    ui::testing::touchDown(point);
    ui::testing::passTime(0.8);
    auto recoder = RecoderController::defaultRecoder();
    EXPECT_TRUE(recoder->isRecoding());
    EXPECT_TRUE(reader->recordBtn()->isSelected());
    EXPECT_FALSE(reader->audioRecordBtn()->isHidden());
    EXPECT_NEAR(reader->audioRecordBtn()->progress(), 0.7, 0.02);
    EXPECT_EQ(bar()->streamer()->status(), media::StreamPlayerStatusPaused);
    ui::testing::passTime(0.5);
    ui::testing::touchUp(point);

    // 0.8 s: thrown away with the toast, nothing to play, no file.
    EXPECT_FALSE(recoder->isRecoding());
    EXPECT_FALSE(reader->recordBtn()->isSelected());
    EXPECT_EQ(toasts(), (std::vector<std::string>{kClassicArticleTooShortText}));
    EXPECT_TRUE(reader->audioRecordBtn()->isHidden());
    EXPECT_TRUE(reader->audioPlayBtn()->isHidden());
    EXPECT_TRUE(reader->doneBtn()->isHidden());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(ownRecordingSaved(essays[0]));

    // 3.6 s: kept, its whole seconds in the play ring, which plays it.
    record(*reader, 3.6);
    EXPECT_EQ(toasts().size(), 1u);
    EXPECT_FALSE(reader->audioPlayBtn()->isHidden());
    EXPECT_FALSE(reader->doneBtn()->isHidden());
    EXPECT_EQ(reader->timeLabel()->text(), "3  \"");
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(spinUntil([&] { return ownRecordingSaved(essays[0]); }));
    reader->audioPlayBtn()->sendActionsForControlEvents(ui::UIControlEventTouchUpInside);
    EXPECT_TRUE(recoder->isPlaying());
    EXPECT_EQ(reader->audioPlayBtn()->imageName(), "dialogue_pause_large");

    // A short try afterwards leaves the kept reading as it was.
    const auto size = std::filesystem::file_size(path);
    record(*reader, 0.4);
    EXPECT_FALSE(recoder->isPlaying()) << "recording stops the playback first";
    EXPECT_EQ(toasts().size(), 2u);
    EXPECT_EQ(std::filesystem::file_size(path), size);
    EXPECT_TRUE(ownRecordingSaved(essays[0]));

    // "完成" closes the overlay and keeps the reading; the bar's button opens it again.
    reader->doneRecord();
    EXPECT_TRUE(reader->recordView()->isHidden());
    EXPECT_TRUE(std::filesystem::exists(path));
    bar()->playerRightButton()->sendActionsForControlEvents(ui::UIControlEventTouchUpInside);
    EXPECT_FALSE(reader->recordView()->isHidden());
}

TEST_F(ClassicArticleControllerTest, CancelThrowsAwayOnlyTheReadingInProgress) {
    auto reader = openLoaded(0);
    const std::string path = *reader->recordPath();
    auto recoder = RecoderController::defaultRecoder();
    // "取消" while the press still holds the recording, `seconds` into it.
    auto cancelWhileHeld = [&](double seconds) {
        reader->showRecordView();
        const ui::Point point = ui::testing::screenPointOfView(*reader->recordBtn());
        ui::testing::touchDown(point);
        ui::testing::passTime(0.5 + seconds);
        ASSERT_TRUE(recoder->isRecoding());
        reader->cancelRecord();
        EXPECT_FALSE(recoder->isRecoding());
        EXPECT_TRUE(reader->recordView()->isHidden());
        ui::testing::touchUp(point);
        runUntilIdle();
    };

    // Nothing kept before: a cancelled reading leaves neither file nor row.
    cancelWhileHeld(2.0);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(ownRecordingSaved(essays[0]));

    reader->showRecordView();
    record(*reader, 1.5);
    ASSERT_TRUE(spinUntil([&] { return ownRecordingSaved(essays[0]); }));
    const std::string kept = bytesOf(path);
    ASSERT_FALSE(kept.empty());
    reader->cancelRecord();
    EXPECT_TRUE(reader->recordView()->isHidden());
    EXPECT_EQ(bytesOf(path), kept) << "a finished recording stays";

    // Cancelled within its first second or after it, the new reading goes and the kept one stays as it was.
    for (const double seconds : {0.5, 2.0}) {
        SCOPED_TRACE(seconds);
        cancelWhileHeld(seconds);
        EXPECT_EQ(bytesOf(path), kept);
        EXPECT_TRUE(ownRecordingSaved(essays[0]));
        EXPECT_EQ(news()->getRecordAbstractsWithTypeFromDB(1)->size(), 1u);
    }
}

TEST_F(ClassicArticleControllerTest, ThePlayRingShowsOnlyAReadingTheRecorderKept) {
    auto reader = openLoaded(0);
    reader->showRecordView();
    const std::string path = *reader->recordPath();
    // A press of 1.2 s while the page behind still scrolls: the recorder's keeping at its first second waits
    // with the run loop's default mode, so the release ends a reading it did not keep.
    const ui::Point point = ui::testing::screenPointOfView(*reader->recordBtn());
    ui::testing::touchDown(point);
    ui::testing::passTime(0.5);
    ASSERT_TRUE(RecoderController::defaultRecoder()->isRecoding());
    ns::RunLoop::main().enterTrackingMode();
    ui::testing::passTime(1.2);
    ui::testing::touchUp(point);
    ns::RunLoop::main().leaveTrackingMode();
    runUntilIdle();
    EXPECT_FALSE(RecoderController::defaultRecoder()->lastRecordingKept());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(reader->audioPlayBtn()->isHidden()) << "no ring for a reading that is not there";
    EXPECT_TRUE(reader->doneBtn()->isHidden());
    EXPECT_EQ(toasts(), (std::vector<std::string>{kClassicArticleTooShortText}));

    // The same press with the recorder's clock running keeps it and shows it.
    record(*reader, 1.2);
    EXPECT_TRUE(RecoderController::defaultRecoder()->lastRecordingKept());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(reader->audioPlayBtn()->isHidden());
    EXPECT_EQ(reader->timeLabel()->text(), "1  \"");
}

TEST_F(ClassicArticleControllerTest, TheBarsDownloadButtonKeepsTheCurrentEssaysAudio) {
    auto reader = openLoaded(0);
    advance(0.6);
    ASSERT_EQ(bar()->downloadBtn()->superview(), bar()->view());
    auto news = this->news();
    auto downloaded = [&](int index) {
        return NewsManager::isRemoteRecordFileExist(essays[index]->playURL()) &&
               news->isRemoteRecordAbstractExis(essays[index]);
    };
    ui::testing::tap(bar()->downloadBtn());
    ASSERT_TRUE(spinUntil([&] { return downloaded(0); }));
    EXPECT_EQ(*ns::dataWithContentsOfFile(*NewsManager::remoteRecordPathForKey(essays[0]->playURL())),
              *ns::dataWithContentsOfFile(std::string(DQ_DEMO_MEDIA_DIR) + "/media/essay/essay-1.mp3"));

    // After the next track the button keeps the essay now read.
    bar()->playNextTrack();
    EXPECT_TRUE(waitForEssayPage(*reader, "/pages/essay/2.html"));
    ui::testing::tap(bar()->downloadBtn());
    ASSERT_TRUE(spinUntil([&] { return downloaded(1); }));
    EXPECT_FALSE(downloaded(2));
}

TEST_F(ClassicArticleControllerTest, TheFavouriteTogglesAndOneTheStoreRefusesIsTold) {
    auto reader = openLoaded(0);
    reader->didClickToFavorite();
    EXPECT_TRUE(news()->isFavoriteWithAbstract(essays[0]));
    reader->didClickToFavorite();
    EXPECT_FALSE(news()->isFavoriteWithAbstract(essays[0]));
    // A full disk: the favourite is not kept, and the reader says so instead of "收藏成功".
    ASSERT_TRUE(testing_support::failInsertsInto(kFavoritesTableName));
    reader->didClickToFavorite();
    EXPECT_FALSE(news()->isFavoriteWithAbstract(essays[0]));
    EXPECT_EQ(toasts(), (std::vector<std::string>{"收藏成功", "已取消收藏", "收藏失败"}));
    advance(3);  // the toasts run their course
}

TEST_F(ClassicArticleControllerTest, SharesWithTheShortLinksOfTheAudioAndThePageAskedOnEveryShare) {
    HXShareEngine::defaultEngine().registerApplicationWithServicesType({2});
    auto reader = openLoaded(0);
    reader->rightBtnPress();
    const auto menu = ui::testing::findView<HXBrowserPopView>(reader->view());
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isShown());
    EXPECT_EQ(menu->panel()->frame().size.height, 56);
    ASSERT_TRUE(menu->panel()->viewWithTag(HXBrowserPopView::kShareTag));
    menu->menuBtnClick(*menu->panel()->viewWithTag(HXBrowserPopView::kShareTag));
    EXPECT_FALSE(menu->isShown());
    EXPECT_FALSE(reader->isPanValid());
    ASSERT_TRUE(spinUntil([] { return WeiboShortLink::testing::pendingRequests() == 0; }));
    runUntilIdle();
    ASSERT_EQ(requestsFor(kReaderShortLinkPath), 2u);
    ASSERT_TRUE(reader->weiboShortLink());
    ASSERT_TRUE(reader->weiboShortLink2());
    EXPECT_NE(reader->weiboShortLink(), reader->weiboShortLink2());

    auto message = reader->configShareMessage(std::string("摘一段"), 2);
    EXPECT_EQ(message->title(), "美文1");
    EXPECT_EQ(message->summary(), "第1篇的摘要。");
    EXPECT_EQ(message->linkUrl(), reader->weiboShortLink());
    EXPECT_EQ(message->linkUrl2(), reader->weiboShortLink2());
    EXPECT_EQ(message->articleCopyText(), "摘一段");
    EXPECT_EQ(message->imageUrl(), essays[0]->imageUrl());

    // Asked again on the next share; the e-mail carries the page and the audio as two anchors.
    reader->didClickToShare();
    ASSERT_TRUE(spinUntil([] { return WeiboShortLink::testing::pendingRequests() == 0; }));
    EXPECT_EQ(requestsFor(kReaderShortLinkPath), 4u);
    auto item = std::make_shared<HXShareBoardItem>(ui::Rect{0, 0, 60, 62});
    item->setShareBoardItemIdentifier("1000");
    reader->shareFlow()->shareBoardViewDidSelectButton(item, std::nullopt);
    EXPECT_TRUE(reader->isPanValid());
    auto mail = HXEmailSharing::sharedHXEmailSharing();
    EXPECT_EQ(mail->subject(), "美文1");
    EXPECT_EQ(mail->body(), HXEmailSharing::shareBody("美文1", *essays[0]->link(), *essays[0]->playURL()) +
                                HXEmailSharing::footer());
    advance(1);

    // Once the track moved on, the links of the essay before are not this one's.
    bar()->playNextTrack();
    EXPECT_FALSE(reader->weiboShortLink());
    EXPECT_FALSE(reader->weiboShortLink2());
    auto next = reader->configShareMessage(std::nullopt, 2);
    EXPECT_EQ(next->title(), "美文2");
    EXPECT_FALSE(next->linkUrl());
    EXPECT_FALSE(next->linkUrl2());
}

TEST_F(ClassicArticleControllerTest, LeavingWithinHalfASecondPlaysNothing) {
    std::weak_ptr<ClassicArticleController> weak;
    {
        auto reader = open(0);
        ASSERT_TRUE(reader);
        weak = reader;
        advance(0.2);
        stack->popViewControllerAnimated(false);
        runUntilIdle();
    }
    ASSERT_TRUE(weak.expired());
    advance(1);
    EXPECT_FALSE(bar()->streamer());
    EXPECT_TRUE(bar()->delegate().expired());
}

TEST_F(ClassicArticleControllerTest, AnOlderReaderGoingAwayLeavesTheNewerOnesBarAndRecorder) {
    // An older reader still alive when a newer one takes the bar and the recorder.
    auto older = ClassicArticleController::create();
    older->initPlayerViewController({std::make_shared<Track>()}, 0);
    older->setAbstractList({essays[2]});
    older->view();
    auto newer = openLoaded(0);
    ASSERT_TRUE(newer);
    advance(0.6);
    ASSERT_TRUE(bar()->streamer());
    EXPECT_EQ(bar()->tracks().size(), 3u) << "the older reader's pending start is no longer its own";
    newer->showRecordView();
    const ui::Point point = ui::testing::screenPointOfView(*newer->recordBtn());
    ui::testing::touchDown(point);
    ui::testing::passTime(0.8);
    auto recoder = RecoderController::defaultRecoder();
    ASSERT_TRUE(recoder->isRecoding());

    older.reset();
    EXPECT_TRUE(owns(newer));
    EXPECT_TRUE(bar()->streamer());
    EXPECT_EQ(bar()->view()->superview(), newer->view());
    EXPECT_TRUE(recoder->isRecoding());
    EXPECT_EQ(recoder->delegate().lock().get(), static_cast<RecoderDelegate*>(newer.get()));
    ui::testing::touchUp(point);

    // The newer one going lets go of both.
    recoder->startPlayerWithFilePath(*newer->recordPath());
    stack->popViewControllerAnimated(false);
    runUntilIdle();
    newer.reset();
    EXPECT_TRUE(bar()->delegate().expired());
    EXPECT_FALSE(bar()->streamer());
    EXPECT_FALSE(bar()->view()->superview());
    EXPECT_TRUE(recoder->delegate().expired());
    EXPECT_FALSE(recoder->isPlaying());
}

TEST_F(ClassicArticleControllerTest, OfflineTheBarReadsButIsNotPlacedUntilAPageCame) {
    net::testing::setReachabilityStatus(net::NotReachable);
    auto reader = open(0);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->pageLoader()->noRequest());
    advance(0.6);
    EXPECT_TRUE(bar()->streamer());
    EXPECT_NE(bar()->view()->superview(), reader->view());

    net::testing::setReachabilityStatus(net::ReachableViaWiFi);
    reader->triggerRefresh();
    ASSERT_TRUE(waitForPage(*reader->pageLoader()->webView()));
    EXPECT_EQ(bar()->view()->superview(), reader->view());
}

}  // namespace
