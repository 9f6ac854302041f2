// The feedback form. The screen needs to know whether the server took the text, so the reply is read: only a
// JSON object whose RESULT reads 0 counts as sent (receive_result "data_correct"); another RESULT, a body
// that is no JSON object and a failed request all count as not sent ("data_error"). http_responsecode keeps
// the response's real status.

#include "Core/CoreDunMar.h"
#include "Core/HXNetworkParser.h"
#include "Core/ServerAPI.h"
#include "Model/AccountIdentity.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"

namespace {

void announce(const NewsManager::WrapperPtr& wrapper, bool taken) {
    const auto response = wrapper ? wrapper->response() : nullptr;
    const int status = response ? static_cast<int>(response->statusCode()) : 0;
    CoreDunMar::sharedCore()->notifyUIWithNotifyName(
        Notification_Feedback, status,
        ns::Value(ns::Dictionary{{receive_result, taken ? data_correct : data_error}}));
}

}  // namespace

void NewsManager::addFeedback(const Text& contact, const Text& content) {
    addFeedbackToNet(contact, content);
}

NewsManager::WrapperPtr NewsManager::addFeedbackToNet(const Text& contact, const Text& content) {
    // The server's names: the feedback text travels as PASSWORD, the user's id as UUID.
    ns::Dictionary fields{{ServerAPI::kFieldUUID, AccountIdentity::uid()}};
    if (contact) {
        fields.set(ServerAPI::kFieldContact, *contact);
    }
    if (content) {
        fields.set(ServerAPI::kFieldPassword, *content);
    }
    const std::string key = RequestKeyFeedback;
    auto success = [key](const WrapperPtr& wrapper, const ns::Value& reply) {
        HXNetworkParser parser;
        parser.parseBaseDataWithDict(reply);
        announce(wrapper, !parser.hasError());
        CoreDunMar::sharedCore()->removeRequestForKey(key, wrapper);
    };
    auto failure = [key](const WrapperPtr& wrapper, const ns::Error&) {
        announce(wrapper, false);
        CoreDunMar::sharedCore()->removeRequestForKey(key, wrapper);
    };
    return sendRequest(ServerAPI::kAddFeedbackPath, std::move(fields), 0, key, std::move(success),
                       std::move(failure), true);
}
