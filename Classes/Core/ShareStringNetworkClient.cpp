#include "Core/ShareStringNetworkClient.h"

#include "Foundation/ProcessWide.h"

std::shared_ptr<ShareStringNetworkClient> ShareStringNetworkClient::sharedClient() {
    // Lives for the process: never destroyed at exit, when the queues it would wait on are already gone.
    static ns::ProcessWide<std::shared_ptr<ShareStringNetworkClient>> client(
        "ShareStringNetworkClient::sharedClient",
        [] { return std::make_shared<ShareStringNetworkClient>(); });
    return client.get();
}
