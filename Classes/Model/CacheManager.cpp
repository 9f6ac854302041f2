/*
 * Manages the disk cache under the caches directory's DQ folder. It covers keyed archives, the
 * article and image folders, channel pictures stored under a digest of their normalised URL, and
 * expired rows in the shared database. Most file work is posted to one process-wide serial queue,
 * so writes, deletions and clears run one at a time in the order queued. Size results and clear
 * completions come back on the main queue. Expiry compares database timestamps and file
 * modification dates with a cutoff taken at run time.
 */
#include "Model/CacheManager.h"

#include <cmath>

#include "Core/CoreDunMar.h"
#include "Crypto/Digest.h"
#include "Foundation/Bundle.h"
#include "Foundation/Date.h"
#include "Foundation/FileManager.h"
#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Foundation/Path.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/PropertyListSerialization.h"
#include "Foundation/Sandbox.h"
#include "Foundation/URL.h"
#include "Utility/DataBase/DQTableNames.h"
#include "Utility/DataBase/HXDataBase.h"
#include "Utility/NSFileManagerSize.h"

// Answers null when the core has no cache manager object or it is not a CacheManager.
std::shared_ptr<CacheManager> cacheManagerOf(const CoreDunMar& core) {
    return std::dynamic_pointer_cast<CacheManager>(core.managerObject(CoreDunMar::Manager::Cache));
}

namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;
constexpr double kChannelImageKeepLimit = 5.0;  // megabytes of channel pictures a full clear leaves alone

bool isAbsent(const ns::Value& value) {
    return value.isNil();
}

// The value, path and lock are captured into the task, so the caller returns at once. With a lock,
// the archive is written while holding it, so other code holding the same mutex cannot run at the
// same time.
void writeArchive(const ns::Value& object, const std::string& path,
                  const std::shared_ptr<std::mutex>& lockObject) {
    CacheManager::cacheIOQueue()->async([object, path, lockObject] {
        // An empty unique_lock holds nothing, so without a lock object the write is not guarded.
        std::unique_lock<std::mutex> guard;
        if (lockObject) guard = std::unique_lock(*lockObject);
        ns::KeyedArchiver::archiveRootObject(object, path);
    });
}

// The seconds since 1970, whole, before which a cached row or file has expired.
double expiryCutoff() {
    return ns::Date::now().timeIntervalSince1970() - kCacheExpiryInterval;
}

void removeAndRecreate(const std::string& directory) {
    auto& files = ns::FileManager::defaultManager();
    files.removeItemAtPath(directory);
    files.createDirectoryAtPath(directory, true);
}

// A key that does not parse as a URL yields none, which turns the image lookup, save and delete
// calls into no-ops. A parsed key is replaced by the URL's absolute string.
std::optional<std::string> normalisedKey(const std::optional<std::string>& key) {
    if (!key) return std::nullopt;
    auto url = ns::URL::URLWithString(*key);
    if (!url) return std::nullopt;
    return url->absoluteString();
}

}  // namespace

// articlePath_ and channelImagePath_ are built from cachePath_, so cachePath_ must be declared
// before them.
CacheManager::CacheManager()
    : cachePath_(ns::stringByAppendingPathComponent(ns::cachesDirectory(), "DQ")),
      articlePath_(ns::stringByAppendingPathComponent(cachePath_, "DQ_Article")),
      channelImagePath_(ns::stringByAppendingPathComponent(cachePath_, "DQ_ChannelImage")) {
    auto& files = ns::FileManager::defaultManager();
    // The list order creates DQ before its two subfolders.
    for (const std::string* folder : {&cachePath_, &articlePath_, &channelImagePath_}) {
        files.createDirectoryAtPath(*folder, false);
    }
}

// One serial queue for the whole process, created on first use. Being serial, its queued writes
// and deletions never overlap.
std::shared_ptr<dispatch::Queue> CacheManager::cacheIOQueue() {
    static ns::ProcessWide<std::shared_ptr<dispatch::Queue>> queue(
        "CacheManager::cacheIOQueue", [] { return dispatch::Queue::serial(kCacheIOQueueLabel); });
    return queue.get();
}

std::string CacheManager::userPath() {
    return HXDataBase::userDirectory();
}

// --- Keyed archives

void CacheManager::saveObject(const ns::Value& object, const std::optional<std::string>& toFile,
                              const std::string& storePathName) {
    saveObject(object, toFile, storePathName, nullptr);
}

void CacheManager::saveObject(const ns::Value& object, const std::string& toFilePath) {
    saveObject(object, toFilePath, nullptr);
}

