#include "Core/ShareStringNetworkClient.h"

std::shared_ptr<ShareStringNetworkClient> ShareStringNetworkClient::sharedClient() {
    // Lives for the process: never destroyed at exit, when the queues it would wait on are already gone.
    static const auto* client =
        new std::shared_ptr<ShareStringNetworkClient>(std::make_shared<ShareStringNetworkClient>());
    return *client;
}
