// The music page and the my-music list on the manual clock, against the demo server (songs, pictures and the
// short-link endpoint) and the shipped database: the page's layout and its one bar, the remote control and
// the now-playing information, what a share carries from track to track, who stops the bar when pages
// overlap, and the downloaded songs listed, played from their files, deleted and gone behind the app's back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Audio/MusicManager.h"
#include "Audio/MyMusicViewController.h"
#include "Audio/PlayerSuperViewController.h"
#include "AudioTestSupport.h"
#include "Content/HXTableView.h"
#include "Content/WeiboShortLink.h"
#include "Media/NowPlayingInfoCenter.h"
#include "Model/AbstractSelectAction.h"
#include "Model/MusicAbstract.h"
#include "Model/NewsManager.h"
#include "Model/Track.h"
#include "Share/HXEmailSharing.h"
#include "Shell/HXSlideNavigationController.h"
#include "Shell/UIViewControllerPushPop.h"
#include "UIKit/Application.h"
#include "UIKit/Event.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/Responder.h"
#include "UIKit/UIKitTesting.h"
#include "support/ViewDumpFixture.h"
#include "tools/demo-server/DemoServer.h"

namespace {

using audio_testing::fixture;
using ns::testing::runUntilIdle;
using ns::testing::spinUntil;

// The request path of the short-link endpoint on the demo server. SetUp points the service's
// shortLinkURL at this path, and the request counters below filter the server's log by it.
constexpr const char* kShortLinkPath = "2/short_url/shorten.json";

// Reads a whole file as raw bytes, so fixture audio can be handed to saveMusicFile as if it had
// been downloaded.
ns::Data bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return ns::Data(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MusicScreensTest : public audio_testing::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        // The server has to start before the settings override, because that override needs
        // server->urlFor to build the short-link address.
        server = startDemoServer();
        ns::Bundle::setSettingsOverride(ns::Value(ns::Dictionary{
            {"services",
             ns::Dictionary{{"sinaWeibo", ns::Dictionary{{"appKey", "1234567890"},
                                                         {"shortLinkURL", server->urlFor(kShortLinkPath)}}}}},
        }));
        // Clears the now-playing information that an earlier test may have left in the shared
        // center.
        media::NowPlayingInfoCenter::defaultCenter().resetForTesting();
        // Pages are pushed without animation, so a selected song's page is on the stack after one
        // runUntilIdle.
        AbstractScreens::pushRoute().replace(
            [](ui::ViewController& sender, const ui::ViewControllerPtr& screen, bool) {
                UIViewControllerPushPop::pushViewController(sender, screen, false);
            });
        root = std::make_shared<HXViewController>();
        stack = HXSlideNavigationController::initWithRootViewController(root);
        window->setRootViewController(stack);
        // Lets the root page load and lay out before the test starts.
        runUntilIdle();
    }
    void TearDown() override {
        // Every page goes and the bar stops before the test support lets the bar go.
        if (stack) {
            // The pages leave the stack first, while the window still holds it.
            stack->popToRootViewControllerAnimated(false);
            runUntilIdle();
        }
        window->setRootViewController(nullptr);
        stack.reset();
        root.reset();
        // The bar is one shared object across tests, so it is stopped here, and no stream carries
        // over into the next test.
        PlayerSuperViewController::playerViewController()->stop();
        // Waits for short-link requests still in flight, so none of them is answered after the
        // server stops.
        ASSERT_TRUE(spinUntil([] { return WeiboShortLink::testing::pendingRequests() == 0; }));
        // An empty block run synchronously on the news queue returns only after the work queued
        // before it, such as saved music rows, has finished.
        if (auto news = newsManagerOf(*CoreDunMar::sharedCore())) news->news_queue()->sync([] {});
        server->stop();
        ns::Bundle::setSettingsOverride(std::nullopt);
        AudioFixture::TearDown();
    }

