/*
 * Adds XML replies on top of HTTPRequestOperation. Requests are matched by Accept header or a .xml
 * extension, and the body is parsed into an element tree at most once after the operation
 * finishes. The document, parse flag and parse error share xmlMutex_, and a parse error is
 * reported ahead of the base operation's own error.
 */
#include "Net/XMLRequestOperation.h"

#include "Net/JSONRequestOperation.h"

namespace net {

std::set<std::string> XMLRequestOperation::defaultAcceptableContentTypes() {
    return {"application/xml", "text/xml"};
}

bool XMLRequestOperation::canProcessRequest(const URLRequest& request) {
    const auto acceptable = defaultAcceptableContentTypes();
    // One acceptable type anywhere in Accept is enough; otherwise the extension decides, compared
    // exactly, so ".XML" does not match.
    for (const std::string& type : contentTypesFromHTTPHeader(request.valueForHTTPHeaderField("Accept"))) {
        if (acceptable.count(type)) {
            return true;
        }
    }
    return request.URLPathExtension() == "xml";
}

std::shared_ptr<XMLElement> XMLRequestOperation::responseXMLDocument() {
    std::lock_guard lock(xmlMutex_);
    // Before the operation finishes, nothing is parsed or remembered, so the first call after
    // finishing still parses.
    if (parsed_ || !isFinished()) {
        return document_;
    }
    // parsed_ is set even with no body or a failed parse, so a bad body is parsed once and null is
    // returned afterwards.
    parsed_ = true;
    const auto data = responseData();
    // An empty body gives a null document and no XML error.
    if (data && !data->empty()) {
        ns::Error error;
        document_ = XMLElement::parse(*data, &error);
        if (!document_) {
            xmlError_ = std::move(error);
        }
    }
    return document_;
}

ns::Value XMLRequestOperation::responseObject() {
    auto document = responseXMLDocument();
    return document ? ns::Value(std::move(document)) : ns::Value();
}

std::optional<ns::Error> XMLRequestOperation::error() const {
    {
        std::lock_guard lock(xmlMutex_);
        // A parse error replaces whatever the base reports, but only once responseXMLDocument has
        // run.
        if (xmlError_) {
            return xmlError_;
        }
    }
    return HTTPRequestOperation::error();
}

// Concurrent, as for JSON: one large document never holds up the replies behind it.
std::shared_ptr<dispatch::Queue> XMLRequestOperation::processingQueue() const {
    return dispatch::Queue::global();
}

}  // namespace net
