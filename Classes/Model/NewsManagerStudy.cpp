// The study material above and below the category pages: the list of study categories, the dialogue lines of
// one study item, and the study log the dialogue screen sends once the user starts on a dialogue. None of
// them is stored: the categories and lines live in the screens that receive them.

#include "Core/CoreDunMar.h"
#include "Core/ServerAPI.h"
#include "Model/AccountIdentity.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"
#include "Model/SubjectParser.h"

namespace {

// Gives the HTTP status of the wrapper's response. It is 0 when there is no wrapper or no
// response, for example when a request failed before any reply arrived. The failure handlers pass
// this value to the screens as the notify code.
int statusOf(const NewsManager::WrapperPtr& wrapper) {
    const auto response = wrapper ? wrapper->response() : nullptr;
    return response ? static_cast<int>(response->statusCode()) : 0;
}

}  // namespace

// The public entry points only forward to their network variants and drop the returned wrapper.
// Nothing is read from a local store first.
void NewsManager::getSubjectChannels() {
    getSubjectChannelsFromNet();
}

void NewsManager::getRecordAbstractsWithSubject(const AbstractPtr& subject) {
    getRecordAbstractsWithSubjectFromNet(subject);
}

void NewsManager::addStudyRecord(const AbstractPtr& subject) {
    addStudyRecordToNet(subject);
}

NewsManager::WrapperPtr NewsManager::getSubjectChannelsFromNet() {
    const std::string key = RequestKeyCategory;
    // The callbacks hold only a weak pointer, so a pending request does not keep the manager
    // alive. If the manager is gone, the reply is dropped, but the request is still unregistered.
    std::weak_ptr<NewsManager> weakSelf = sharedSelf();
    auto success = [weakSelf, key](const WrapperPtr& wrapper, const ns::Value& reply) {
        if (auto self = weakSelf.lock()) {
            self->receiveSubjectChannelsFromNet(reply, std::nullopt);
        }
        // The request is unregistered after the reply is handled, and also when the manager is
        // gone, so its key is freed in both cases.
        CoreDunMar::sharedCore()->removeRequestForKey(key, wrapper);
    };
    auto failure = [key](const WrapperPtr& wrapper, const ns::Error&) {
        // On failure the screens get the status code and an empty value, with no receive_result,
        // unlike the parsed path.
        CoreDunMar::sharedCore()->notifyUIWithNotifyName(kGetSubjectChannels_Notification, statusOf(wrapper),
                                                         ns::Value());
        CoreDunMar::sharedCore()->removeRequestForKey(key, wrapper);
    };
    return sendRequest(ServerAPI::kStudyDataListPath,
                       ns::Dictionary{{ServerAPI::kFieldUserId, AccountIdentity::uid()}}, 0, key,
                       std::move(success), std::move(failure), true);
}

// The result is chosen in three ways. A parser error gives data_error, no channels gives no_news,
// and otherwise the result is data_correct with the channel list. Any futherInfo entries stay, and
// these are set on top of them.
void NewsManager::receiveSubjectChannelsFromNet(const ns::Value& reply,
                                                const std::optional<ns::Dictionary>& futherInfo) {
    SubjectParser parser;
    const std::vector<std::shared_ptr<SubjectChannel>> channels = parser.parseSubjectChannelsWithDict(reply);
    const bool wellFormed = !parser.hasError();
    ns::Dictionary userInfo = futherInfo.value_or(ns::Dictionary{});
    if (!wellFormed) {
        userInfo.set(receive_result, data_error);
    } else if (channels.empty()) {
        userInfo.set(receive_result, no_news);
    } else {
        ns::Array list;
        list.reserve(channels.size());
        for (const auto& channel : channels) {
            list.push_back(ns::Value(channel));
        }
        userInfo.set(receive_result, data_correct);
        userInfo.set(futherKey_ChannelList, ns::Value(std::move(list)));
    }
    // Code 200 is sent for every parsed reply, even data_error, so screens must look at
    // receive_result to tell the cases apart.
    CoreDunMar::sharedCore()->notifyUIWithNotifyName(kGetSubjectChannels_Notification, 200,
                                                     ns::Value(userInfo));
}

