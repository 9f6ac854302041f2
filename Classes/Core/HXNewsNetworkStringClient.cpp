#include "Core/HXNewsNetworkStringClient.h"

#include "Foundation/ProcessWide.h"

std::shared_ptr<HXNewsNetworkStringClient> HXNewsNetworkStringClient::sharedClient() {
    // Lives for the process: never destroyed at exit, when the queues it would wait on are already gone.
    static ns::ProcessWide<std::shared_ptr<HXNewsNetworkStringClient>> client(
        "HXNewsNetworkStringClient::sharedClient",
        [] { return std::make_shared<HXNewsNetworkStringClient>(); });
    return client.get();
}