    // A song of the demo server: its audio and picture there, its lyrics none.
    std::shared_ptr<MusicAbstract> song(const std::string& id, int number) const {
        // Title and author come from the id; the audio and picture addresses come from the number,
        // on the demo server.
        auto item = std::make_shared<MusicAbstract>();
        item->setAbstractId(id);
        item->setTitle("歌" + id);
        item->setAuthor("歌手" + id);
        item->setPlayURL(server->urlFor("media/music/song-" + std::to_string(number) + ".mp3"));
        item->setImageUrl(server->urlFor("media/pic/cover-" + std::to_string(number) + ".jpg"));
        return item;
    }

    std::shared_ptr<PlayerSuperViewController> push(const std::vector<TrackPtr>& tracks, long index,
                                                    bool fromMyMusic = false) {
        auto page = std::make_shared<PlayerSuperViewController>();
        // fromMyMusic disables the bar's download button, which is what the my-music list does.
        page->setDisableDownLoadBtn(fromMyMusic);
        // With an empty list, index is never used to pick a track, so push({}, 0) is allowed.
        if (!tracks.empty()) {
            page->setSongtitle(tracks[static_cast<std::size_t>(index)]->title());
            page->setSingerName(tracks[static_cast<std::size_t>(index)]->author());
        }
        page->initPlayerViewController(tracks, index);
        stack->pushViewController(page, false);
        // Lets the pushed page appear, which attaches the bar to it.
        runUntilIdle();
        return page;
    }

    // Gives the text of the first Label among the title view's subviews. A page with no title
    // view, or one with no label, gives "", so a cleared page compares equal to the empty string.
    static std::string barTitle(ui::ViewController& screen) {
        auto titleView = screen.navigationItem()->titleView();
        if (!titleView) return "";
        for (const auto& subview : titleView->subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(subview)) return label->text();
        return "";
    }
    static std::optional<std::string> nowPlaying(const char* key) {
        // Looks up one key of the shared now-playing dictionary and reads it as text.
        return ns::Value(media::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo())[key].text();
    }
    std::size_t shortLinkRequests() const {
        std::size_t count = 0;
        // Adds the comparison result, 0 or 1, for each logged request.
        for (const auto& request : server->requests()) count += request.path == kShortLinkPath;
        return count;
    }
    // Keeps the query of the last short-link request, which carries the long address sent; it
    // stays empty when there was no such request.
    std::string lastLongUrl() const {
        std::string query;
        for (const auto& request : server->requests())
            if (request.path == kShortLinkPath) query = request.query;
        return query;
    }
    static bool playing() {
        const auto& stream = PlayerSuperViewController::playerViewController()->streamer();
        // True only while a streamer exists and reports Playing, so it can be polled before any
        // stream has been made.
        return stream && stream->status() == media::StreamPlayerStatusPlaying;
    }

    std::unique_ptr<demo::DemoServer> server;
    HXViewControllerPtr root;
    std::shared_ptr<HXSlideNavigationController> stack;
};

