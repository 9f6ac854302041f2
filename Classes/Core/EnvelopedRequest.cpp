/*
 * Builds and sends the enveloped GET, and holds its result blocks back until the handle is
 * registered. Both blocks wait on a shared future. A guard object fulfils it when send returns,
 * after setRequest has run. A reply that arrives first therefore waits on its callback thread
 * instead of racing the registration.
 */
#include "Core/EnvelopedRequest.h"

#include <future>

#include "Core/CoreDunMar.h"
#include "Core/HXNewsNetworkClientWithBaseURL.h"
#include "Core/PlatformManager.h"
#include "Core/RequestEnvelope.h"
#include "Core/ServerAPI.h"

namespace EnvelopedRequest {

using WrapperPtr = std::shared_ptr<HXHTTPRequestOperationWrapper>;

WrapperPtr send(const std::string& path, ns::Dictionary fields, long priority, const std::string& requestKey,
                HXHTTPRequestOperationWrapper::SuccessBlock success,
                HXHTTPRequestOperationWrapper::FailureBlock failure, bool callbackRunInGlobalQueue) {
    // When the app version is unknown, FROM is left out rather than sent empty.
    if (auto version = PlatformManager::currentAppVersion()) {
        fields.set(ServerAPI::kFieldFrom, *version);
    }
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
    // Fulfilling the promise in a destructor releases the waiting blocks even if getPath or
    // setRequest throws, so they never wait forever.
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

// Gives 0 both for a null handle and for a handle whose operation has no response.
int statusOf(const WrapperPtr& wrapper) {
    const auto response = wrapper ? wrapper->response() : nullptr;
    return response ? static_cast<int>(response->statusCode()) : 0;
}

}  // namespace EnvelopedRequest
