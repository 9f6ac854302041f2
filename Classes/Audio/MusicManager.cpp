#include "Audio/MusicManager.h"

std::shared_ptr<MusicManager> MusicManager::sharedManager() {
    static const std::shared_ptr<MusicManager> manager =
        std::make_shared<MusicManager>(MusicDownloadTasks::shared());
    return manager;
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
