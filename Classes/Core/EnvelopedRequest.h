#pragma once
// The shape of every GET the managers send to the app's server: the fields, with the app's version added as
// FROM, enciphered into the single parameter "key", sent through the API client and registered in the core's
// request registry under a key (a newer request under the key cancels the older one). Any thread.

#include <string>

#include "Core/HXHTTPRequestOperationWrapper.h"
#include "Foundation/Value.h"

namespace EnvelopedRequest {

// Sends the GET and registers its handle. A reply can be handled before the handle is registered (loopback
// answers in microseconds); the result blocks, which end by unregistering their key, then wait until the
// registration has been queued, so it never lands after their removal and leaves a finished request behind.
std::shared_ptr<HXHTTPRequestOperationWrapper> send(const std::string& path, ns::Dictionary fields,
                                                    long priority, const std::string& requestKey,
                                                    HXHTTPRequestOperationWrapper::SuccessBlock success,
                                                    HXHTTPRequestOperationWrapper::FailureBlock failure,
                                                    bool callbackRunInGlobalQueue);

// The HTTP status of the handle's response; 0 when no response arrived.
int statusOf(const std::shared_ptr<HXHTTPRequestOperationWrapper>& wrapper);

}  // namespace EnvelopedRequest
