/*
 * Holds the process-wide session's category and active flag, and a weakly held list of the players
 * and recorder registered with it. setCategory and setActive only store values, on main. The
 * testing functions play the system's side: the two interruption calls record the event, post
 * AVAudioSessionInterruptionNotification with the shared session as sender, and then call each
 * live client in the order it registered. loseOutputRoute only calls the clients.
 * resetAudioSession restores the defaults and empties the list.
 */
#include "Media/AudioSession.h"

#include "Foundation/NoDestructor.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Thread.h"
#include "UIKit/Recorder.h"

namespace media {

namespace {

// The one list that addSessionClient appends to, liveClients prunes and resetAudioSession clears.
std::vector<std::weak_ptr<detail::SessionClient>>& clients() {
    static ns::NoDestructor<std::vector<std::weak_ptr<detail::SessionClient>>> list;
    return *list;
}

// The live clients, in the order they came; gone ones are dropped from the list.
std::vector<std::shared_ptr<detail::SessionClient>> liveClients() {
    std::vector<std::shared_ptr<detail::SessionClient>> live;
    auto& list = clients();
    // Expired entries are erased here so the list does not keep growing as players are released.
    std::erase_if(list, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : list) {
        if (auto client = weak.lock()) {
            live.push_back(std::move(client));
        }
    }
    return live;
}

void postInterruption(long type) {
    ns::NotificationCenter::defaultCenter().post(AVAudioSessionInterruptionNotification,
                                                 &AudioSession::sharedInstance(),
                                                 ns::Dictionary{{AVAudioSessionInterruptionTypeKey, type}});
}

}  // namespace

AudioSession& AudioSession::sharedInstance() {
    static ns::NoDestructor<AudioSession> session;
    return *session;
}

bool AudioSession::setCategory(const std::string& category) {
    NS_ASSERT_MAIN_THREAD();
    // Any other string returns false and leaves category_ as it was.
    if (category != AVAudioSessionCategoryPlayback && category != AVAudioSessionCategoryRecord &&
        category != AVAudioSessionCategoryPlayAndRecord) {
        return false;
    }
    category_ = category;
    return true;
}

bool AudioSession::setActive(bool active) {
    NS_ASSERT_MAIN_THREAD();
    // Always succeeds; nothing is checked.
    active_ = active;
    return true;
}

namespace detail {

void addSessionClient(std::weak_ptr<SessionClient> client) {
    NS_ASSERT_MAIN_THREAD();
    clients().push_back(std::move(client));
}

}  // namespace detail

namespace testing {

void beginInterruption() {
    NS_ASSERT_MAIN_THREAD();
    ui::record("audioInterruption", "began");
    postInterruption(AVAudioSessionInterruptionTypeBegan);
    // Iterates a snapshot of strong pointers, so a client released inside its callback stays alive
    // until the loop ends, and one added during the loop is not called this time.
    for (const auto& client : liveClients()) {
        client->interruptionBegan();
    }
}

void endInterruption() {
    NS_ASSERT_MAIN_THREAD();
    ui::record("audioInterruption", "ended");
    postInterruption(AVAudioSessionInterruptionTypeEnded);
    for (const auto& client : liveClients()) {
        client->interruptionEnded();
    }
}

void loseOutputRoute() {
    NS_ASSERT_MAIN_THREAD();
    for (const auto& client : liveClients()) {
        client->outputRouteLost();
    }
}

void resetAudioSession() {
    AudioSession& session = AudioSession::sharedInstance();
    session.setCategory(AVAudioSessionCategoryPlayback);
    session.setActive(false);
    // Clients still alive are no longer told of anything until they register again.
    clients().clear();
}

}  // namespace testing

}  // namespace media