TEST_F(MusicScreensTest, OpeningASongLaysOutThePageAndPlaysTheListFromIt) {
    ns::Array list;
    // Three songs go into an Array the way a list screen hands them over; selectAction is given
    // list[1] with current index 1, so "歌2" opens with all three songs as its list.
    for (int i = 1; i <= 3; ++i) list.push_back(ns::Value(song(std::to_string(i), i)));
    AbstractSelectAction::selectAction(list[1].objectAs<MusicAbstract>(), *root,
                                       {{AbstractSelectAction::kFurtherInfoMusicList, ns::Value(list)},
                                        {AbstractSelectAction::kFurtherInfoCurrentIndex, ns::Value(1)}});
    runUntilIdle();
    // The page that selectAction pushed is the top of the stack.
    auto page = std::dynamic_pointer_cast<PlayerSuperViewController>(stack->viewControllers().back());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->songTracks().size(), 3u);
    EXPECT_EQ(barTitle(*page), "歌2");
    EXPECT_EQ(page->nameLabel()->text(), "歌手2");

    // A 4-inch screen: the name under the bar's title, the large picture, the bar 10 points under it.
    EXPECT_EQ(page->nameLabel()->frame(), (ui::Rect{0, 57, 320, 9}));
    EXPECT_EQ(page->singerPhoto()->frame(), (ui::Rect{45, 81, 230, 295}));
    EXPECT_EQ(page->singerPhoto()->layer()->cornerRadius(), 4);
    const auto& bar = PlayerSuperViewController::playerViewController();
    // The shared bar is moved into the page's own view.
    EXPECT_EQ(bar->view()->superview(), page->view());
    EXPECT_EQ(bar->view()->frame(), (ui::Rect{0, 386, 320, 182}));
    EXPECT_FALSE(bar->downloadBtn()->isHidden()) << "a list's songs can be downloaded";
    EXPECT_EQ(bar->currentTrackIndex(), 1u);
    ASSERT_TRUE(playUntil(playing, 5));
    // The bar reports to the page that owns it now.
    EXPECT_EQ(bar->delegate().lock(), page);

    // The picture comes straight from the net.
    ASSERT_TRUE(spinUntil([&] {
        runUntilIdle();
        return page->singerPhoto()->image() != nullptr;
    }));
    // The playing time, the slider and the lyric line move with the clock the decoder keeps up with.
    EXPECT_TRUE(testing_support::matchesDumpFixture(
        testing_support::stableDump(*page->view(), {{bar->playTimeLabel().get(), bar->progressSlider().get(),
                                                     bar->LRCTableView().get()}}),
        "music-page"));

    EXPECT_TRUE(ui::Application::sharedApplication().isReceivingRemoteControlEvents());
    // The page takes first responder so that remote-control events reach it.
    EXPECT_TRUE(page->isFirstResponder());
    EXPECT_EQ(nowPlaying(media::MPMediaItemPropertyTitle), "歌2");
    EXPECT_EQ(nowPlaying(media::MPMediaItemPropertyArtist), "歌手2");
    // The artwork joins the information once its picture has come.
    ASSERT_TRUE(spinUntil([] {
        runUntilIdle();
        return media::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo().contains(
            media::MPMediaItemPropertyArtwork);
    }));
}

TEST_F(MusicScreensTest, TheRemoteControlDrivesTheBarAndNowPlayingFollowsTheTrack) {
    std::vector<TrackPtr> tracks;
    for (int i = 1; i <= 3; ++i)
        tracks.push_back(AbstractSelectAction::songTrack(*song(std::to_string(i), i)));
    auto page = push(tracks, 0);
    const auto& bar = PlayerSuperViewController::playerViewController();
    ASSERT_TRUE(playUntil(playing, 5));

    // Gives Idle when there is no streamer, so the predicate never reads through a null streamer.
    auto status = [&] { return bar->streamer() ? bar->streamer()->status() : media::StreamPlayerStatusIdle; };
    struct Step {
        long subtype;
        media::StreamPlayerStatus status;
        unsigned index;
    };
    // Stop, the headset's toggle and seeking do nothing; play after pause resumes; next and previous move.
    for (const Step& step :
         {Step{ui::UIEventSubtypeRemoteControlPause, media::StreamPlayerStatusPaused, 0},
          Step{ui::UIEventSubtypeRemoteControlTogglePlayPause, media::StreamPlayerStatusPaused, 0},
          Step{ui::UIEventSubtypeRemoteControlStop, media::StreamPlayerStatusPaused, 0},
          Step{ui::UIEventSubtypeRemoteControlBeginSeekingForward, media::StreamPlayerStatusPaused, 0},
          Step{ui::UIEventSubtypeRemoteControlPlay, media::StreamPlayerStatusPlaying, 0},
          Step{ui::UIEventSubtypeRemoteControlNextTrack, media::StreamPlayerStatusPlaying, 1},
          Step{ui::UIEventSubtypeRemoteControlNextTrack, media::StreamPlayerStatusPlaying, 2},
          Step{ui::UIEventSubtypeRemoteControlPreviousTrack, media::StreamPlayerStatusPlaying, 1}}) {
        SCOPED_TRACE(step.subtype);
        ui::testing::sendRemoteControl(step.subtype);
        // Each step sends one event, waits for the expected status, and then checks that the
        // index, the now-playing title, the bar title and the name label agree: index 2 gives "歌3"
        // and "歌手3".
        EXPECT_TRUE(playUntil([&] { return status() == step.status; }, 5));
        EXPECT_EQ(bar->currentTrackIndex(), step.index);
        const std::string title = "歌" + std::to_string(step.index + 1);
        EXPECT_EQ(nowPlaying(media::MPMediaItemPropertyTitle), title);
        EXPECT_EQ(barTitle(*page), title);
        EXPECT_EQ(page->nameLabel()->text(), "歌手" + std::to_string(step.index + 1));
    }

    // A delegate index outside the list clears the page and the now-playing information.
    page->didClickPlayNext(7);
    EXPECT_EQ(barTitle(*page), "");
    EXPECT_EQ(page->nameLabel()->text(), "");
    EXPECT_FALSE(page->singerPhoto()->image());
}

