#include "Core/HXNewsNetworkClientWithBaseURL.h"

#include "Core/CoreSettings.h"
#include "Foundation/ProcessWide.h"
#include "Net/JSONRequestOperation.h"

std::shared_ptr<HXNewsNetworkClientWithBaseURL> HXNewsNetworkClientWithBaseURL::sharedClient() {
    // Lives for the process: never destroyed at exit, when the queues it would wait on are already gone.
    static ns::ProcessWide<std::shared_ptr<HXNewsNetworkClientWithBaseURL>> client(
        "HXNewsNetworkClientWithBaseURL::sharedClient",
        [] { return std::make_shared<HXNewsNetworkClientWithBaseURL>(CoreSettings::apiBaseURL()); });
    return client.get();
}

HXNewsNetworkClientWithBaseURL::HXNewsNetworkClientWithBaseURL(std::optional<std::string> baseURL)
    : HXNewsNetworkBaseClient(std::move(baseURL)) {
    registerHTTPOperationClass<net::JSONRequestOperation>();
    setDefaultHeader("Accept", "application/json");
}
