#pragma once
// An operation whose reply is a picture. It takes requests that ask for an image type or whose path has a
// picture extension, accepts the common image types, and delivers the bytes as they came; turning them into
// an image is the UI layer's work (its own operation class derives from this one).

#include <set>
#include <string>

#include "Net/HTTPRequestOperation.h"

namespace net {

class ImageRequestOperation : public HTTPRequestOperation {
public:
    explicit ImageRequestOperation(URLRequest request) : HTTPRequestOperation(std::move(request)) {}

    std::string className() const override { return "AFImageRequestOperation"; }

    static std::set<std::string> defaultAcceptableContentTypes();
    static std::set<std::string> defaultAcceptablePathExtensions();
    static bool canProcessRequest(const URLRequest& request);

    std::set<std::string> acceptableContentTypes() const override { return defaultAcceptableContentTypes(); }

    // The picture's bytes (missing without a body) and the type the server named.
    ns::Value responseObject() override { return HTTPRequestOperation::responseObject(); }
    std::string imageContentType() const;
};

}  // namespace net