TEST_F(MusicScreensTest, AnEmptyListOpensNothingAndAPageWithoutTracksStaysQuiet) {
    // A favourite song opened without its list.
    auto favourite = song("1", 1);
    // An empty further-info dictionary has no list to play from, so selectAction returns false and
    // the stack keeps only the root page.
    EXPECT_FALSE(AbstractSelectAction::selectAction(favourite, *root, {}));
    EXPECT_EQ(stack->viewControllers().size(), 1u);

    auto page = push({}, 0);
    const auto& bar = PlayerSuperViewController::playerViewController();
    EXPECT_FALSE(bar->streamer());
    EXPECT_FALSE(page->currentTrack());
    EXPECT_TRUE(media::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo().empty());
    // Sharing with no current track builds a message without a link and asks the server for
    // nothing, as the count at the end confirms.
    page->shareBarItemAction();
    EXPECT_FALSE(page->configShareMessage(std::nullopt, 2)->linkUrl());
    page->shareFlow()->shareBoardView()->cancelAction();
    // Remote-control events with an empty list start no stream.
    ui::testing::sendRemoteControl(ui::UIEventSubtypeRemoteControlNextTrack);
    ui::testing::sendRemoteControl(ui::UIEventSubtypeRemoteControlPlay);
    EXPECT_FALSE(bar->streamer());
    EXPECT_EQ(shortLinkRequests(), 0u);
}

TEST_F(MusicScreensTest, ADownloadedSongSharesItsAddressOnTheNetNeverItsFile) {
    auto downloaded = song("1", 1);
    // The file is stored under the song's address on the net, which is how the my-music list finds
    // it again.
    ASSERT_TRUE(MusicManager::saveMusicFile(downloaded->playURL(), bytesOf(fixture("tone-1s.mp3"))));
    auto fileOnly = song("2", 2);
    // This song's only play address is a file URL, with nothing on the net behind it.
    fileOnly->setPlayURL(ns::URL::fileURLWithPath(fixture("tone-3s.mp3")).absoluteString());
    // The file exists, so the track's audio address is the file.
    const TrackPtr fromFile = MyMusicViewController::trackForSong(downloaded);
    ASSERT_TRUE(fromFile->audioFileURL() && fromFile->audioFileURL()->isFileURL());
    auto page = push({fromFile, AbstractSelectAction::songTrack(*fileOnly)}, 0, true);

    // The share link is the net address, even though the track plays from its file.
    EXPECT_EQ(page->currentAbstract()->link(), downloaded->playURL());
    page->shareBarItemAction();
    ASSERT_TRUE(spinUntil([&] { return page->weiboShortLink().has_value(); }));
    // The long address sent for shortening names the song on the server and never a file path.
    EXPECT_NE(lastLongUrl().find("song-1.mp3"), std::string::npos) << lastLongUrl();
    EXPECT_EQ(lastLongUrl().find("file"), std::string::npos);
    EXPECT_EQ(page->configShareMessage(std::nullopt, 2)->linkUrl(), page->weiboShortLink());
    page->shareFlow()->shareBoardView()->cancelAction();
    page->emailButtonAction();
    const auto body = HXEmailSharing::sharedHXEmailSharing()->body().value_or("");
    EXPECT_NE(body.find(*downloaded->playURL()), std::string::npos);
    EXPECT_EQ(body.find("file:"), std::string::npos);

    // A track with nothing but a file shares without a link and asks for none.
    PlayerSuperViewController::playerViewController()->playNextTrack();
    EXPECT_FALSE(page->currentAbstract()->link());
    // The count before the share, so the test can show that the share added no request.
    const auto asked = shortLinkRequests();
    page->shareBarItemAction();
    runUntilIdle();
    EXPECT_EQ(shortLinkRequests(), asked);
    EXPECT_FALSE(page->configShareMessage(std::nullopt, 2)->linkUrl());
    page->shareFlow()->shareBoardView()->cancelAction();
    page->emailButtonAction();
    EXPECT_EQ(HXEmailSharing::sharedHXEmailSharing()->body()->find("file:"), std::string::npos);
}

