/*
 * A facade for the audio screens. Download marks and song-file calls go straight through to
 * MusicDownloadTasks. A lyric fetch runs on a global queue, and its bytes are posted as a
 * notification on main. Request handles are kept per key under wrappersMutex_, and replacing a
 * handle cancels the earlier one.
 */
#include "Audio/MusicManager.h"

#include "Dispatch/Queue.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/URL.h"
#include "Net/URLConnection.h"
#include "Net/URLRequest.h"

std::shared_ptr<MusicManager> MusicManager::sharedManager() {
    static ns::ProcessWide<std::shared_ptr<MusicManager>> manager("MusicManager::sharedManager", [] {
        return std::make_shared<MusicManager>(MusicDownloadTasks::shared());
    });
    return manager.get();
}

MusicManager::MusicManager(std::shared_ptr<MusicDownloadTasks> tasks) : tasks_(std::move(tasks)) {}

bool MusicManager::isDownloadTaskExist(const Key& url) const {
    return tasks_->isDownloadTaskExist(url);
}

void MusicManager::addDownloadTask(const Key& url) {
    tasks_->addDownloadTask(url);
}

void MusicManager::removeDownloadTask(const Key& url) {
    tasks_->removeDownloadTask(url);
}

std::string MusicManager::musicDirectory() {
    return MusicDownloadTasks::musicDirectory();
}

MusicManager::Key MusicManager::musicPathForKey(const Key& key) {
    return MusicDownloadTasks::musicPathForKey(key);
}

bool MusicManager::isMusicFileExist(const Key& key) {
    return MusicDownloadTasks::isMusicFileExist(key);
}

bool MusicManager::saveMusicFile(const Key& key, const ns::Data& data) {
    return MusicDownloadTasks::saveMusicFile(key, data);
}

std::string MusicManager::requestMusicLRCSucceedNotificationName() {
    return "kRequestMusicLRCSucceedNotificationName";
}

std::string MusicManager::requestMusicLRCErrorNotificationName() {
    return "kRequestMusicLRCErrorNotificationName";
}

void MusicManager::requestMusicLRC(const Key& url, const Key& musicId) {
    if (!url || !ns::URL::URLWithString(*url)) return;
    // The task holds only a weak pointer, so a pending fetch does not keep the manager alive. The
    // cast turns the base-class pointer from shared_from_this back into a MusicManager.
    std::weak_ptr<MusicManager> weak = std::static_pointer_cast<MusicManager>(shared_from_this());
    // The URL text is copied into the task, so the caller's optional may go away while the fetch
    // runs.
    dispatch::Queue::global(dispatch::Queue::Priority::Default)->async([weak, address = *url, musicId] {
        // The call blocks a global-queue thread, never the caller.
        const auto result = net::URLConnection::sendSynchronousRequest(net::URLRequest(address));
        auto self = weak.lock();
        if (!self) return;
        // An error page (404, a server fault) is no lyric file.
        const long status = result.statusCode();
        // A transport error goes to receviedMusicLRCError. A reply such as 404 fails the 200–299
        // test and is dropped without a report. With neither error nor response, the data check
        // decides.
        if (result.error || (result.response && (status < 200 || status >= 300))) {
            if (result.error) self->receviedMusicLRCError(*result.error);
            return;
        }
        if (result.data.empty()) return;
        self->recevieMusicLRC(result.data, musicId);
    });
}

void MusicManager::recevieMusicLRC(const ns::Data& data, const Key& indicate) {
    ns::Dictionary object;
    object.set("musicLRCData", ns::Value(data));
    // With no musicId the dictionary has no "indicate" entry.
    if (indicate) object.set("indicate", ns::Value(*indicate));
    auto boxed = std::make_shared<ns::Dictionary>(std::move(object));
    ns::NotificationCenter::defaultCenter().postOnMain(requestMusicLRCSucceedNotificationName(), boxed);
}

void MusicManager::receviedMusicLRCError(const ns::Error& /*error*/) {}

void MusicManager::addWrapper(const HXHTTPRequestOperationWrapper::Ptr& wrapper, const std::string& key) {
    HXHTTPRequestOperationWrapper::Ptr earlier;
    {
        std::lock_guard lock(wrappersMutex_);
        auto& slot = wrappers_[key];
        earlier = std::exchange(slot, wrapper);
    }
    // Cancel runs after the lock is released, so a cancel that calls back into addWrapper or
    // removeWrapperWithKey does not block on the non-recursive mutex. Re-adding the same handle
    // under its key does not cancel it.
    if (earlier && earlier != wrapper) earlier->cancel();
}

void MusicManager::removeWrapperWithKey(const std::string& key) {
    std::lock_guard lock(wrappersMutex_);
    // Erasing drops the handle without cancelling it. An absent key changes nothing.
    wrappers_.erase(key);
}
