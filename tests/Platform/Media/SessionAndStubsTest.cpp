/*
 * Checks three small media pieces on the shared media test base: the process-wide audio session
 * keeps only categories it knows, the now-playing center keeps the dictionary it is given while
 * recording its title, and a vibration is recorded. The movie player test registers observers on
 * the shared notification center with the player as sender. It then drives the player through two
 * plays, a fullscreen round trip and two stops, and expects one notice of each kind, delivered
 * only on a later pass. The observers are removed at the end because the center outlives the test.
 */
#include <vector>

#include "Foundation/NotificationCenter.h"
#include "Media/AudioSession.h"
#include "Media/MoviePlayerController.h"
#include "Media/NowPlayingInfoCenter.h"
#include "MediaTestSupport.h"

namespace {

class SessionAndStubsTest : public mediatest::MediaTest {};

TEST_F(SessionAndStubsTest, SessionTakesKnownCategoriesOnly) {
    auto& session = media::AudioSession::sharedInstance();
    // The session is a process-wide singleton, so this expects playback as the category each test
    // starts in.
    EXPECT_EQ(session.category(), media::AVAudioSessionCategoryPlayback);
    EXPECT_TRUE(session.setCategory(media::AVAudioSessionCategoryRecord));
    // A name outside the known set is refused and leaves the earlier accepted category in place,
    // as the next check shows.
    EXPECT_FALSE(session.setCategory("kAudioSessionCategory_Nonsense"));
    EXPECT_EQ(session.category(), media::AVAudioSessionCategoryRecord);
    EXPECT_TRUE(session.setActive(true));
    EXPECT_TRUE(session.isActive());
}

TEST_F(SessionAndStubsTest, NowPlayingAndVibrationAreReadableAndRecorded) {
    auto& center = media::NowPlayingInfoCenter::defaultCenter();
    center.setNowPlayingInfo(
        {{media::MPMediaItemPropertyTitle, "第一课"},
         {media::MPMediaItemPropertyArtist, "老师"},
         {media::MPMediaItemPropertyArtwork, std::make_shared<media::MediaItemArtwork>(nullptr)}});
    EXPECT_EQ(center.nowPlayingInfo()[media::MPMediaItemPropertyArtist].text(), "老师");
    // The artwork is kept as an object and comes back through objectAs with its type.
    EXPECT_TRUE(
        center.nowPlayingInfo()[media::MPMediaItemPropertyArtwork].objectAs<media::MediaItemArtwork>());
    // Only the title reaches the recorded summary, once for the one call.
    EXPECT_EQ(ui::testing::recordedSummaries("nowPlaying"), (std::vector<std::string>{"第一课"}));
    media::AudioServicesPlaySystemSound(media::kSystemSoundID_Vibrate);
    EXPECT_EQ(ui::testing::recordedSummaries("vibrate").size(), 1u);
}

TEST_F(SessionAndStubsTest, MoviePlayerPostsEachNoticeOnceOnALaterPass) {
    auto movie =
        media::MoviePlayerController::initWithContentURL(*ns::URL::URLWithString("http://a.example/v.mp4"));
    EXPECT_EQ(movie->controlStyle(), media::MPMovieControlStyleEmbedded);
    ASSERT_TRUE(movie->view());
    std::vector<std::string> notices;
    auto& center = ns::NotificationCenter::defaultCenter();
    std::vector<ns::NotificationCenter::ObserverToken> tokens;
    for (const char* name : {media::MPMoviePlayerLoadStateDidChangeNotification,
                             media::MPMoviePlayerPlaybackDidFinishNotification,
                             media::MPMoviePlayerWillEnterFullscreenNotification,
                             media::MPMoviePlayerDidExitFullscreenNotification}) {
        tokens.push_back(center.addObserverForName(
            name, movie.get(), nullptr, [&](const ns::Notification& n) { notices.push_back(n.name); }));
    }
    movie->play();
    movie->play();
    movie->setFullscreen(true, true);
    // Two plays and a fullscreen entry have posted nothing yet: delivery waits for a pass of main.
    EXPECT_TRUE(notices.empty());
    ns::testing::runUntilIdle();
    movie->setFullscreen(false, true);
    movie->stop();
    movie->stop();
    ns::testing::runUntilIdle();
    // Repeated plays and stops each yield one notice, in the order the calls were made.
    EXPECT_EQ(notices, (std::vector<std::string>{media::MPMoviePlayerLoadStateDidChangeNotification,
                                                 media::MPMoviePlayerWillEnterFullscreenNotification,
                                                 media::MPMoviePlayerDidExitFullscreenNotification,
                                                 media::MPMoviePlayerPlaybackDidFinishNotification}));
    // The observers capture the local vector by reference, so they are removed before it goes out
    // of scope.
    for (auto token : tokens) {
        center.removeObserver(token);
    }
}

}  // namespace
