#pragma once
// The movie player, as a stand-in that shows no video: it keeps its address, style and full-screen state,
// gives a view to embed, and posts its notices (object = the player) on a later pass than the call that
// causes them. Main thread.

#include <memory>

#include "Foundation/URL.h"

namespace ui {
class View;
}

namespace media {

inline constexpr const char* MPMoviePlayerLoadStateDidChangeNotification =
    "MPMoviePlayerLoadStateDidChangeNotification";
inline constexpr const char* MPMoviePlayerPlaybackDidFinishNotification =
    "MPMoviePlayerPlaybackDidFinishNotification";
inline constexpr const char* MPMoviePlayerWillEnterFullscreenNotification =
    "MPMoviePlayerWillEnterFullscreenNotification";
inline constexpr const char* MPMoviePlayerDidEnterFullscreenNotification =
    "MPMoviePlayerDidEnterFullscreenNotification";
inline constexpr const char* MPMoviePlayerWillExitFullscreenNotification =
    "MPMoviePlayerWillExitFullscreenNotification";
inline constexpr const char* MPMoviePlayerDidExitFullscreenNotification =
    "MPMoviePlayerDidExitFullscreenNotification";

enum MovieControlStyle : long {
    MPMovieControlStyleNone = 0,
    MPMovieControlStyleEmbedded = 1,
    MPMovieControlStyleFullscreen = 2,
    MPMovieControlStyleDefault = MPMovieControlStyleEmbedded,
};

class MoviePlayerController : public std::enable_shared_from_this<MoviePlayerController> {
public:
    static std::shared_ptr<MoviePlayerController> initWithContentURL(const ns::URL& url);

    const ns::URL& contentURL() const { return contentURL_; }
    void setContentURL(const ns::URL& url) { contentURL_ = url; }
    MovieControlStyle controlStyle() const { return controlStyle_; }
    void setControlStyle(MovieControlStyle style) { controlStyle_ = style; }
    const std::shared_ptr<ui::View>& view() const { return view_; }
    const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }

    // The load state changes once after the first play; stop finishes playback once.
    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    bool isFullscreen() const { return fullscreen_; }
    void setFullscreen(bool fullscreen) { setFullscreen(fullscreen, false); }
    void setFullscreen(bool fullscreen, bool animated);

    explicit MoviePlayerController(const ns::URL& url);

private:
    void postLater(const char* name);

    ns::URL contentURL_;
    MovieControlStyle controlStyle_ = MPMovieControlStyleEmbedded;
    std::shared_ptr<ui::View> view_;
    std::shared_ptr<ui::View> backgroundView_;
    bool playing_ = false;
    bool loaded_ = false;
    bool finished_ = false;
    bool fullscreen_ = false;
};

}  // namespace media
