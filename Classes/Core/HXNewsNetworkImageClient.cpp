#include "Core/HXNewsNetworkImageClient.h"

#include "Core/HXImageRequestOperation.h"
#include "Foundation/ProcessWide.h"

std::shared_ptr<HXNewsNetworkImageClient> HXNewsNetworkImageClient::sharedClient() {
    // Lives for the process: never destroyed at exit, when the queues it would wait on are already gone.
    static ns::ProcessWide<std::shared_ptr<HXNewsNetworkImageClient>> client(
        "HXNewsNetworkImageClient::sharedClient",
        [] { return std::make_shared<HXNewsNetworkImageClient>(); });
    return client.get();
}

HXNewsNetworkImageClient::HXNewsNetworkImageClient() : HXNewsNetworkBaseClient(std::nullopt) {
    registerHTTPOperationClass<HXImageRequestOperation>();
    setDefaultHeader("Accept", "image/*");
}
