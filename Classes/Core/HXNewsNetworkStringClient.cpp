#include "Core/HXNewsNetworkStringClient.h"

std::shared_ptr<HXNewsNetworkStringClient> HXNewsNetworkStringClient::sharedClient() {
    // Lives for the process: never destroyed at exit, when the queues it would wait on are already gone.
    static const auto* client =
        new std::shared_ptr<HXNewsNetworkStringClient>(std::make_shared<HXNewsNetworkStringClient>());
    return *client;
}
