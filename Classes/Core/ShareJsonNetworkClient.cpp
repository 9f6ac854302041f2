#include "Core/ShareJsonNetworkClient.h"

#include "Foundation/ProcessWide.h"
#include "Net/JSONRequestOperation.h"

std::shared_ptr<ShareJsonNetworkClient> ShareJsonNetworkClient::sharedClient() {
    // Lives for the process: never destroyed at exit, when the queues it would wait on are already gone.
    static ns::ProcessWide<std::shared_ptr<ShareJsonNetworkClient>> client(
        "ShareJsonNetworkClient::sharedClient", [] { return std::make_shared<ShareJsonNetworkClient>(); });
    return client.get();
}

ShareJsonNetworkClient::ShareJsonNetworkClient() : HXNetworkBaseClient(std::nullopt) {
    registerHTTPOperationClass<net::JSONRequestOperation>();
    setDefaultHeader("Accept", "application/json");
}
