// Downloads of songs and of dialogue audio, so they play without the net. A tap is answered at once by a
// toast; the audio is then fetched whole on the default global queue with a plain GET.
//
// A download counts only when the reply is a 2xx with a non-empty body that is all there and is no text page.
// "All there" is the full Content-Length when the server sends one; a reply without one ends where its
// connection closes, which is also where a server that died left it, so its audio must decode to its end
// (checked here, on the download's queue). Only then is the file written (under a
// temporary name in its folder, then renamed), then the row inserted, then "下载完毕" shown. Anything else
// stores nothing and shows nothing, and the item may be tried again: the running mark of its URL is cleared
// whichever way the download ends. The mark is set on the tapping thread before the download is queued, as
// one step with the look-up, so two quick taps start one download.

#include <algorithm>
#include <cctype>
#include <string_view>

#include "Dispatch/Queue.h"
#include "Foundation/FileManager.h"
#include "Foundation/Path.h"
#include "Foundation/ScopeGuard.h"
#include "Foundation/TextHelpers.h"
#include "Media/AudioIntegrity.h"
#include "Model/CacheManager.h"
#include "Model/MusicDownloadTasks.h"
#include "Model/NewsManager.h"
#include "Model/RecordAbstract.h"
#include "Net/URLConnection.h"
#include "Utility/NSStringExtension.h"

namespace {

// A page or a text where audio was asked for: what a portal, an error page or a misrouted URL sends.
bool isTextualType(const std::string& mimeType) {
    return mimeType.rfind("text/", 0) == 0 || mimeType == "application/json" ||
           mimeType == "application/xml" || mimeType == "application/xhtml+xml" ||
           mimeType == "application/javascript";
}

bool looksLikeHTML(const ns::Data& body) {
    std::size_t start = 0;
    if (body.size() >= 3 && body[0] == 0xEF && body[1] == 0xBB && body[2] == 0xBF) {
        start = 3;
    }
    while (start < body.size() && std::isspace(body[start])) {
        ++start;
    }
    const std::size_t length = std::min<std::size_t>(body.size() - start, 16);
    const std::string head =
        ns::lowercaseString(std::string_view(reinterpret_cast<const char*>(body.data() + start), length));
    return head.rfind("<!doctype html", 0) == 0 || head.rfind("<html", 0) == 0;
}

// The whole audio at the URL, or none when the reply is not a complete audio file.
std::optional<ns::Data> fetchAudio(const std::string& url) {
    net::URLRequest request(url);
    // Audio is a download, not an API reply: it gets the larger cap.
    request.setMaximumResponseLength(net::URLRequest::downloadMaximumResponseLength());
    const auto result = net::URLConnection::sendSynchronousRequest(request);
    if (result.error || !result.response) {
        return std::nullopt;
    }
    const net::HTTPURLResponse& response = *result.response;
    if (response.statusCode() < 200 || response.statusCode() > 299 || result.data.empty()) {
        return std::nullopt;
    }
    // Content-Length counts the bytes as sent; a compressed body arrives decoded, so only a plain one is
    // compared.
    const auto encoding = response.valueForHTTPHeaderField("Content-Encoding");
    const bool plain = !encoding || encoding->empty() || ns::lowercaseString(*encoding) == "identity";
    const long long expected = response.expectedContentLength();
    const bool lengthChecked = plain && expected >= 0;
    if (lengthChecked && static_cast<unsigned long long>(expected) != result.data.size()) {
        return std::nullopt;
    }
    if (isTextualType(response.MIMEType()) || looksLikeHTML(result.data)) {
        return std::nullopt;
    }
    if (!lengthChecked && !media::decodesToItsEnd(result.data)) {
        return std::nullopt;
    }
    return result.data;
}

}  // namespace

