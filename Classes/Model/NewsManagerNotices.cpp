// Notices, the items of the message centre (channel "13"): whether the server has a notice newer than the
// newest one announced, the same question against the cached notice page, and the notices the user opened.
// The newest id announced and the opened ids live in the user defaults (LastNoticeId, ReadNoticeIds).

#include <algorithm>
#include <mutex>

#include "Core/CoreDunMar.h"
#include "Core/ServerAPI.h"
#include "Dispatch/Queue.h"
#include "Foundation/UserDefaults.h"
#include "Model/AbstractsParser.h"
#include "Model/AccountIdentity.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"

namespace {

// The errors of the checks carry the receive_result words as their domain.
ns::Error dataError() {
    return ns::Error(data_error, kHXNetworkParserDefaultErrorCode);
}
ns::Error noNews() {
    return ns::Error(no_news, 404);
}

void answerOnMain(const NewsManager::NewsManagerNoticeBlock& block, NewsManager::Text noticeId,
                  std::optional<ns::Error> error) {
    if (!block) {
        return;
    }
    dispatch::Queue::main()->async(
        [block, noticeId = std::move(noticeId), error = std::move(error)] { block(noticeId, error); });
}

// An id as the platform's integerValue reads it: leading digits, 0 when there are none.
long long numberOf(const NewsManager::Text& id) {
    return id ? ns::leadingInteger(*id) : 0;
}

// LastNoticeId is compared and replaced as one step: reply handlers run on the global queue, and a late one
// must not put back an older id than a newer one stored.
std::mutex& lastNoticeLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

NewsManager::WrapperPtr NewsManager::checkNewestNoticeWithBlock(NewsManagerNoticeBlock block) {
    const ns::Dictionary fields{{ServerAPI::kFieldType, kNoticeChannelId},
                                {ServerAPI::kFieldPageSize, std::to_string(kNoticePageSize)},
                                {ServerAPI::kFieldUserId, AccountIdentity::uid()},
                                {ServerAPI::kFieldCursor, ServerAPI::kFirstPageCursor}};
    const std::string key = RequestKeyCheckNewestNotice;
    std::weak_ptr<NewsManager> weakSelf = sharedSelf();
    auto success = [weakSelf, key, block](const WrapperPtr& wrapper, const ns::Value& reply) {
        if (auto self = weakSelf.lock()) {
            self->receiveNewestNotice(reply, block);
        }
        CoreDunMar::sharedCore()->removeRequestForKey(key, wrapper);
    };
    auto failure = [key, block](const WrapperPtr& wrapper, const ns::Error& error) {
        answerOnMain(block, std::nullopt, error);
        CoreDunMar::sharedCore()->removeRequestForKey(key, wrapper);
    };
    return sendRequest(ServerAPI::kArticleListPath, fields, 0, key, std::move(success), std::move(failure),
                       true);
}

void NewsManager::receiveNewestNotice(const ns::Value& reply, NewsManagerNoticeBlock block) {
    AbstractsParser parser;
    const AbstractList notices = parser.parseAbstractListWithDict(reply);
    if (parser.hasError()) {
        answerOnMain(block, std::nullopt, dataError());
        return;
    }
    if (notices.empty()) {
        answerOnMain(block, std::nullopt, noNews());
        return;
    }
    // Queued before the answer, so a local check the answer starts sees this page.
    auto self = sharedSelf();
    news_queue()->async(
        [self, notices] { self->setAbstractsToDB(notices, noticeChannel(), 1, kNoticePageSize); });

    const Text newest = notices.front()->abstractId();
    Text fresh;
    {
        std::lock_guard lock(lastNoticeLock());
        if (numberOf(newest) > numberOf(lastNoticeId())) {
            saveLastNoticeId(newest);
            fresh = newest;
        }
    }
    answerOnMain(block, fresh, std::nullopt);
}

void NewsManager::checkLocalNewestNoticeWithBlock(NewsManagerNoticeBlock block) {
    auto self = sharedSelf();
    news_queue()->async([self, block = std::move(block)] {
        const AbstractList cached = self->getAbstractsWithChannelFromDB(noticeChannel(), 1, kNoticePageSize);
        if (cached.empty()) {
            answerOnMain(block, std::nullopt, dataError());
            return;
        }
        for (const AbstractPtr& notice : cached) {
            if (!self->isNoticeRead(notice->abstractId())) {
                answerOnMain(block, notice->abstractId(), std::nullopt);
                return;
            }
        }
        answerOnMain(block, std::nullopt, noNews());
    });
}

ChannelPtr NewsManager::noticeChannel() {
    auto channel = std::make_shared<Channel>();
    channel->initWithName("消息中心", kNoticeChannelId);
    return channel;
}

NewsManager::Text NewsManager::lastNoticeId() const {
    return ns::UserDefaults::standard().stringForKey(kLastNoticeIdKey);
}

void NewsManager::saveLastNoticeId(const Text& noticeId) {
    auto& defaults = ns::UserDefaults::standard();
    defaults.setObject(noticeId ? ns::Value(*noticeId) : ns::Value(), kLastNoticeIdKey);
    defaults.synchronize();
}

std::vector<std::string> NewsManager::readArray() {
    std::lock_guard lock(noticeLock_);
    if (!readNoticeIds_) {
        std::vector<std::string> ids;
        if (auto stored = ns::UserDefaults::standard().arrayForKey(kReadNoticeIdsKey)) {
            for (const ns::Value& value : *stored) {
                if (auto text = value.text()) {
                    ids.push_back(*text);
                }
            }
        }
        readNoticeIds_ = std::move(ids);
    }
    return *readNoticeIds_;
}

bool NewsManager::isNoticeRead(const Text& noticeId) {
    if (!noticeId) {
        return false;
    }
    readArray();
    std::lock_guard lock(noticeLock_);
    return std::find(readNoticeIds_->begin(), readNoticeIds_->end(), *noticeId) != readNoticeIds_->end();
}

void NewsManager::readNotice(const Text& noticeId) {
    if (!noticeId) {
        return;
    }
    readArray();
    std::lock_guard lock(noticeLock_);
    if (std::find(readNoticeIds_->begin(), readNoticeIds_->end(), *noticeId) != readNoticeIds_->end()) {
        return;
    }
    readNoticeIds_->push_back(*noticeId);
    ns::Array stored;
    stored.reserve(readNoticeIds_->size());
    for (const std::string& id : *readNoticeIds_) {
        stored.push_back(ns::Value(id));
    }
    auto& defaults = ns::UserDefaults::standard();
    defaults.setObject(ns::Value(std::move(stored)), kReadNoticeIdsKey);
    defaults.synchronize();
}