TEST_F(MusicScreensTest, AShareAfterAChangeOfTrackAsksAgainAndGoesWithoutALinkUntilTheAnswer) {
    auto page = push(
        {AbstractSelectAction::songTrack(*song("1", 1)), AbstractSelectAction::songTrack(*song("2", 2))}, 0);
    // Opening the share board starts the short-link request.
    page->shareBarItemAction();
    EXPECT_FALSE(page->isPanValid()) << "swipe-back is off while the board is up";
    EXPECT_FALSE(page->configShareMessage(std::nullopt, 2)->linkUrl()) << "before the answer";
    ASSERT_TRUE(spinUntil([&] { return page->weiboShortLink().has_value(); }));
    const auto first = page->weiboShortLink();
    EXPECT_EQ(page->configShareMessage(std::nullopt, 2)->linkUrl(), first);
    page->shareFlow()->shareBoardView()->cancelAction();
    EXPECT_TRUE(page->isPanValid());
    page->shareBarItemAction();
    runUntilIdle();
    // The short link is kept for the same track, so a second share sends no new request.
    EXPECT_EQ(shortLinkRequests(), 1u) << "the link of the same track is not asked for again";
    page->shareFlow()->shareBoardView()->cancelAction();

    // The next track: its own link is asked for, and the first track's is never sent for it.
    demo::ScriptedReply held;
    // The server holds the next short-link request behind the gate named "short" until openGate,
    // so the share can be checked while the answer is still pending.
    held.holdUntil = "short";
    held.pass = true;
    server->pushReply(kShortLinkPath, held);
    PlayerSuperViewController::playerViewController()->playNextTrack();
    page->shareBarItemAction();
    ASSERT_TRUE(spinUntil([&] { return server->heldCount("short") == 1; }));
    EXPECT_FALSE(page->configShareMessage(std::nullopt, 2)->linkUrl()) << "until the answer";
    server->openGate("short");
    // Waits until the link differs from the first track's, that is, until the second track's
    // answer has arrived.
    ASSERT_TRUE(spinUntil([&] { return page->weiboShortLink() != first; }));
    EXPECT_EQ(shortLinkRequests(), 2u);
    EXPECT_NE(lastLongUrl().find("song-2.mp3"), std::string::npos);
    const auto second = page->configShareMessage(std::nullopt, 2)->linkUrl();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
}

