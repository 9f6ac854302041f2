#pragma once
// The process's audio session: its category, whether it is active, and the interruptions (a phone call) and
// route changes (headphones pulled) the system reports. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "Foundation/NoDestructor.h"

namespace media {

inline constexpr const char* AVAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";
inline constexpr const char* AVAudioSessionCategoryRecord = "AVAudioSessionCategoryRecord";
inline constexpr const char* AVAudioSessionCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";

inline constexpr const char* AVAudioSessionInterruptionNotification =
    "AVAudioSessionInterruptionNotification";
inline constexpr const char* AVAudioSessionInterruptionTypeKey = "AVAudioSessionInterruptionTypeKey";
inline constexpr long AVAudioSessionInterruptionTypeBegan = 1;
inline constexpr long AVAudioSessionInterruptionTypeEnded = 0;

// The domain of the players' and the recorder's errors.
inline constexpr const char* NSOSStatusErrorDomain = "NSOSStatusErrorDomain";

class AudioSession {
public:
    static AudioSession& sharedInstance();

    // Known categories are taken (YES); any other text is refused (NO) and changes nothing.
    bool setCategory(const std::string& category);
    const std::string& category() const { return category_; }
    bool setActive(bool active);
    bool isActive() const { return active_; }

private:
    friend class ns::NoDestructor<AudioSession>;  // the one process-wide session
    AudioSession() = default;
    std::string category_ = AVAudioSessionCategoryPlayback;
    bool active_ = false;
};

namespace detail {

// What the session tells the players and the recorder it knows of. Main thread.
class SessionClient {
public:
    virtual ~SessionClient() = default;
    virtual void interruptionBegan() {}
    virtual void interruptionEnded() {}
    virtual void outputRouteLost() {}
};

// Clients are held weakly; a gone one is skipped.
void addSessionClient(std::weak_ptr<SessionClient> client);

}  // namespace detail

namespace testing {
// The system's side of the session. Each posts AVAudioSessionInterruptionNotification first (observers still
// see players as they were), then tells the players and the recorder.
void beginInterruption();
void endInterruption();
// The output device went away.
void loseOutputRoute();
// Back to the playback category, inactive, no clients. Test set-up.
void resetAudioSession();
}  // namespace testing

}  // namespace media