void NewsManager::downloadMusicAbstract(const AbstractPtr& item) {
    auto record = std::dynamic_pointer_cast<RecordAbstract>(item);
    const Text url = playURLOf(record);
    if (!url) {
        return;
    }
    auto tasks = MusicDownloadTasks::shared();
    if (tasks->isDownloadTaskExist(url)) {
        postTip(kTipDownloadRunning);
        return;
    }
    if (MusicDownloadTasks::isMusicFileExist(url) && isMusicAbstractExis(record)) {
        postTip(kTipAlreadyDownloaded);
        return;
    }
    startDownload(record, *url, true);
}

void NewsManager::downLoadDialogue(const AbstractPtr& item) {
    auto record = std::dynamic_pointer_cast<RecordAbstract>(item);
    const Text url = playURLOf(record);
    if (!url) {
        return;
    }
    auto tasks = MusicDownloadTasks::shared();
    if (tasks->isDownloadTaskExist(url)) {
        postTip(kTipDownloadRunning);
        return;
    }
    if (isRemoteRecordAbstractExis(record) && isRemoteRecordFileExist(url)) {
        postTip(kTipAlreadyDownloaded);
        return;
    }
    startDownload(record, *url, false);
}

void NewsManager::startDownload(const std::shared_ptr<RecordAbstract>& record, const std::string& url,
                                bool song) {
    auto tasks = MusicDownloadTasks::shared();
    if (!tasks->addDownloadTaskIfAbsent(url)) {
        postTip(kTipDownloadRunning);
        return;
    }
    // A song's download says it has been added; a dialogue's starts quietly.
    if (song) postTip(kTipDownloadAdded);
    std::weak_ptr<NewsManager> weakSelf = sharedSelf();
    dispatch::Queue::global()->async([weakSelf, record, tasks, url, song] {
        if (auto self = weakSelf.lock()) {
            self->runDownload(record, song);
        } else {
            tasks->removeDownloadTask(url);
        }
    });
}

void NewsManager::runDownload(const std::shared_ptr<RecordAbstract>& item, bool song) {
    const std::string url = *item->playURL();
    bool finished = false;
    {
        // The task's mark goes on every way out, a store that throws included, so the item can be asked for
        // again.
        ns::ScopeGuard unmark([&url] { MusicDownloadTasks::shared()->removeDownloadTask(url); });
        if (const auto body = fetchAudio(url)) {
            if (song) {
                if (MusicDownloadTasks::saveMusicFile(url, *body)) {
                    finished = saveMusicAbstract(item, NSStringExtension::md5(url));
                    if (!finished) {
                        deleteMusic(url);
                    }
                }
            } else if (saveRemoteRecordFile(url, *body)) {
                finished = saveDialogueToDownLoad(item);
                if (!finished) {
                    deleteRemoteRecordFile(url);
                }
            }
        }
    }
    if (finished) {
        postTip(kTipDownloadFinished);
    }
}

std::string NewsManager::remoteRecordDireroty() {
    const std::string path =
        ns::stringByAppendingPathComponent(CacheManager::userPath(), kRemoteRecordDirectoryName);
    ns::FileManager::defaultManager().createDirectoryAtPath(path, true);
    return path;
}

NewsManager::Text NewsManager::remoteRecordPathForKey(const Text& key) {
    if (!key || key->empty()) {
        return std::nullopt;
    }
    return ns::stringByAppendingPathComponent(remoteRecordDireroty(), NSStringExtension::md5(*key));
}

bool NewsManager::isRemoteRecordFileExist(const Text& key) {
    const Text path = remoteRecordPathForKey(key);
    return path && ns::FileManager::defaultManager().fileExistsAtPath(*path);
}

bool NewsManager::saveRemoteRecordFile(const Text& key, const ns::Data& data) {
    const Text path = remoteRecordPathForKey(key);
    return path && !data.empty() && ns::FileManager::defaultManager().createFileAtPath(*path, data);
}

void NewsManager::deleteRemoteRecordFile(const Text& key) {
    if (const Text path = remoteRecordPathForKey(key)) {
        ns::FileManager::defaultManager().removeItemAtPath(*path);
    }
}
