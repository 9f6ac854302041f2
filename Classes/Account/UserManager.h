#pragma once
// UserManager: who is logged in. It owns the current User, keeps it in the keyed archive "utemp.plist" in the
// user directory, answers isUserLogin and uid (the id every content request carries, "0" when logged out),
// and logs out locally.
//
// The current user is replaced only on the main thread; other threads (the data manager's queue reads uid for
// every request) only read it. A record once handed out is never changed: a change makes a new record and
// swaps it in whole, so a reader on another thread always sees one consistent record.

#include <memory>
#include <mutex>
#include <string>

#include "Account/User.h"
#include "Render/Image.h"
#include "UIKit/ImageDownloader.h"

// The archive's file name in the user directory.
inline constexpr const char* kUserArchiveFileName = "utemp.plist";
// Posted (object none, no userInfo) when the current user's avatar picture has arrived.
inline constexpr const char* kUserManagerDidGetUserIconImage = "UserManagerDidGetUserIconImage";

class UserManager : public ui::ImageDownloaderDelegate, public std::enable_shared_from_this<UserManager> {
public:
    // The one instance, made on first use (any thread); making it loads the stored record on that thread.
    static std::shared_ptr<UserManager> shareManager();

    UserManager() = default;
    UserManager(const UserManager&) = delete;
    UserManager& operator=(const UserManager&) = delete;

    // Reads utemp.plist; whatever it holds becomes the current user, or an empty record when there is none
    // (no file, or one that does not read back as a User). Nothing is written.
    void loadUserData();
    // Queues the archive of the current user (cache I/O queue: saves are written in call order; the caller
    // does not wait). With no current user nothing is written.
    void saveUserData();
    // Queues the removal of utemp.plist behind every save queued before it, so a logout is never undone by a
    // save still waiting to be written. Errors are ignored.
    void clearUserData();

    // The record becomes the current user (none logs out in memory but keeps the file), then it is saved.
    void updateUser(UserPtr user);
    // Copies userName, gender, age, city, lastName, job, email and sign from the edited record (an absent
    // field clears it) into the current user and saves; the id, avatar, phone, password and external account
    // stay. With no current user nothing changes and nothing is written.
    void updateUserInfo(const UserPtr& edited);

    // YES when the current user has a userId of at least one character.
    bool isUserLogin() const;
    bool hasUserInfo() const { return isUserLogin(); }
    // The current user's userId when logged in, else "0".
    std::string uid() const;
    // Forgets the current user and removes the stored record. Nothing is sent and nothing is posted.
    void loginOut();
    // An external service login goes through the share engine; this entry does nothing.
    void loginForServiceType(long /*serviceType*/) {}

    // The current user (a counted reference the caller may keep while the manager moves on).
    UserPtr user() const;
    void setUser(UserPtr user);

    // --- The avatar picture (main thread)
    // The current user's avatar from the image cache, memory first, then disk. When neither has it, its
    // download starts and none is returned; kUserManagerDidGetUserIconImage tells when it has arrived.
    ui::ImagePtr iconImage();
    // Asks the image downloader for the current user's avatar, this manager as the delegate. The downloader
    // answers from its caches first. No avatar, or one that is no URL, starts nothing.
    void downLoadIconUrl();
    // The downloader's report: a picture for the current avatar posts kUserManagerDidGetUserIconImage at once;
    // anything else (another user's avatar, no picture) is ignored, as are failures.
    void imageDownloaderDidFinishWithImage(ui::ImageDownloader& downloader, const ui::ImagePtr& image,
                                           const std::string& url, const ns::Dictionary& userInfo) override;

    // The archive's path: the user directory plus utemp.plist.
    static std::string userArchivePath();

private:
    mutable std::mutex mutex_;  // guards the pointer only; records are never changed once shared
    UserPtr user_;
};
