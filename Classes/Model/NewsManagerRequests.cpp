// What the data manager's requests share: the enciphered field envelope, the app version as FROM, the
// registration of the running request; and the toasts it asks the screens to show.

#include "Core/EnvelopedRequest.h"
#include "Foundation/NotificationCenter.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"

NewsManager::WrapperPtr NewsManager::sendRequest(const std::string& path, ns::Dictionary fields,
                                                 long priority, const std::string& requestKey,
                                                 HXHTTPRequestOperationWrapper::SuccessBlock success,
                                                 HXHTTPRequestOperationWrapper::FailureBlock failure,
                                                 bool callbackRunInGlobalQueue) {
    return EnvelopedRequest::send(path, std::move(fields), priority, requestKey, std::move(success),
                                  std::move(failure), callbackRunInGlobalQueue);
}

void NewsManager::postTip(const std::string& message) {
    ns::NotificationCenter::defaultCenter().postOnMain(kNewsManagerTip_Notification, nullptr,
                                                       ns::Dictionary{{futherKey_TipMessage, message}});
}