// A null subject sends no request and posts no notification; the caller gets a null wrapper.
NewsManager::WrapperPtr NewsManager::getRecordAbstractsWithSubjectFromNet(const AbstractPtr& subject) {
    if (!subject) {
        return nullptr;
    }
    // Only the first page is asked for, using the fixed page size and the first-page cursor.
    ns::Dictionary fields{{ServerAPI::kFieldUserId, AccountIdentity::uid()},
                          {ServerAPI::kFieldPageSize, ServerAPI::kDialoguePageSize},
                          {ServerAPI::kFieldCursor, ServerAPI::kFirstPageCursor}};
    if (auto id = subject->abstractId()) {
        fields.set(ServerAPI::kFieldContentId, *id);
    }
    // The screen matches the answer to its item by identity: the object travels as it is.
    const ns::Dictionary futherInfo{{futherKey_SubjectAbstract, ns::Value(subject)}};
    // Each subject has its own key, so requests for different items can be registered side by
    // side. For example, id "42" gives "subjectAbstract_42".
    const std::string key = requestKeyForSubjectAbstract(subject);
    std::weak_ptr<NewsManager> weakSelf = sharedSelf();
    auto success = [weakSelf, key, futherInfo](const WrapperPtr& wrapper, const ns::Value& reply) {
        if (auto self = weakSelf.lock()) {
            self->receiveRecordAbstractListFromNet(reply, futherInfo);
        }
        CoreDunMar::sharedCore()->removeRequestForKey(key, wrapper);
    };
    // The failure notice carries futherInfo with the subject, so the screen can still match the
    // failure to its item.
    auto failure = [key, futherInfo](const WrapperPtr& wrapper, const ns::Error&) {
        CoreDunMar::sharedCore()->notifyUIWithNotifyName(kGetRecordAbstractsList_Notification,
                                                         statusOf(wrapper), ns::Value(futherInfo));
        CoreDunMar::sharedCore()->removeRequestForKey(key, wrapper);
    };
    return sendRequest(ServerAPI::kDialogueListPath, std::move(fields), 0, key, std::move(success),
                       std::move(failure), true);
}

// This uses the same three-way result as the channel reply, but it builds on the request's
// futherInfo, so the subject object goes back with the lines.
void NewsManager::receiveRecordAbstractListFromNet(const ns::Value& reply, ns::Dictionary futherInfo) {
    SubjectParser parser;
    const AbstractList lines = parser.parseRecordAbstractsWithDict(reply);
    const bool wellFormed = !parser.hasError();
    ns::Dictionary userInfo = std::move(futherInfo);
    if (!wellFormed) {
        userInfo.set(receive_result, data_error);
    } else if (lines.empty()) {
        userInfo.set(receive_result, no_news);
    } else {
        ns::Array list;
        list.reserve(lines.size());
        for (const auto& line : lines) {
            list.push_back(ns::Value(line));
        }
        userInfo.set(receive_result, data_correct);
        userInfo.set(futherKey_AbstractsList, ns::Value(std::move(list)));
    }
    CoreDunMar::sharedCore()->notifyUIWithNotifyName(kGetRecordAbstractsList_Notification, 200,
                                                     ns::Value(userInfo));
}

// The user id is always sent. A subject that yields an id adds DIALOGUE_ID.
NewsManager::WrapperPtr NewsManager::addStudyRecordToNet(const AbstractPtr& subject) {
    // Without a study item (the downloaded lines) the log goes without DIALOGUE_ID.
    ns::Dictionary fields{{ServerAPI::kFieldUserId, AccountIdentity::uid()}};
    if (auto id = idOf(subject)) {
        fields.set(ServerAPI::kFieldDialogueId, *id);
    }
    const std::string key = requestKeyForStudyRecord(subject);
    // Nobody waits for the study log: its reply is not read, its end only unregisters it.
    auto done = [key](const WrapperPtr& wrapper) {
        CoreDunMar::sharedCore()->removeRequestForKey(key, wrapper);
    };
    return sendRequest(
        ServerAPI::kAddDialogueLogPath, std::move(fields), 0, key,
        [done](const WrapperPtr& wrapper, const ns::Value&) { done(wrapper); },
        [done](const WrapperPtr& wrapper, const ns::Error&) { done(wrapper); }, true);
}

// A subject without an id gets the bare prefix "subjectAbstract_". Every subject without an id
// therefore shares that one key.
std::string NewsManager::requestKeyForSubjectAbstract(const AbstractPtr& subject) const {
    return kRequestKeySubjectAbstractPrefix + idOf(subject).value_or("");
}

// For example, id "42" gives "study_42"; with no id the key is just "study_".
std::string NewsManager::requestKeyForStudyRecord(const AbstractPtr& subject) const {
    return kRequestKeyStudyPrefix + idOf(subject).value_or("");
}
