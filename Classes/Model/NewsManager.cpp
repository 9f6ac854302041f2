/*
 * Builds the manager and finds it through the core, hands the item factory to AbstractTypeCode,
 * and provides the front-end overloads plus helpers that nothing else needs state for. It also
 * makes sample study categories and items. Each sample set is announced through the core's
 * notification, shaped like a server reply, so the screens handle it the same way.
 */
#include "Model/NewsManager.h"

#include "Core/CoreDunMar.h"
#include "Model/AbstractTypeCode.h"
#include "Model/ClassicAbstract.h"
#include "Model/NotificationVocabulary.h"
#include "Model/SubjectAbstract.h"

std::shared_ptr<NewsManager> newsManagerOf(const CoreDunMar& core) {
    // The cast gives null when the core's news slot is empty or holds some other kind of object.
    return std::dynamic_pointer_cast<NewsManager>(core.managerObject(CoreDunMar::Manager::News));
}

std::shared_ptr<NewsManager> sharedNewsManager() {
    auto core = CoreDunMar::sharedCore();
    // With no shared core this returns null instead of dereferencing it.
    return core ? newsManagerOf(*core) : nullptr;
}

NewsManager::NewsManager() : news_queue_(dispatch::Queue::serial(kNewsQueueLabel)) {}

std::shared_ptr<dispatch::Queue> NewsManager::news_queue() const {
    std::lock_guard lock(queueLock_);
    return news_queue_;
}

void NewsManager::setNews_queue(std::shared_ptr<dispatch::Queue> queue) {
    std::lock_guard lock(queueLock_);
    news_queue_ = std::move(queue);
}

std::shared_ptr<NewsManager> NewsManager::sharedSelf() {
    // shared_from_this returns the base pointer, so it is narrowed here. The manager must already
    // be owned by a shared_ptr for this call to work.
    return std::static_pointer_cast<NewsManager>(shared_from_this());
}

std::string NewsManager::abstractClassType(const std::optional<std::string>& typeCode) {
    return AbstractTypeCode::abstractClassType(typeCode);
}

AbstractPtr NewsManager::createAbstractWithId(const std::optional<std::string>& typeCode) const {
    return AbstractTypeCode::createAbstractWithId(typeCode);
}

void NewsManager::getAbstractsListWithChannel(const ChannelPtr& channel, int withPage, int withPageSize,
                                              bool shouldRefresh) {
    // Passes no cursor, as a first load of the channel would.
    getAbstractsListWithChannel(channel, std::nullopt, withPage, withPageSize, shouldRefresh);
}

void NewsManager::getAbstractsListWithKeywords(const std::optional<std::string>&,
                                               const std::optional<std::string>&, int, int, bool) {}

NewsManager::AbstractList NewsManager::removeSameObjectInDesArray(const AbstractList& des,
                                                                  const AbstractList& source) {
    // The ids of source are collected once, so each entry of des costs one look-up. Null entries
    // in source are skipped, while null entries in des are kept. Example: des [a, b, null] with
    // source [b] gives [a, null].
    AbstractIdSet inSource;
    for (const AbstractPtr& other : source) {
        if (other) inSource.insert(*other);
    }
    AbstractList result;
    result.reserve(des.size());
    for (const AbstractPtr& item : des) {
        if (!item || !inSource.contains(*item)) result.push_back(item);
    }
    return result;
}

void NewsManager::getTempSubjectChannels() {
    ns::Array channels;
    // Even indices make category "9" and odd ones category "7", so the ten entries are five of
    // each.
    for (int i = 0; i < 10; ++i) {
        auto channel = std::make_shared<SubjectChannel>();
        if (i % 2 == 0) {
            channel->setCId("9");
            channel->setName("日常会话篇");
            channel->setLevel("骨灰级");
            channel->setLikeNum(100);
        } else {
            channel->setCId("7");
            channel->setName("经典美文");
            channel->setLevel("");
            channel->setLikeNum(999);
        }
        channels.push_back(ns::Value(channel));
    }
    // Shaped as a successful reply: the list plus data_correct, then posted with status 200.
    ns::Dictionary info{{futherKey_ChannelList, ns::Value(std::move(channels))},
                        {receive_result, data_correct}};
    CoreDunMar::sharedCore()->notifyUIWithNotifyName(kGetSubjectChannels_Notification, 200, ns::Value(info));
}

void NewsManager::getTempSubjectAbstracts(const ChannelPtr& channel) {
    // Pages of the demo server; nothing in the app calls this.
    static const char* const links[] = {"http://127.0.0.1:8765/pages/essay/1.html",
                                        "http://127.0.0.1:8765/pages/essay/2.html"};
    static const char* const audio[] = {"http://127.0.0.1:8765/media/essay/essay-1.mp3",
                                        "http://127.0.0.1:8765/media/essay/essay-2.mp3"};
    // Channel "7" (the odd sample category above) gets essay items with audio. Any other channel,
    // or none, gets plain study items.
    const bool classic = channel && channel->cId() == std::optional<std::string>("7");
    ns::Array items;
    for (int i = 0; i < 10; ++i) {
        AbstractPtr item;
        if (classic) {
            auto essay = std::make_shared<ClassicAbstract>();
            essay->setTitle("经典美文测试");
            // i % 2 alternates between the two entries of each table.
            essay->setPlayURL(audio[i % 2]);
            item = essay;
        } else {
            item = std::make_shared<SubjectAbstract>();
            item->setTitle("嘿，好久不见");
        }
        // Ids run from "1" to "10" and repeat on every call.
        item->setAbstractId(std::to_string(i + 1));
        item->setContent("这是啥玩意");
        item->setSource("呵呵");
        item->setLink(links[i % 2]);
        items.push_back(ns::Value(item));
    }
    ns::Dictionary info{{futherKey_AbstractsList, ns::Value(std::move(items))},
                        {receive_result, data_correct}};
    // The channel key is set only when a channel was given.
    if (channel) {
        info.set(futherKey_Channel, ns::Value(channel));
    }
    CoreDunMar::sharedCore()->notifyUIWithNotifyName(kGetAbstractsList_Notification, 200, ns::Value(info));
}
