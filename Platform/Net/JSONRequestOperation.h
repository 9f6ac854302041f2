#pragma once
// An operation whose reply is JSON: it takes requests that ask for JSON (an Accept of one of its content
// types) or whose path ends in ".json", accepts application/json, text/json, text/javascript and text/html,
// and parses the body on its processing queue. An empty body is a success with a missing value; a body that
// does not parse is a failure with the reader's error.

#include <optional>
#include <set>
#include <string>

#include "Net/HTTPRequestOperation.h"

namespace net {

class JSONRequestOperation : public HTTPRequestOperation {
public:
    explicit JSONRequestOperation(URLRequest request) : HTTPRequestOperation(std::move(request)) {}

    std::string className() const override { return "AFJSONRequestOperation"; }

    static std::set<std::string> defaultAcceptableContentTypes();
    static bool canProcessRequest(const URLRequest& request);

    std::set<std::string> acceptableContentTypes() const override { return defaultAcceptableContentTypes(); }

    // The parsed body: missing while unfinished, for an empty body and when it does not parse. Made once.
    ns::Value responseJSON();
    ns::Value responseObject() override { return responseJSON(); }
    std::optional<ns::Error> error() const override;

    // The JSON reader's options (ns::JSONSerialization::ReadingOptions); 0 unless set.
    void setJSONReadingOptions(unsigned options);

protected:
    std::shared_ptr<dispatch::Queue> processingQueue() const override;

private:
    mutable std::mutex jsonMutex_;
    unsigned readingOptions_ = 0;
    bool parsed_ = false;
    ns::Value json_;
    std::optional<ns::Error> jsonError_;
};

// The media types of an Accept value, parameters dropped, lower case.
std::set<std::string> contentTypesFromHTTPHeader(const std::optional<std::string>& header);

}  // namespace net
