/*
 * Plays one item's address. The first play builds a stream source and a playback engine; the
 * engine opens a decoder over that source. The engine's duration report fills the item, and its
 * end or failure marks the player over and posts the matching notice. Destruction shuts the engine
 * down and cancels the source.
 */
#include "Media/URLPlayer.h"

#include "Dispatch/Queue.h"
#include "Foundation/BindWeak.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Thread.h"
#include "Media/PlaybackEngine.h"
#include "Media/StreamSource.h"

namespace media {

std::shared_ptr<URLPlayer> URLPlayer::initWithURL(const ns::URL& url) {
    return std::make_shared<URLPlayer>(Token{}, url);
}

URLPlayer::URLPlayer(Token, const ns::URL& url) : item_(std::make_shared<PlayerItem>(url)) {}

URLPlayer::~URLPlayer() {
    NS_ASSERT_MAIN_THREAD();
    if (engine_) {
        engine_->shutdown();
    }
    if (source_) {
        source_->cancel();
    }
}

void URLPlayer::post(const char* name) {
    // On a later pass: an owner that drops the player from the notice then does so outside its work.
    std::shared_ptr<PlayerItem> item = item_;
    std::string notice = name;
    dispatch::Queue::main()->async(
        [item, notice] { ns::NotificationCenter::defaultCenter().post(notice, item); });
}

void URLPlayer::over(const char* notice) {
    rate_ = 0;
    over_ = true;
    post(notice);
}

void URLPlayer::play() {
    NS_ASSERT_MAIN_THREAD();
    // An ended or failed player stays over: play never builds a second engine for it.
    if (over_) {
        return;
    }
    if (!engine_) {
        // No progress callback is given, because the decoder waits inside the source's blocking
        // read until bytes come.
        source_ = detail::StreamSource::make(item_->url().absoluteString(), nullptr);
        std::shared_ptr<detail::StreamSource> source = source_;
        engine_ = detail::PlaybackEngine::make(
            [source](std::string* error) {
                // The fetch begins only when the engine opens the decoder; a second start does
                // nothing.
                source->start();
                return detail::AudioDecoder::open(source, error);
            },
            item_->url().path(), false, [source] { source->cancel(); });
        std::shared_ptr<PlayerItem> item = item_;
        engine_->reports.durationKnown = [item](double seconds) { item->setDuration(seconds); };
        // The reports hold the player weakly, so the engine they live in does not keep its owner
        // alive.
        std::weak_ptr<URLPlayer> weak = weak_from_this();
        engine_->reports.ended =
            ns::bindWeak(weak, &URLPlayer::over, AVPlayerItemDidPlayToEndTimeNotification);
        engine_->reports.failed =
            ns::bindWeak(weak, &URLPlayer::over, AVPlayerItemFailedToPlayToEndTimeNotification);
    } else if (engine_->isDone()) {
        return;  // it ended under a pause: the end is on its way
    }
    rate_ = 1;
    engine_->play();
}

void URLPlayer::pause() {
    NS_ASSERT_MAIN_THREAD();
    if (engine_) {
        engine_->pause();
    }
    rate_ = 0;
}

double URLPlayer::currentTime() const {
    return engine_ ? engine_->currentTime() : 0;
}

}  // namespace media
