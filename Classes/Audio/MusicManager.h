#pragma once
// MusicManager: the audio screens' keeper of songs: the set of running downloads, the folder of song files,
// and the lyric fetches. Both are the data manager's bookkeeping (MusicDownloadTasks, one
// layer down, since the data manager starts the downloads); the music manager is the face the audio screens
// use, and they see the very set the downloads change.
//
// Sequence: any thread. The download marks live on the music queue (MusicDownloadTasks); the request handles
// are guarded by wrappersMutex_; the rest is files and notifications posted on main.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Core/HXHTTPRequestOperationWrapper.h"
#include "Foundation/Error.h"
#include "Foundation/Object.h"
#include "Foundation/Value.h"
#include "Model/MusicDownloadTasks.h"

class MusicManager : public ns::Object {
public:
    using Key = std::optional<std::string>;

    // The one music manager (made on first use, any thread).
    static std::shared_ptr<MusicManager> sharedManager();
    explicit MusicManager(std::shared_ptr<MusicDownloadTasks> tasks);
    std::string className() const override { return "MusicManager"; }

    // --- Running downloads (any thread but the music queue "com.dunmar.mavelotte.music_task")
    // YES when the URL is a non-empty text marked as downloading; sees every change asked for before.
    bool isDownloadTaskExist(const Key& url) const;
    // Mark and unmark, queued in call order; an absent or empty URL is ignored.
    void addDownloadTask(const Key& url);
    void removeDownloadTask(const Key& url);

    // --- Song files: DQ_Music in the user directory, one file per song named by the MD5 of its play URL.
    static std::string musicDirectory();
    static Key musicPathForKey(const Key& key);
    static bool isMusicFileExist(const Key& key);
    // Replaces the key's song file with the bytes (written aside and renamed); YES when it was written.
    static bool saveMusicFile(const Key& key, const ns::Data& data);

    // --- Lyrics. A lyric file that arrived is announced on main under this name, its object a dictionary
    // with "musicLRCData" (the bytes) and "indicate" (the id of the track they belong to).
    static std::string requestMusicLRCSucceedNotificationName();
    // Nothing posts it.
    static std::string requestMusicLRCErrorNotificationName();
    // Fetches the file on the default global queue and returns at once; only a reply with bytes (and a
    // success status) is announced. An absent or malformed URL fetches nothing.
    void requestMusicLRC(const Key& url, const Key& musicId);
    // Posts the announcement on main (at once when on main already).
    void recevieMusicLRC(const ns::Data& data, const Key& indicate);
    void receviedMusicLRCError(const ns::Error& error);

    // --- Request handles by key; a handle added under a key that holds one cancels the earlier one.
    void addWrapper(const HXHTTPRequestOperationWrapper::Ptr& wrapper, const std::string& key);
    void removeWrapperWithKey(const std::string& key);

private:
    const std::shared_ptr<MusicDownloadTasks> tasks_;
    std::mutex wrappersMutex_;  // handles are added from the screens and the requests' own queues
    std::map<std::string, HXHTTPRequestOperationWrapper::Ptr> wrappers_;
};