TEST_F(MusicScreensTest, APageGoingAfterANewerOneLeavesTheBarToIt) {
    const std::vector<TrackPtr> tracks{AbstractSelectAction::songTrack(*song("1", 1)),
                                       AbstractSelectAction::songTrack(*song("2", 2))};
    auto older = push(tracks, 0);
    const auto& bar = PlayerSuperViewController::playerViewController();
    ASSERT_TRUE(playUntil(playing, 5));
    // The older page is off the stack but still held (by a late callback, say) when a newer page opens.
    stack->popViewControllerAnimated(false);
    runUntilIdle();
    ASSERT_TRUE(bar->streamer()) << "the older page is not gone yet";
    auto newer = push(tracks, 1);
    ASSERT_TRUE(playUntil(playing, 5));

    // Releasing the older page does not stop the bar, because the bar's delegate is now the newer
    // page.
    older.reset();
    EXPECT_TRUE(bar->streamer()) << "the newer page's music plays on";
    EXPECT_EQ(bar->delegate().lock(), newer);
    EXPECT_EQ(bar->view()->superview(), newer->view());
    EXPECT_TRUE(ui::Application::sharedApplication().isReceivingRemoteControlEvents());
    ui::testing::sendRemoteControl(ui::UIEventSubtypeRemoteControlPause);
    EXPECT_TRUE(playUntil(
        [&] { return bar->streamer() && bar->streamer()->status() == media::StreamPlayerStatusPaused; }, 5))
        << "the newer page still answers the remote control";

    // Once the last page is both popped and released, the music stops, the bar loses its delegate
    // and view parent, and remote control is turned off.
    stack->popViewControllerAnimated(false);
    runUntilIdle();
    newer.reset();
    EXPECT_FALSE(bar->streamer()) << "the last page stops the music";
    EXPECT_TRUE(bar->delegate().expired());
    EXPECT_FALSE(ui::Application::sharedApplication().isReceivingRemoteControlEvents());
    EXPECT_FALSE(bar->view()->superview());
}

TEST_F(MusicScreensTest, ASecondPageReusesTheBarWithItsOwnSettingsAndTheModeChosenLast) {
    const std::vector<TrackPtr> tracks{AbstractSelectAction::songTrack(*song("1", 1)),
                                       AbstractSelectAction::songTrack(*song("2", 2))};
    auto first = push(tracks, 0, true);
    const auto& bar = PlayerSuperViewController::playerViewController();
    EXPECT_TRUE(bar->downloadBtn()->isHidden()) << "from my music";
    // A touch down on the right button sets the play mode to kSingle.
    bar->playerRightButton()->sendActionsForControlEvents(ui::UIControlEventTouchDown);
    EXPECT_EQ(bar->curreMusicModelType(), PlayerViewController::kSingle);
    stack->popViewControllerAnimated(false);
    runUntilIdle();
    first.reset();
    EXPECT_FALSE(bar->streamer());

    // The new page sets the download button again from its own argument, and it replaces the track
    // list, but it keeps the mode chosen on the earlier page.
    auto second = push({tracks[1]}, 0);
    EXPECT_EQ(bar, PlayerSuperViewController::playerViewController());
    EXPECT_FALSE(bar->downloadBtn()->isHidden()) << "from a list";
    EXPECT_EQ(bar->curreMusicModelType(), PlayerViewController::kSingle);
    EXPECT_EQ(bar->tracks().size(), 1u);
    EXPECT_TRUE(bar->streamer()) << "started afresh";
}

// --- My music

class MyMusicTest : public MusicScreensTest {
protected:
    // Stores the songs as downloaded, oldest first; those named get their file.
    void download(const std::vector<std::shared_ptr<MusicAbstract>>& songs,
                  const std::vector<bool>& withFile) {
        auto news = newsManagerOf(*CoreDunMar::sharedCore());
        for (std::size_t i = 0; i < songs.size(); ++i) {
            // One second per song gives each a later time stamp, and the list shows the newest
            // first.
            ns::testing::advance(1);  // a later time stamp: listed before the earlier ones
            // The path is worked out from the address whether or not a file is saved, so a song
            // without a file still gets a row that points to a path with nothing there.
            const auto path = MusicManager::musicPathForKey(songs[i]->playURL());
            if (withFile[i]) {
                ASSERT_TRUE(
                    MusicManager::saveMusicFile(songs[i]->playURL(), bytesOf(fixture("tone-1s.mp3"))));
            }
            ASSERT_TRUE(news->saveMusicAbstract(songs[i], *path));
        }
    }
    // Pushes the list and waits until its table shows the given number of rows. It uses EXPECT,
    // not ASSERT, because ASSERT macros return void and cannot be used in a function that returns
    // a value.
    std::shared_ptr<MyMusicViewController> showList(std::size_t rows) {
        auto list = std::make_shared<MyMusicViewController>();
        stack->pushViewController(list, false);
        runUntilIdle();
        EXPECT_TRUE(spinUntil([&] {
            runUntilIdle();
            return list->contentTableView()->numberOfRowsInSection(0) == static_cast<long>(rows);
        }));
        return list;
    }
};

