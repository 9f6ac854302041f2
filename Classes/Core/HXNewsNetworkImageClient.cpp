#include "Core/HXNewsNetworkImageClient.h"

#include "Core/HXImageRequestOperation.h"

std::shared_ptr<HXNewsNetworkImageClient> HXNewsNetworkImageClient::sharedClient() {
    // Lives for the process: never destroyed at exit, when the queues it would wait on are already gone.
    static const auto* client =
        new std::shared_ptr<HXNewsNetworkImageClient>(std::make_shared<HXNewsNetworkImageClient>());
    return *client;
}

HXNewsNetworkImageClient::HXNewsNetworkImageClient() : HXNewsNetworkBaseClient(std::nullopt) {
    registerHTTPOperationClass<HXImageRequestOperation>();
    setDefaultHeader("Accept", "image/*");
}
