#pragma once
// The app's file store: keyed archives (the per-install records and the item blobs of the database tables),
// the cache folders under Caches/DQ, channel pictures, cache sizes and the one-day expiry of cached rows and
// files.
//
// Every write and removal runs on one serial queue, "com.dunmar.mavelotte.cache_io_queue" (made on first
// use), in request order, and the callers do not wait; loads run on the caller's thread. A write replaces its
// file whole, so a concurrent load sees the old file or the new one, never part of one.
//
// Sequence: any thread. The manager's paths are fixed when it is made; all else it keeps is on disk, written
// on the cache queue.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Core/CoreDunMar.h"
#include "Core/CoreDunMarCacheClearing.h"
#include "Core/CoreDunMarHandler.h"
#include "Dispatch/Queue.h"
#include "Foundation/Hook.h"
#include "Foundation/Object.h"
#include "Foundation/Value.h"
#include "Model/Abstract.h"
#include "Model/Channel.h"

inline constexpr const char* kCacheIOQueueLabel = "com.dunmar.mavelotte.cache_io_queue";
inline constexpr double kCacheExpiryInterval = 86400;  // one day

// The core makes the one instance through the maker registerModel() installs; cacheManagerOf reaches it.
class CacheManager : public ns::Object, public CoreDunMarHandler, public CoreDunMarCacheClearing {
public:
    // Makes Caches/DQ and its article and channel-picture folders (an existing folder, or a failure, is
    // silent).
    CacheManager();
    std::string className() const override { return "CacheManager"; }

    static std::shared_ptr<dispatch::Queue> cacheIOQueue();

    // --- Keyed archives
    // Queues the archiving of the object into the named file of the folder, replacing it whole. Nothing
    // happens for an absent (missing or null) object or file name. A failed write leaves the old file.
    static void saveObject(const ns::Value& object, const std::optional<std::string>& toFile,
                           const std::string& storePathName);
    static void saveObject(const ns::Value& object, const std::string& toFilePath);
    // The same, holding lockObject around the write.
    static void saveObject(const ns::Value& object, const std::optional<std::string>& toFile,
                           const std::string& storePathName, std::shared_ptr<std::mutex> lockObject);
    static void saveObject(const ns::Value& object, const std::string& toFilePath,
                           std::shared_ptr<std::mutex> lockObject);
    // The root object of the file's archive; missing for an absent name, a missing file, or data that is not
    // an archive of ours.
    static ns::Value loadObjectFromFile(const std::optional<std::string>& name,
                                        const std::string& storePathName);
    static ns::Value loadObjectFromFilePath(const std::string& path);
    // An object's archive as data (none for an absent object), as the tables store it.
    static std::optional<ns::Data> saveObjectAsData(const ns::Value& object);
    // The root object of archive data; missing for anything that is not data holding an archive.
    static ns::Value loadObjectData(const ns::Value& data);
    static ns::Value loadObjectData(const ns::Data& data);
    // The item of a table row's archive column: none for NULL, garbage or an archive of something else. A row
    // without its archive is left out by the readers; it is never rebuilt from other columns.
    static std::shared_ptr<Abstract> loadAbstractData(const ns::Value& data);
    // The same, read from bytes in place (a row's blob as SQLite holds it).
    static std::shared_ptr<Abstract> loadAbstractData(std::span<const std::uint8_t> bytes);

    // --- Files
    // Queues the removal of the file or folder; a missing path is not an error.
    static void deleteFile(const std::string& path);
    static void deleteFileNamed(const std::string& name, const std::string& underDirectory);
    // Removes the path now, on the calling thread.
    static void deleteFileInMainThread(const std::string& path);
    static bool isFileExistOnDisk(const std::string& path);
    // A property-list array or dictionary from the app's resources; none when missing or of another kind.
    static std::optional<ns::Array> loadArrayOfPlist(const std::string& name);
    static std::optional<ns::Dictionary> loadDictionaryOfPlist(const std::string& name);
    static double sizeOfFile(const std::string& path);          // bytes; 0 when missing
    static double sizeUnderDirectory(const std::string& path);  // the folder's direct entries