TEST_F(MyMusicTest, WithNoSongsTheCoverSaysSo) {
    auto list = std::make_shared<MyMusicViewController>();
    stack->pushViewController(list, false);
    ASSERT_TRUE(spinUntil([&] {
        runUntilIdle();
        return !list->coverView()->isHidden();
    }));
    EXPECT_EQ(barTitle(*list), "我的音乐");
    EXPECT_EQ(list->coverView()->textLabel()->text(), kMyMusicEmptyText);
    EXPECT_FALSE(list->coverView()->textLabel()->isHidden());
    EXPECT_FALSE(list->coverView()->retryButton()->isUserInteractionEnabled()) << "no retry";
    // The table starts at 64 points and fills the rest of a 568-point screen: 64 + 504 = 568.
    EXPECT_EQ(list->contentTableView()->frame(), (ui::Rect{0, 64, 320, 504}));
}

TEST_F(MyMusicTest, TheThirdOfFiveSongsPlaysTheListFromItsFiles) {
    std::vector<std::shared_ptr<MusicAbstract>> songs;
    for (int i = 1; i <= 5; ++i) songs.push_back(song(std::to_string(i), i));
    // Stored oldest first, so listed 5, 4, 3, 2, 1; songs 2 and 4 lost their files, their rows stayed.
    download(songs, {true, false, true, false, true});
    auto list = showList(5);
    EXPECT_TRUE(list->coverView()->isHidden());
    EXPECT_TRUE(testing_support::matchesDumpFixture(testing_support::stableDump(*list->view()), "my-music"));
    // Rows run 5, 4, 3, 2, 1, so row 2 is song 3.
    list->tableViewDidSelectRowAtIndexPath(*list->contentTableView(), {0, 2});
    ns::testing::advance(0.5);  // the push slides in
    auto page = std::dynamic_pointer_cast<PlayerSuperViewController>(stack->viewControllers().back());
    ASSERT_TRUE(page);
    ASSERT_EQ(page->songTracks().size(), 5u);
    EXPECT_EQ(barTitle(*page), "歌3");
    EXPECT_EQ(page->singerName(), "歌手3");
    EXPECT_EQ(page->singerPhotoUrl(), songs[2]->imageUrl());
    const auto& bar = PlayerSuperViewController::playerViewController();
    EXPECT_EQ(bar->currentTrackIndex(), 2u);
    EXPECT_TRUE(bar->downloadBtn()->isHidden());
    // Row r is songs[4 - r]. Rows 0, 2 and 4 are songs 5, 3 and 1, which kept their files, so
    // hasFile is row % 2 == 0.
    for (std::size_t row = 0; row < 5; ++row) {
        const auto& track = page->songTracks()[row];
        const auto& item = songs[4 - row];
        SCOPED_TRACE(*item->title());
        const bool hasFile = row % 2 == 0;
        // A song without its file still has an audio address, which is then its net address and
        // not a file URL.
        ASSERT_TRUE(track->audioFileURL());
        EXPECT_EQ(track->audioFileURL()->isFileURL(), hasFile);
        if (hasFile) {
            EXPECT_EQ(track->audioFileURL()->path(), *MusicManager::musicPathForKey(item->playURL()));
        }
        EXPECT_EQ(track->playURL(), item->playURL()) << "the address on the net is kept";
        EXPECT_EQ(track->audioIndicate(), item->abstractId());
        EXPECT_EQ(track->author(), item->author());
    }
    ASSERT_TRUE(playUntil(playing, 5));
}