void CacheManager::saveObject(const ns::Value& object, const std::optional<std::string>& toFile,
                              const std::string& storePathName, std::shared_ptr<std::mutex> lockObject) {
    // Nil objects and missing names are ignored; otherwise the file lands at storePathName/toFile.
    if (isAbsent(object) || !toFile) return;
    writeArchive(object, ns::stringByAppendingPathComponent(storePathName, *toFile), lockObject);
}

void CacheManager::saveObject(const ns::Value& object, const std::string& toFilePath,
                              std::shared_ptr<std::mutex> lockObject) {
    if (isAbsent(object) || toFilePath.empty()) return;
    writeArchive(object, toFilePath, lockObject);
}

ns::Value CacheManager::loadObjectFromFile(const std::optional<std::string>& name,
                                           const std::string& storePathName) {
    if (!name) return ns::Value();
    return loadObjectFromFilePath(ns::stringByAppendingPathComponent(storePathName, *name));
}

ns::Value CacheManager::loadObjectFromFilePath(const std::string& path) {
    return ns::KeyedUnarchiver::unarchiveObjectWithFile(path);
}

std::optional<ns::Data> CacheManager::saveObjectAsData(const ns::Value& object) {
    if (isAbsent(object)) return std::nullopt;
    return ns::KeyedArchiver::archivedDataWithRootObject(object);
}

// A value that holds no data decodes to nil.
ns::Value CacheManager::loadObjectData(const ns::Value& data) {
    const ns::Data* bytes = data.data();
    return bytes ? loadObjectData(*bytes) : ns::Value();
}

ns::Value CacheManager::loadObjectData(const ns::Data& data) {
    if (data.empty()) return ns::Value();
    return ns::KeyedUnarchiver::unarchiveObjectWithData(data);
}

std::shared_ptr<Abstract> CacheManager::loadAbstractData(const ns::Value& data) {
    return loadObjectData(data).objectAs<Abstract>();
}

std::shared_ptr<Abstract> CacheManager::loadAbstractData(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return nullptr;
    return ns::KeyedUnarchiver::unarchiveObjectWithBytes(bytes).objectAs<Abstract>();
}

// --- Files

void CacheManager::deleteFile(const std::string& path) {
    // Deletion is queued, so the file may still exist when this returns. deleteFileInMainThread
    // removes it at once on the calling thread.
    cacheIOQueue()->async([path] { ns::FileManager::defaultManager().removeItemAtPath(path); });
}

void CacheManager::deleteFileNamed(const std::string& name, const std::string& underDirectory) {
    deleteFile(ns::stringByAppendingPathComponent(underDirectory, name));
}

void CacheManager::deleteFileInMainThread(const std::string& path) {
    ns::FileManager::defaultManager().removeItemAtPath(path);
}

bool CacheManager::isFileExistOnDisk(const std::string& path) {
    return ns::FileManager::defaultManager().fileExistsAtPath(path);
}

std::optional<ns::Array> CacheManager::loadArrayOfPlist(const std::string& name) {
    // The resource is looked up with an empty extension, so the name must include any extension.
    auto path = ns::Bundle::main().pathForResource(name, "");
    return path ? ns::arrayWithContentsOfFile(*path) : std::nullopt;
}

std::optional<ns::Dictionary> CacheManager::loadDictionaryOfPlist(const std::string& name) {
    auto path = ns::Bundle::main().pathForResource(name, "");
    return path ? ns::dictionaryWithContentsOfFile(*path) : std::nullopt;
}

// Bytes from the file's attributes. A missing item or size attribute gives 0.
double CacheManager::sizeOfFile(const std::string& path) {
    auto attributes = ns::FileManager::defaultManager().attributesOfItemAtPath(path);
    if (!attributes) return 0;
    return static_cast<double>((*attributes)[ns::NSFileSize].integer().value_or(0));
}

// Sums only the direct entries. A subfolder counts by its own size attribute, not by its contents.
double CacheManager::sizeUnderDirectory(const std::string& path) {
    auto entries = ns::FileManager::defaultManager().contentsOfDirectoryAtPath(path);
    double total = 0;
    if (!entries) return total;
    for (const auto& entry : *entries) total += sizeOfFile(ns::stringByAppendingPathComponent(path, entry));
    return total;
}

// --- Cache sizes

double CacheManager::articleCacheSize() const {
    return static_cast<double>(NSFileManagerSize::directorySizeAtPath(articlePath()));
}

double CacheManager::channelImageCacheSize() const {
    return static_cast<double>(NSFileManagerSize::directorySizeAtPath(channelImagePath()));
}

double CacheManager::imageCacheSize() const {
    return static_cast<double>(NSFileManagerSize::directorySizeAtPath(imageDiskCachePath()));
}

double CacheManager::databaseSize() const {
    return sizeOfFile(HXDataBase::sharedDataBase()->dbFullPath());
}

