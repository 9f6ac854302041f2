/*
 * Decides whether an image operation suits a request and reports the type of the picture received.
 * A request qualifies when any media type in its Accept header is one of the image types.
 * Otherwise it qualifies when its URL path extension, lowercased, is a picture extension.
 */
#include "Net/ImageRequestOperation.h"

#include "Foundation/TextHelpers.h"
#include "Net/JSONRequestOperation.h"

namespace net {

std::set<std::string> ImageRequestOperation::defaultAcceptableContentTypes() {
    return {"image/tiff",   "image/jpeg", "image/gif",   "image/png",       "image/ico",
            "image/x-icon", "image/bmp",  "image/x-bmp", "image/x-xbitmap", "image/x-win-bitmap"};
}

std::set<std::string> ImageRequestOperation::defaultAcceptablePathExtensions() {
    return {"tif", "tiff", "jpg", "jpeg", "gif", "png", "ico", "bmp", "cur"};
}

bool ImageRequestOperation::canProcessRequest(const URLRequest& request) {
    const auto acceptable = defaultAcceptableContentTypes();
    // contentTypesFromHTTPHeader already drops parameters and lowercases, so "Image/PNG; q=0.8"
    // matches image/png.
    for (const std::string& type : contentTypesFromHTTPHeader(request.valueForHTTPHeaderField("Accept"))) {
        if (acceptable.count(type)) {
            return true;
        }
    }
    // The extension is lowercased, so a path ending in ".JPG" matches "jpg".
    return defaultAcceptablePathExtensions().count(ns::lowercaseString(request.URLPathExtension())) > 0;
}

std::string ImageRequestOperation::imageContentType() const {
    const auto response = this->response();
    // Empty before a response arrives or when it names no Content-Type.
    return response ? response->MIMEType() : std::string();
}

}  // namespace net
