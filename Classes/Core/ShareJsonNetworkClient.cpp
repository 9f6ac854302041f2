#include "Core/ShareJsonNetworkClient.h"

#include "Net/JSONRequestOperation.h"

std::shared_ptr<ShareJsonNetworkClient> ShareJsonNetworkClient::sharedClient() {
    // Lives for the process: never destroyed at exit, when the queues it would wait on are already gone.
    static const auto* client =
        new std::shared_ptr<ShareJsonNetworkClient>(std::make_shared<ShareJsonNetworkClient>());
    return *client;
}

ShareJsonNetworkClient::ShareJsonNetworkClient() : HXNetworkBaseClient(std::nullopt) {
    registerHTTPOperationClass<net::JSONRequestOperation>();
    setDefaultHeader("Accept", "application/json");
}