// Megabytes of the article and image folders only. Example: 3145728 plus 1048576 bytes give 4.0.
double CacheManager::allCacheSize() const {
    return (articleCacheSize() + imageCacheSize()) / 1024 / 1024;
}

// Measures on the IO queue, after any clears queued earlier, and reports on the main queue. The
// captured shared pointer keeps the manager alive until then, and requires it to be owned by a
// shared_ptr.
void CacheManager::getAllCacheSizeOnCompletion(std::function<void(double)> completion) const {
    if (!completion) return;
    auto self = std::static_pointer_cast<const CacheManager>(shared_from_this());
    cacheIOQueue()->async([self, completion] {
        double size = self->allCacheSize();
        dispatch::Queue::main()->async([completion, size] { completion(size); });
    });
}

// --- Expiry and clearing

void CacheManager::clear() {
    clearExpiredCache();
}

// Database rows, article files and image files expire by the same cutoff; channel pictures are
// left alone.
void CacheManager::clearExpiredCache() {
    clearExpiredCacheFromDB();
    clearExpiredCacheUnderDirectory(articlePath());
    clearExpiredCacheUnderDirectory(imageDiskCachePath());
}

void CacheManager::clearExpiredCacheFromDB() {
    auto self = std::static_pointer_cast<CacheManager>(shared_from_this());
    cacheIOQueue()->async([self] { self->deleteAllExpiredAbstractsFromDB(); });
}

void CacheManager::deleteAllExpiredAbstractsFromDB() {
    // Timestamps are compared in whole seconds. A cutoff of 1000.7 becomes 1000, so a row stamped
    // 1000 stays.
    auto cutoff = static_cast<std::int64_t>(std::floor(expiryCutoff()));
    HXDataBase::sharedDataBase()->database()->inTransaction([cutoff](SqliteConnection& connection) {
        // A table the file lacks fails its statement alone; the other is still cleaned.
        connection.executeUpdate(std::string("delete from ") + kArticlesTableName + " where ZTimeStamp < ?",
                                 {cutoff});
        connection.executeUpdate(std::string("delete from ") + kSubjectsTableName + " where ZTimeStamp < ?",
                                 {cutoff});
        return true;
    });
}

void CacheManager::clearExpiredCacheUnderDirectory(const std::string& directory) {
    // The cutoff is taken when the task runs, not when it is queued.
    cacheIOQueue()->async([directory] {
        double cutoff = expiryCutoff();
        auto& files = ns::FileManager::defaultManager();
        // The subpaths cover the whole tree, so nested files are checked too. An old folder is
        // removed with everything in it.
        auto entries = files.subpathsOfDirectoryAtPath(directory);
        if (!entries) return;
        for (const auto& entry : *entries) {
            std::string path = ns::stringByAppendingPathComponent(directory, entry);
            // An entry gone with its folder a moment ago has no attributes and is left alone.
            auto attributes = files.attributesOfItemAtPath(path);
            if (!attributes) continue;
            auto modified = (*attributes)[ns::NSFileModificationDate].date();
            // A date equal to the cutoff counts as expired here, unlike the database's strict
            // less-than.
            if (modified && modified->timeIntervalSince1970() <= cutoff) files.removeItemAtPath(path);
        }
    });
}

void CacheManager::clearCacheUnderDirectory(const std::string& directory) {
    cacheIOQueue()->async([directory] { removeAndRecreate(directory); });
}

// Queues three steps in order: make sure the user directory exists, then empty the article folder
// and the channel-picture folder.
void CacheManager::clearLastVersionCache() {
    std::string user = userPath();
    cacheIOQueue()->async([user] { ns::FileManager::defaultManager().createDirectoryAtPath(user, true); });
    clearCacheUnderDirectory(articlePath());
    clearCacheUnderDirectory(channelImagePath());
}

// The article folder and, above the limit, the channel pictures are cleared by queued tasks. The
// read-history table, the memory cache and the image folder are cleared on the calling thread.
void CacheManager::clearAllCache() {
    clearCacheUnderDirectory(articlePath());
    // Example: 6291456 bytes of channel pictures make 6 megabytes, above the limit, so they are
    // cleared; 4 megabytes would be kept.
    if (channelImageCacheSize() / kMegabyte > kChannelImageKeepLimit)
        clearCacheUnderDirectory(channelImagePath());
    HXDataBase::sharedDataBase()->database()->executeUpdate(std::string("delete from ") +
                                                            kReadHistoryTableName);
    imageMemoryCacheClearer()();
    removeAndRecreate(imageDiskCachePath());
}

