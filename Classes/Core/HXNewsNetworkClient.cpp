#include "Core/HXNewsNetworkClient.h"

#include "Net/JSONRequestOperation.h"

std::shared_ptr<HXNewsNetworkClient> HXNewsNetworkClient::sharedClient() {
    // Lives for the process: never destroyed at exit, when the queues it would wait on are already gone.
    static const auto* client =
        new std::shared_ptr<HXNewsNetworkClient>(std::make_shared<HXNewsNetworkClient>());
    return *client;
}

HXNewsNetworkClient::HXNewsNetworkClient() : HXNewsNetworkBaseClient(std::nullopt) {
    registerHTTPOperationClass<net::JSONRequestOperation>();
    setDefaultHeader("Accept", "application/json");
}
