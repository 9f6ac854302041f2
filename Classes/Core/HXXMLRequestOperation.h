#pragma once
// HXXMLRequestOperation: the XML operation of the network framework. It takes the requests that ask for
// application/xml or text/xml or whose path ends in ".xml", and turns the reply's document into nested
// dictionaries on its processing queue:
//   - a leaf element becomes {name: text}, and a leaf's attributes join its parent's dictionary;
//   - an element with children becomes {name: {attributes..., what the children gave...}};
//   - siblings of one name become an array of their values under that name;
//   - a root holding only text becomes {root: text}.
// A body that is not well-formed XML fails with the parser's error.
// Sequence: any thread (the reply is converted on the processing queue and read from the callback queues);
// the paths and the converted document are guarded by hxMutex_, which is never held while a subclass's check
// hook runs.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "Core/HXNetworkBaseClient.h"
#include "Net/XMLRequestOperation.h"

class HXXMLRequestOperation : public net::XMLRequestOperation, public HXConfiguableRequestOperation {
public:
    explicit HXXMLRequestOperation(net::URLRequest request) : net::XMLRequestOperation(std::move(request)) {}
    std::string className() const override { return "HXXMLRequestOperation"; }

    // The paths from the settings' HXXMLResponseArrayQueryPathsKey entry, replacing the ones before. They are
    // kept for the caller; the conversion does not read them.
    void configWithSettings(const ns::Dictionary& settings) override;
    ns::Value arrayQueryPaths() const;

    // The converted document, made on the first call that finds the operation finished with a body; missing
    // when there is no document (no body yet, not XML, or refused by the structure checks). Later calls
    // answer the same value.
    ns::Value responseXML();
    ns::Value responseObject() override { return responseXML(); }

    // The parser's error when the body was not XML, else the base operation's.
    using net::XMLRequestOperation::error;

    // Hooks for subclasses that check the document before and after its conversion; a NO before it leaves no
    // document. Both answer YES here. They run without the operation's lock and may read the operation; one
    // that asks for responseXML before the conversion is done gets none.
    virtual bool validateXMLStructureBeforeParse(const net::XMLElement& root);
    virtual bool validateXMLStructureAfterParse(const ns::Value& document);

    // One element's conversion: a dictionary, or missing when it holds nothing. The path is not read.
    ns::Value parseXMLWithElement(const net::XMLElement& element, const std::string& path = {}) const;

protected:
    std::shared_ptr<dispatch::Queue> processingQueue() const override;

private:
    mutable std::mutex hxMutex_;
    std::condition_variable converted_;
    std::thread::id converter_;  // the thread converting the document, while one does
    bool made_ = false;
    ns::Value responseXML_;
    ns::Value arrayQueryPaths_;
};