void CacheManager::clearAllCacheOnCompletion(std::function<void()> completion) {
    // A null completion makes the whole call do nothing, clearing included.
    if (!completion) return;
    auto self = std::static_pointer_cast<CacheManager>(shared_from_this());
    cacheIOQueue()->async([self, completion] {
        self->clearAllCache();
        dispatch::Queue::main()->async(completion);
    });
}

// Only direct entries are listed. Everything except the DQ folder is queued for deletion.
void CacheManager::deleteFileExceptDQUnder(const std::string& directory) {
    auto entries = ns::FileManager::defaultManager().contentsOfDirectoryAtPath(directory);
    if (!entries) return;
    for (const auto& entry : *entries) {
        if (entry != "DQ") deleteFile(ns::stringByAppendingPathComponent(directory, entry));
    }
}

ns::Dictionary CacheManager::getAllExpiredAbstractIdAndImageUrlArrayFromDB() const {
    auto cutoff = static_cast<std::int64_t>(std::floor(expiryCutoff()));
    ns::Array ids;
    ns::Array imageUrls;
    // Uses the same whole-second cutoff as the delete. The union merges duplicate (Id, imageUrl)
    // pairs across both tables.
    auto rows = HXDataBase::sharedDataBase()->database()->executeQuery(
        std::string("select Id, imageUrl from ") + kArticlesTableName + " where ZTimeStamp < ? " +
            "union select Id, imageUrl from " + kSubjectsTableName + " where ZTimeStamp < ?",
        {cutoff, cutoff});
    // A failed query gives no rows, so both arrays stay empty. Empty or null values are skipped.
    while (rows && rows->next()) {
        auto id = rows->stringForColumn("Id");
        if (id && !id->empty()) ids.push_back(*id);
        auto imageUrl = rows->stringForColumn("imageUrl");
        if (imageUrl && !imageUrl->empty()) imageUrls.push_back(*imageUrl);
    }
    return ns::Dictionary{{"Expired_AbstractId", std::move(ids)}, {"Expired_ImageUrl", std::move(imageUrls)}};
}

// --- Channel pictures

std::optional<std::string> CacheManager::imageCachePathForKey(const std::optional<std::string>& key) const {
    if (!key) return std::nullopt;
    // The file name is a digest of the key, inside the channel-picture folder.
    return ns::stringByAppendingPathComponent(channelImagePath(), crypto::md5Hex(*key));
}

bool CacheManager::isImageExistOnDiskForNameKey(const std::optional<std::string>& key) const {
    auto path = imageCachePathForKey(normalisedKey(key));
    return path && isFileExistOnDisk(*path);
}

// The data is written through the queued archive path, so the file appears only after the IO queue
// reaches it. Empty data or a key that does not parse saves nothing.
void CacheManager::saveImageToDisk(const ns::Data& pngData, const std::optional<std::string>& key) {
    auto path = imageCachePathForKey(normalisedKey(key));
    if (!path || pngData.empty()) return;
    saveObject(ns::Value(pngData), *path);
}

// Reads back the keyed archive saveImageToDisk wrote. An archive of anything other than non-empty
// data answers none.
std::optional<ns::Data> CacheManager::imageForKey(const std::optional<std::string>& key) const {
    auto path = imageCachePathForKey(normalisedKey(key));
    if (!path) return std::nullopt;
    ns::Value root = loadObjectFromFilePath(*path);
    const ns::Data* data = root.data();
    if (!data || data->empty()) return std::nullopt;
    return *data;
}

void CacheManager::deleteImageForKey(const std::optional<std::string>& key) {
    if (auto path = imageCachePathForKey(normalisedKey(key))) deleteFile(*path);
}

// An old channel's picture is deleted only when no new channel has the same normal URL. Its
// variant keyed by the URL plus _HL is deleted with it. Null channels and channels without a URL
// are ignored.
void CacheManager::filterImageCacheWithNewChannels(const std::vector<ChannelPtr>& newChannels,
                                                   const std::vector<ChannelPtr>& oldChannels) {
    for (const auto& old : oldChannels) {
        auto url = old ? old->normalImageUrl() : std::nullopt;
        if (!url) continue;
        bool kept = false;
        for (const auto& channel : newChannels) {
            if (channel && channel->normalImageUrl() == url) kept = true;
        }
        if (kept) continue;
        deleteImageForKey(url);
        deleteImageForKey(*url + "_HL");
    }
}

// clearAllCache calls this hook to empty the in-memory image cache.
ns::Hook<void()>& CacheManager::imageMemoryCacheClearer() {
    static ns::Hook<void()> hook("CacheManager::imageMemoryCacheClearer");
    return hook;
}

// The constructor does not create this folder; clearAllCache recreates it after removing it.
std::string CacheManager::imageDiskCachePath() const {
    return ns::stringByAppendingPathComponent(cachePath(), "DQ_Image");
}
