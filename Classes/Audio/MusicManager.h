#pragma once
// MusicManager: the audio screens' keeper of songs. This part holds the downloads: the set of running
// downloads and the folder of song files. Both are the data manager's bookkeeping (MusicDownloadTasks, one
// layer down, since the data manager starts the downloads); the music manager is the face the audio screens
// use, and they see the very set the downloads change.

#include <memory>
#include <optional>
#include <string>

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

private:
    std::shared_ptr<MusicDownloadTasks> tasks_;
};
