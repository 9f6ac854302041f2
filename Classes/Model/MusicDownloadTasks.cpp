/*
 * Keeps the set of play URLs being downloaded, touched only inside blocks on its serial queue, and
 * maps song keys to files in the music folder. Marking and unmarking are queued with async. The
 * reads and the test-and-mark wait with sync, so they see every earlier change.
 */
#include "Model/MusicDownloadTasks.h"

#include "Foundation/FileManager.h"
#include "Foundation/Path.h"
#include "Foundation/ProcessWide.h"
#include "Model/CacheManager.h"
#include "Utility/NSStringExtension.h"

namespace {

// Absent and empty URLs are filtered out before any block is queued, so the set never holds an
// empty string.
bool markable(const MusicDownloadTasks::Key& url) {
    return url && !url->empty();
}

}  // namespace

std::shared_ptr<MusicDownloadTasks> MusicDownloadTasks::shared() {
    static ns::ProcessWide<std::shared_ptr<MusicDownloadTasks>> tasks(
        "MusicDownloadTasks::shared", [] { return std::make_shared<MusicDownloadTasks>(); });
    return tasks.get();
}

MusicDownloadTasks::MusicDownloadTasks() : queue_(dispatch::Queue::serial(kMusicTaskQueueLabel)) {}

bool MusicDownloadTasks::isDownloadTaskExist(const Key& url) const {
    if (!markable(url)) {
        return false;
    }
    return queue_->sync([this, &url] { return running_.count(*url) > 0; });
}

void MusicDownloadTasks::addDownloadTask(const Key& url) {
    if (!markable(url)) {
        return;
    }
    // The text is copied into the block because async returns before the block runs. The caller's
    // optional may be gone by then.
    queue_->async([this, text = *url] { running_.insert(text); });
}

void MusicDownloadTasks::removeDownloadTask(const Key& url) {
    if (!markable(url)) {
        return;
    }
    queue_->async([this, text = *url] { running_.erase(text); });
}

bool MusicDownloadTasks::addDownloadTaskIfAbsent(const Key& url) {
    if (!markable(url)) {
        return false;
    }
    // insert(...).second is true only when the URL was absent, so the check and the mark happen in
    // one queued step. For example, two racing calls for one URL yield one true and one false.
    return queue_->sync([this, &url] { return running_.insert(*url).second; });
}

std::string MusicDownloadTasks::musicDirectory() {
    const std::string path =
        ns::stringByAppendingPathComponent(CacheManager::userPath(), kMusicDirectoryName);
    ns::FileManager::defaultManager().createDirectoryAtPath(path, true);
    return path;
}

std::optional<std::string> MusicDownloadTasks::musicPathForKey(const Key& key) {
    if (!key || key->empty()) {
        return std::nullopt;
    }
    return ns::stringByAppendingPathComponent(musicDirectory(), NSStringExtension::md5(*key));
}

bool MusicDownloadTasks::isMusicFileExist(const Key& key) {
    const auto path = musicPathForKey(key);
    return path && ns::FileManager::defaultManager().fileExistsAtPath(*path);
}

bool MusicDownloadTasks::saveMusicFile(const Key& key, const ns::Data& data) {
    const auto path = musicPathForKey(key);
    if (!path || data.empty()) {
        return false;
    }
    return ns::FileManager::defaultManager().createFileAtPath(*path, data);
}
