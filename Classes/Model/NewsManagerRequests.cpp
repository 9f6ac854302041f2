// What the data manager's requests share: the enciphered field envelope, the app version as FROM, the
// registration of the running request; and the toasts it asks the screens to show.

#include <future>

#include "Core/CoreDunMar.h"
#include "Core/HXNewsNetworkClientWithBaseURL.h"
#include "Core/PlatformManager.h"
#include "Core/RequestEnvelope.h"
#include "Core/ServerAPI.h"
#include "Foundation/NotificationCenter.h"
#include "Model/NewsManager.h"
#include "Model/NotificationVocabulary.h"

NewsManager::WrapperPtr NewsManager::sendRequest(const std::string& path, ns::Dictionary fields,
                                                 long priority, const std::string& requestKey,
                                                 HXHTTPRequestOperationWrapper::SuccessBlock success,
                                                 HXHTTPRequestOperationWrapper::FailureBlock failure,
                                                 bool callbackRunInGlobalQueue) {
    if (auto version = PlatformManager::currentAppVersion()) {
        fields.set(ServerAPI::kFieldFrom, *version);
    }
    // A reply can be handled before the handle is registered (loopback answers in microseconds); the result
    // blocks, which end by unregistering their key, then wait until the registration has been queued, so it
    // never lands after their removal and leaves a finished request in the registry.
    auto registration = std::make_shared<std::promise<void>>();
    std::shared_future<void> registered = registration->get_future().share();
    auto afterRegistration = [registered, success = std::move(success)](const WrapperPtr& wrapper,
                                                                        const ns::Value& reply) {
        registered.wait();
        if (success) success(wrapper, reply);
    };
    auto afterRegistrationFailed = [registered, failure = std::move(failure)](const WrapperPtr& wrapper,
                                                                              const ns::Error& error) {
        registered.wait();
        if (failure) failure(wrapper, error);
    };
    struct OpenOnExit {
        std::shared_ptr<std::promise<void>> promise;
        ~OpenOnExit() { promise->set_value(); }
    } open{registration};
    auto wrapper = HXNewsNetworkClientWithBaseURL::sharedClient()->getPath(
        path, ns::Value(RequestEnvelope::parametersWithFields(fields)), priority,
        std::move(afterRegistration), std::move(afterRegistrationFailed), callbackRunInGlobalQueue);
    CoreDunMar::sharedCore()->setRequest(wrapper, requestKey);
    return wrapper;
}

void NewsManager::postTip(const std::string& message) {
    ns::NotificationCenter::defaultCenter().postOnMain(kNewsManagerTip_Notification, nullptr,
                                                       ns::Dictionary{{futherKey_TipMessage, message}});
}