    // --- Cache sizes, in bytes but for allCacheSize (megabytes)
    double articleCacheSize() const;
    double channelImageCacheSize() const;
    double imageCacheSize() const;
    double databaseSize() const;
    double allCacheSize() const;  // (article + image caches) / 1024 / 1024
    // Computes allCacheSize on the cache queue and hands it to completion on the main thread.
    void getAllCacheSizeOnCompletion(std::function<void(double)> completion) const;

    // --- Expiry and clearing
    // The background hook: queues the one-day expiry of cached rows, of the article folder and of the image
    // cache.
    void clear() override;
    void clearExpiredCache();
    void clearExpiredCacheFromDB();
    // Deletes the rows of DQ_Articles and DQ_Subjects written a day or more ago, in one transaction. Runs
    // where it is called; clearExpiredCacheFromDB queues it.
    void deleteAllExpiredAbstractsFromDB();
    // Queues the removal of every entry below the folder last modified a day or more ago.
    void clearExpiredCacheUnderDirectory(const std::string& directory);
    // Queues the removal of the folder with all it holds, and its creation again, empty.
    void clearCacheUnderDirectory(const std::string& directory);
    // A fresh install: empties the article and channel-picture caches. The user directory only has to exist;
    // what it holds (database, records, audio) is never removed here, so a launch wrongly taken for a fresh
    // install costs no user data.
    void clearLastVersionCache() override;
    // Clears the article cache, the channel pictures when they take more than 5 MB, the read history and the
    // image cache (memory and disk).
    void clearAllCache();
    // clearAllCache on the cache queue, then completion on the main thread (before the queued removals are
    // done).
    void clearAllCacheOnCompletion(std::function<void()> completion);
    // Queues the removal of each direct entry of the folder but "DQ".
    void deleteFileExceptDQUnder(const std::string& directory);
    // "Expired_AbstractId" and "Expired_ImageUrl": the non-empty Id and imageUrl values of the day-old rows
    // of DQ_Articles and DQ_Subjects.
    ns::Dictionary getAllExpiredAbstractIdAndImageUrlArrayFromDB() const;

    // --- Channel pictures. A file per picture, named by the MD5 of the key; the key given to the operations
    // below is the URL's absolute text (none when the text is no URL), so equal URLs share a file. The
    // picture file's path for the key as given (none for an absent key).
    std::optional<std::string> imageCachePathForKey(const std::optional<std::string>& key) const;
    bool isImageExistOnDiskForNameKey(const std::optional<std::string>& key) const;
    // Queues the archiving of the picture's PNG data into the key's file.
    void saveImageToDisk(const ns::Data& pngData, const std::optional<std::string>& key);
    // The picture data stored for the key, read on the calling thread; none when there is no file or it holds
    // no picture data.
    std::optional<ns::Data> imageForKey(const std::optional<std::string>& key) const;
    void deleteImageForKey(const std::optional<std::string>& key);
    // Deletes the pictures (and their "_HL" highlighted pictures) of old channels that no new channel shows.
    void filterImageCacheWithNewChannels(const std::vector<ChannelPtr>& newChannels,
                                         const std::vector<ChannelPtr>& oldChannels);

    // Empties the memory cache of the image download facility, which lives above this layer and installs
    // this in registerWidgets(); a full clear calls it.
    static ns::Hook<void()>& imageMemoryCacheClearer();
    // Its disk folder: Caches/DQ/DQ_Image.
    std::string imageDiskCachePath() const;

    // --- Paths, fixed when the manager is made
    const std::string& cachePath() const { return cachePath_; }
    const std::string& articlePath() const { return articlePath_; }
    const std::string& channelImagePath() const { return channelImagePath_; }

    // The user directory (Documents/DQ) that holds the records, the database and the audio folders: the
    // core's userPath, derived the same way, so the store works before and without a core object.
    static std::string userPath();

private:
    const std::string cachePath_;
    const std::string articlePath_;
    const std::string channelImagePath_;
};

// The core's cache manager; none while the core has none.
std::shared_ptr<CacheManager> cacheManagerOf(const CoreDunMar& core);
