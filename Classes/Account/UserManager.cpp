#include "Account/UserManager.h"

#include "Dispatch/Queue.h"
#include "Foundation/FileManager.h"
#include "Foundation/KeyedArchiver.h"
#include "Foundation/Log.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/Thread.h"
#include "Model/CacheManager.h"
#include "Widgets/TipHandler.h"

std::shared_ptr<UserManager> UserManager::shareManager() {
    static ns::ProcessWide<std::shared_ptr<UserManager>> instance("UserManager::shareManager", [] {
        auto manager = std::make_shared<UserManager>();
        manager->loadUserData();
        return manager;
    });
    return instance.get();
}

std::string UserManager::userArchivePath() {
    return CacheManager::userPath() + "/" + kUserArchiveFileName;
}

void UserManager::loadUserData() {
    auto stored =
        CacheManager::loadObjectFromFile(std::string(kUserArchiveFileName), CacheManager::userPath())
            .objectAs<User>();
    setUser(stored ? stored : std::make_shared<User>());
}

void UserManager::saveUserData() {
    const UserPtr current = user();
    if (!current) {
        return;
    }
    // Written on the cache I/O queue like every archive, so saves and the logout's removal keep their order;
    // the record is the user's own, so the file is readable by this user only.
    const std::string path = userArchivePath();
    std::weak_ptr<UserManager> weak = weak_from_this();
    CacheManager::cacheIOQueue()->async([weak, current, path] {
        ns::Error error;
        if (ns::writeToFile(ns::KeyedArchiver::archivedDataWithRootObject(ns::Value(current)), path, &error,
                            kUserArchiveMode)) {
            return;
        }
        // The earlier file stays: the next launch would find another user, or none. The user hears it now
        // rather than finding himself logged out then.
        ns::log("account record could not be written: " + error.localizedDescription());
        dispatch::Queue::main()->async([weak, current] {
            auto self = weak.lock();
            // A record replaced or logged out since is no longer the one to keep.
            if (self && self->user() == current)
                TipHandler::showTipOnlyTextWithNsstring(std::string(kUserManagerSaveFailedText));
        });
    });
}

void UserManager::clearUserData() {
    CacheManager::deleteFile(userArchivePath());
}

void UserManager::updateUser(UserPtr user) {
    NS_ASSERT_MAIN_THREAD();
    setUser(std::move(user));
    saveUserData();
}

void UserManager::updateUserInfo(const UserPtr& edited) {
    NS_ASSERT_MAIN_THREAD();
    const UserPtr current = user();
    if (!current || !edited) {
        return;
    }
    auto merged = std::make_shared<User>(*current);
    merged->setUserName(edited->userName());
    merged->setGender(edited->gender());
    merged->setAge(edited->age());
    merged->setCity(edited->city());
    merged->setLastName(edited->lastName());
    merged->setJob(edited->job());
    merged->setEmail(edited->email());
    merged->setSign(edited->sign());
    setUser(std::move(merged));
    saveUserData();
}

bool UserManager::isUserLogin() const {
    const UserPtr current = user();
    return current && current->userId() && !current->userId()->empty();
}

std::string UserManager::uid() const {
    const UserPtr current = user();
    if (current && current->userId() && !current->userId()->empty()) {
        return *current->userId();
    }
    return "0";
}

void UserManager::loginOut() {
    NS_ASSERT_MAIN_THREAD();
    setUser(nullptr);
    clearUserData();
}

UserPtr UserManager::user() const {
    std::lock_guard lock(mutex_);
    return user_;
}

void UserManager::setUser(UserPtr user) {
    std::lock_guard lock(mutex_);
    user_ = std::move(user);
}
