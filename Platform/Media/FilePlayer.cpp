#include "Media/FilePlayer.h"

#include <algorithm>

#include "Foundation/Thread.h"
#include "Media/AudioDecoder.h"
#include "Media/PlaybackEngine.h"

namespace media {

namespace {

// The phone's codes for a file it cannot open ('fmt?') and one that fails while decoding.
constexpr long kUnsupportedFile = 1718449215;
constexpr long kDecodeFailure = 1685348671;  // 'dat?'

}  // namespace

std::shared_ptr<FilePlayer> FilePlayer::initWithContentsOfURL(const ns::URL& url, ns::Error* error) {
    NS_ASSERT_MAIN_THREAD();
    std::string why;
    // Opened once here, so a file that is missing or not audio is refused now, as the phone does.
    std::unique_ptr<detail::AudioDecoder> decoder =
        url.isFileURL() ? detail::AudioDecoder::open(url.path(), &why) : nullptr;
    if (!decoder) {
        if (error) {
            *error = ns::Error::withDescription(
                NSOSStatusErrorDomain, kUnsupportedFile,
                "The file " + url.path() + " cannot be played" + (why.empty() ? "" : ": " + why));
        }
        return nullptr;
    }
    auto player = std::make_shared<FilePlayer>(url, decoder->duration());
    detail::addSessionClient(player);
    return player;
}

FilePlayer::FilePlayer(ns::URL url, double duration) : url_(std::move(url)), duration_(duration) {}

FilePlayer::~FilePlayer() {
    if (engine_) {
        engine_->shutdown();
    }
}

void FilePlayer::makeEngine() {
    const std::string path = url_.path();
    engine_ = detail::PlaybackEngine::make(
        [path](std::string* error) { return detail::AudioDecoder::open(path, error); }, path, true);
    engine_->setVolume(volume_);
    std::weak_ptr<FilePlayer> weak = weak_from_this();
    engine_->reports.durationKnown = [this](double seconds) {
        if (duration_ <= 0) {
            duration_ = seconds;
        }
    };
    engine_->reports.ended = [weak] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        self->pausedAt_ = 0;
        if (auto delegate = self->delegate_.lock()) {
            delegate->audioPlayerDidFinishPlaying(*self, true);
        }
    };
    engine_->reports.failed = [weak](const std::string& why) {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        self->pausedAt_ = 0;
        if (auto delegate = self->delegate_.lock()) {
            delegate->audioPlayerDecodeErrorDidOccur(
                *self, ns::Error::withDescription(NSOSStatusErrorDomain, kDecodeFailure, why));
        }
    };
    if (pausedAt_ > 0) {
        engine_->seek(pausedAt_);
    }
}

bool FilePlayer::prepareToPlay() {
    NS_ASSERT_MAIN_THREAD();
    // A played-out engine is replaced: the next play starts from the position kept.
    if (engine_ && engine_->isDone()) {
        engine_->shutdown();
        engine_.reset();
    }
    if (!engine_) {
        makeEngine();
    }
    return true;
}

bool FilePlayer::play() {
    NS_ASSERT_MAIN_THREAD();
    prepareToPlay();
    pausedByInterruption_ = false;
    engine_->play();
    return true;
}

void FilePlayer::pause() {
    NS_ASSERT_MAIN_THREAD();
    if (engine_ && !engine_->isDone()) {
        engine_->pause();
        pausedAt_ = engine_->currentTime();
    }
}

void FilePlayer::stop() {
    pause();
}

bool FilePlayer::isPlaying() const {
    return engine_ && engine_->isPlaying();
}

double FilePlayer::currentTime() const {
    return engine_ && !engine_->isDone() ? engine_->currentTime() : pausedAt_;
}

void FilePlayer::setCurrentTime(double seconds) {
    NS_ASSERT_MAIN_THREAD();
    pausedAt_ = std::max(0.0, duration_ > 0 ? std::min(seconds, duration_) : seconds);
    if (engine_ && !engine_->isDone()) {
        engine_->seek(pausedAt_);
    }
}

void FilePlayer::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (engine_) {
        engine_->setVolume(volume_);
    }
}

void FilePlayer::interruptionBegan() {
    if (isPlaying()) {
        pause();
        pausedByInterruption_ = true;
    }
}

void FilePlayer::interruptionEnded() {
    if (!pausedByInterruption_) {
        return;
    }
    pausedByInterruption_ = false;
    if (auto delegate = delegate_.lock()) {
        delegate->audioPlayerEndInterruption(*this);
    }
}

}  // namespace media
