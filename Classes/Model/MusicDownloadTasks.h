#pragma once
// The downloads of songs and dialogue audio that are running now, and the folder of downloaded songs. Both
// kinds of download share the one set: a play URL is in it from the tap that starts its download until that
// download has ended, however it ended. The set lives in memory only and is empty at launch.
//
// The set is read and changed only on its own serial queue, "com.dunmar.mavelotte.music_task": changes are
// queued in call order, reads wait on the queue, so a read sees every change asked for before it. The music
// manager of the audio screens (MusicManager) works on this same instance; the data manager, which lies below
// it, starts the downloads.
//
// Songs are files in DQ_Music in the user directory, one per song, named by the lower-case hexadecimal MD5 of
// the play URL, without extension, holding the bytes exactly as downloaded.

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "Dispatch/Queue.h"
#include "Foundation/Value.h"

inline constexpr const char* kMusicTaskQueueLabel = "com.dunmar.mavelotte.music_task";
inline constexpr const char* kMusicDirectoryName = "DQ_Music";

class MusicDownloadTasks {
public:
    using Key = std::optional<std::string>;

    // The one set (made on first use, any thread).
    static std::shared_ptr<MusicDownloadTasks> shared();
    MusicDownloadTasks();

    // --- The running downloads (any thread but the music queue). An absent or empty URL is never marked.
    // Whether the URL is marked as downloading; waits on the queue.
    bool isDownloadTaskExist(const Key& url) const;
    // Marks / unmarks the URL; queued, so the change is seen by every read asked for after this call.
    void addDownloadTask(const Key& url);
    void removeDownloadTask(const Key& url);
    // Marks the URL unless it is marked already, as one step on the queue: YES when this call marked it.
    // Two taps racing for the same URL thus start one download.
    bool addDownloadTaskIfAbsent(const Key& url);

    // --- Song files (any thread)
    // DQ_Music in the user directory, made with its parents when missing.
    static std::string musicDirectory();
    // The folder joined with the MD5 of the key; none for an absent or empty key.
    static std::optional<std::string> musicPathForKey(const Key& key);
    static bool isMusicFileExist(const Key& key);
    // Writes the bytes as the key's song file, replacing one already there. The file is written under a
    // temporary name in the folder and renamed, so a failed write leaves the old file. NO for an absent key
    // or empty bytes, or when the write failed.
    static bool saveMusicFile(const Key& key, const ns::Data& data);

private:
    const std::shared_ptr<dispatch::Queue> queue_;
    std::set<std::string> running_;  // touched only on queue_
};