TEST_F(MyMusicTest, AFileDeletedBehindTheAppsBackPlaysFromTheNetAndThePageGoesOn) {
    download({song("1", 1), song("2", 2)}, {true, true});
    auto list = showList(2);
    // Song 2 was stored last, so row 0 is song 2 and the track after it is song 1.
    list->tableViewDidSelectRowAtIndexPath(*list->contentTableView(), {0, 0});
    ns::testing::advance(0.5);
    auto page = std::dynamic_pointer_cast<PlayerSuperViewController>(stack->viewControllers().back());
    ASSERT_TRUE(page);
    ASSERT_TRUE(playUntil(playing, 5));
    // The next song's file goes while the first plays.
    const auto next = page->songTracks()[1];
    ASSERT_TRUE(next->audioFileURL()->isFileURL());
    // The second track's file is removed while the first track plays.
    std::filesystem::remove(next->audioFileURL()->path());

    const auto& bar = PlayerSuperViewController::playerViewController();
    ASSERT_TRUE(playUntil([&] { return bar->currentTrackIndex() == 1 && playing(); }, 10))
        << "the end of the first song moves on to the second, streamed";
    ASSERT_TRUE(bar->streamer());
    // Without the file, the stream goes to the song's net address.
    EXPECT_EQ(bar->streamer()->audioFile()->audioFileURL().absoluteString(), *next->playURL());
    // The second track is song 1, so the bar title is "歌1".
    EXPECT_EQ(barTitle(*page), "歌1");
    EXPECT_EQ(page->currentAbstract()->link(), next->playURL());
}

TEST_F(MyMusicTest, SwipeDeletesTheSongStoppingItFirstWhenItPlays) {
    auto first = song("1", 1);
    auto second = song("2", 2);
    download({first, second}, {true, true});
    auto list = showList(2);
    // The bar still plays the newest song (its page left without stopping it).
    const auto& bar = PlayerSuperViewController::playerViewController();
    // The bar plays the second song without a page, as if its page had left without stopping it.
    bar->setTracks({MyMusicViewController::trackForSong(second)});
    bar->setCurrentTrackIndex(0);
    bar->start();
    ASSERT_TRUE(playUntil(playing, 5));

    auto table = list->contentTableView();
    // Row 1 is the older song, which is not the one playing.
    ASSERT_TRUE(ui::testing::swipeToDelete(*table, {0, 1}));
    table->commitDeleteConfirmation();
    EXPECT_TRUE(bar->streamer()) << "another song plays on";
    EXPECT_FALSE(MusicManager::isMusicFileExist(first->playURL()));
    // One row is left, so the empty cover stays hidden.
    EXPECT_TRUE(list->coverView()->isHidden());

    list->tableViewCommitEditingStyleForRowAtIndexPath(*table, ui::UITableViewCellEditingStyleDelete, {0, 3});
    EXPECT_EQ(table->numberOfRowsInSection(0), 1) << "a row beyond the list: nothing";

    // Row 0 is now the song that is playing.
    ASSERT_TRUE(ui::testing::swipeToDelete(*table, {0, 0}));
    table->commitDeleteConfirmation();
    EXPECT_FALSE(bar->streamer()) << "the song playing stops before its file goes";
    EXPECT_FALSE(MusicManager::isMusicFileExist(second->playURL()));
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(list->coverView()->isHidden()) << "the last row gone: the empty cover at once";
    auto news = newsManagerOf(*CoreDunMar::sharedCore());
    // The database rows go along with the files.
    EXPECT_FALSE(news->isMusicAbstractExis(first));
    EXPECT_FALSE(news->isMusicAbstractExis(second));
}

}  // namespace
