#pragma once
// An operation whose reply is XML: it takes requests that ask for application/xml or text/xml or whose path
// ends in ".xml", and parses the body into an element tree on its processing queue. A body that is not
// well-formed is a failure with the parser's error.

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "Net/HTTPRequestOperation.h"
#include "Net/XMLElement.h"

namespace net {

class XMLRequestOperation : public HTTPRequestOperation {
public:
    explicit XMLRequestOperation(URLRequest request) : HTTPRequestOperation(std::move(request)) {}

    std::string className() const override { return "AFXMLRequestOperation"; }

    static std::set<std::string> defaultAcceptableContentTypes();
    static bool canProcessRequest(const URLRequest& request);

    std::set<std::string> acceptableContentTypes() const override { return defaultAcceptableContentTypes(); }

    // The root element; null while unfinished, without a body or when the body is not XML. Made once.
    std::shared_ptr<XMLElement> responseXMLDocument();
    // The root element as an object value (missing when there is none).
    ns::Value responseObject() override;
    std::optional<ns::Error> error() const override;

protected:
    std::shared_ptr<dispatch::Queue> processingQueue() const override;

private:
    mutable std::mutex xmlMutex_;
    bool parsed_ = false;
    std::shared_ptr<XMLElement> document_;
    std::optional<ns::Error> xmlError_;
};

}  // namespace net
