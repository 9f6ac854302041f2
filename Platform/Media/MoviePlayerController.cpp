/*
 * A movie player that plays nothing: play, stop and full-screen changes only set flags and post
 * notices. postLater queues each notice on the main queue with a strong reference to the player,
 * so the notice arrives on a later pass and the player lives until then. Every mutating call
 * asserts the main thread.
 */
#include "Media/MoviePlayerController.h"

#include "Dispatch/Queue.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Thread.h"
#include "UIKit/View.h"

namespace media {

std::shared_ptr<MoviePlayerController> MoviePlayerController::initWithContentURL(const ns::URL& url) {
    return std::make_shared<MoviePlayerController>(url);
}

MoviePlayerController::MoviePlayerController(const ns::URL& url)
    : contentURL_(url), view_(std::make_shared<ui::View>()), backgroundView_(std::make_shared<ui::View>()) {
    view_->addSubview(backgroundView_);
}

void MoviePlayerController::postLater(const char* name) {
    // shared_from_this needs the player to be owned by a shared_ptr, which initWithContentURL
    // provides.
    std::shared_ptr<MoviePlayerController> self = shared_from_this();
    std::string notice = name;
    dispatch::Queue::main()->async(
        [self, notice] { ns::NotificationCenter::defaultCenter().post(notice, self); });
}

void MoviePlayerController::play() {
    NS_ASSERT_MAIN_THREAD();
    playing_ = true;
    // Play after stop clears finished, so a later stop posts the finish notice again, while the
    // load notice is posted only on the first play.
    finished_ = false;
    if (!loaded_) {
        loaded_ = true;
        postLater(MPMoviePlayerLoadStateDidChangeNotification);
    }
}

void MoviePlayerController::stop() {
    NS_ASSERT_MAIN_THREAD();
    playing_ = false;
    // Stop without any play still posts the finish notice once.
    if (!finished_) {
        finished_ = true;
        postLater(MPMoviePlayerPlaybackDidFinishNotification);
    }
}

void MoviePlayerController::setFullscreen(bool fullscreen, bool) {
    NS_ASSERT_MAIN_THREAD();
    // Asking for the current state posts nothing; the animated flag is ignored.
    if (fullscreen == fullscreen_) {
        return;
    }
    fullscreen_ = fullscreen;
    // The will-notice is queued before the did-notice, so observers get them in that order.
    postLater(fullscreen ? MPMoviePlayerWillEnterFullscreenNotification
                         : MPMoviePlayerWillExitFullscreenNotification);
    postLater(fullscreen ? MPMoviePlayerDidEnterFullscreenNotification
                         : MPMoviePlayerDidExitFullscreenNotification);
}

}  // namespace media
