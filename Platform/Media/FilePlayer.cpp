#include "Media/FilePlayer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "Foundation/BindWeak.h"
#include "Foundation/Thread.h"
#include "Media/AudioDecoder.h"
#include "Media/FileSource.h"
#include "Media/PlaybackEngine.h"

namespace media {

namespace {

// Whether `path` names a regular file we may read. Its metadata only: reading the file (a tag of megabytes
// in front of the sound, a slow disk) is the decoding work's.
bool isReadableFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}

}  // namespace

std::shared_ptr<FilePlayer> FilePlayer::initWithContentsOfURL(const ns::URL& url, ns::Error* error) {
    NS_ASSERT_MAIN_THREAD();
    // A file that is missing or cannot be read is refused now, as the phone does.
    if (!url.isFileURL() || !isReadableFile(url.path())) {
        if (error) {
            *error =
                ns::Error::withDescription(NSOSStatusErrorDomain, kAudioFileUnsupportedDataFormatError,
                                           "The file " + url.path() + " cannot be played: it cannot be read");
        }
        return nullptr;
    }
    auto player = std::make_shared<FilePlayer>(Token{}, url);
    player->makeEngine();
    detail::addSessionClient(player);
    return player;
}

FilePlayer::FilePlayer(Token, ns::URL url) : url_(std::move(url)) {}

FilePlayer::~FilePlayer() {
    NS_ASSERT_MAIN_THREAD();
    if (engine_) {
        engine_->shutdown();
    }
}

void FilePlayer::makeEngine() {
    const std::string path = url_.path();
    // Read through a source the engine can cancel: a player let go in the middle of a slow read stops
    // reading at the next one.
    auto source = std::make_shared<detail::FileSource>(path);
    engine_ = detail::PlaybackEngine::make(
        [source](std::string* error) -> std::unique_ptr<detail::AudioDecoder> {
            if (!source->open(error)) {
                return nullptr;
            }
            return detail::AudioDecoder::open(source, error);
        },
        path, true, [source] { source->cancel(); });
    engine_->setVolume(volume_);
    endTaken_ = false;
    std::weak_ptr<FilePlayer> weak = weak_from_this();
    engine_->reports.durationKnown = ns::bindWeak(weak, &FilePlayer::durationKnown);
    engine_->reports.ended = ns::bindWeak(weak, &FilePlayer::playedToTheEnd);
    engine_->reports.failed = ns::bindWeak(weak, &FilePlayer::failed);
    if (pausedAt_ > 0) {
        engine_->seek(pausedAt_);
    }
    // Opening and the first sound, off main, from now on.
    engine_->prepare();
}

// Once per end, when the player first learns of it: from a call that found it (pause, stop), or from the
// report, so a position set between the two is kept for the next play.
void FilePlayer::atTheEnd() {
    if (!endTaken_) {
        endTaken_ = true;
        pausedAt_ = 0;
    }
}

void FilePlayer::durationKnown(double seconds) {
    if (duration_ <= 0) {
        duration_ = seconds;
    }
}

void FilePlayer::playedToTheEnd() {
    atTheEnd();
    if (auto delegate = delegate_.lock()) {
        delegate->audioPlayerDidFinishPlaying(*this, true);
    }
}

void FilePlayer::failed(const std::string& why, bool opening) {
    atTheEnd();
    if (auto delegate = delegate_.lock()) {
        delegate->audioPlayerDecodeErrorDidOccur(
            *this,
            opening ? ns::Error::withDescription(NSOSStatusErrorDomain, kAudioFileUnsupportedDataFormatError,
                                                 "The file " + url_.path() + " cannot be played: " + why)
                    : ns::Error::withDescription(NSOSStatusErrorDomain, kAudioFileInvalidDataError, why));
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
        // When the last of the sound played before the pause, the player is at 0 now; the delegate hears of
        // the end on a later pass.
        if (engine_->isDone()) {
            atTheEnd();
        } else {
            pausedAt_ = engine_->currentTime();
        }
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
        pausedByInterruption_ = !engine_->isDone();  // not when the sound had ended before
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
