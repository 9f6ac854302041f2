#include "Core/HXNewsNetworkClient.h"

#include "Foundation/ProcessWide.h"
#include "Net/JSONRequestOperation.h"

std::shared_ptr<HXNewsNetworkClient> HXNewsNetworkClient::sharedClient() {
    // Lives for the process: never destroyed at exit, when the queues it would wait on are already gone.
    static ns::ProcessWide<std::shared_ptr<HXNewsNetworkClient>> client(
        "HXNewsNetworkClient::sharedClient", [] { return std::make_shared<HXNewsNetworkClient>(); });
    return client.get();
}

HXNewsNetworkClient::HXNewsNetworkClient() : HXNewsNetworkBaseClient(std::nullopt) {
    registerHTTPOperationClass<net::JSONRequestOperation>();
    setDefaultHeader("Accept", "application/json");
}
