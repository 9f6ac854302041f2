/*
 * Converts a finished XML reply into nested dictionaries once and hands that same value to every
 * later caller. responseXML picks one converting thread under hxMutex_, runs the subclass check
 * hooks and parseXMLWithElement without the lock, then stores the result, clears the converter and
 * wakes waiting callers through converted_. configWithSettings and arrayQueryPaths only store and
 * read the paths under the same mutex. All operations of this class share one serial processing
 * queue.
 */
#include "Core/HXXMLRequestOperation.h"

#include "Core/HXNetworkClient.h"
#include "Foundation/ProcessWide.h"

void HXXMLRequestOperation::configWithSettings(const ns::Dictionary& settings) {
    std::lock_guard lock(hxMutex_);
    arrayQueryPaths_ = settings[HXXMLResponseArrayQueryPathsKey];
}

ns::Value HXXMLRequestOperation::arrayQueryPaths() const {
    std::lock_guard lock(hxMutex_);
    return arrayQueryPaths_;
}

ns::Value HXXMLRequestOperation::responseXML() {
    std::unique_lock lock(hxMutex_);
    // Another thread is converting: every caller answers what it makes. The converting thread itself reads
    // on (a check hook that asks for the document gets what is there so far).
    converted_.wait(
        lock, [this] { return converter_ == std::thread::id() || converter_ == std::this_thread::get_id(); });
    // The stored value is answered without converting when a document was already made, when this
    // thread is the converter (a hook calling back in), or when the operation has not finished;
    // before finishing that is the empty initial value.
    if (made_ || converter_ != std::thread::id() || !isFinished()) return responseXML_;
    const auto body = responseData();
    // An absent or empty body records nothing and leaves made_ unset, so each later call checks
    // again.
    if (!body || body->empty()) return responseXML_;
    // Claiming the conversion before unlocking makes other callers block in converted_.wait
    // instead of converting a second time.
    converter_ = std::this_thread::get_id();
    lock.unlock();

    // The check hooks are a subclass's code and may read this operation, so they run without the lock.
    ns::Value document;
    const auto root = responseXMLDocument();
    // A root that fails to parse, or one the before hook refuses, leaves document empty, and that
    // empty value is still stored as made.
    const bool accepted = root && validateXMLStructureBeforeParse(*root);
    if (accepted) {
        // Example: a root <count>7</count> gives {count: "7"}; a root with children goes through
        // the recursive conversion.
        document = root->children.empty() ? ns::Value(ns::Dictionary{{root->name, ns::Value(root->text)}})
                                          : parseXMLWithElement(*root);
    }

    lock.lock();
    // The result is stored and the converter cleared before notify_all, so woken waiters take the
    // made_ branch and return this same value.
    made_ = true;
    responseXML_ = document;
    converter_ = std::thread::id();
    lock.unlock();
    converted_.notify_all();
    // The after hook runs outside the lock and its answer is ignored, so it cannot withdraw a
    // stored document.
    if (accepted) validateXMLStructureAfterParse(document);
    return document;
}

bool HXXMLRequestOperation::validateXMLStructureBeforeParse(const net::XMLElement&) {
    return true;
}

bool HXXMLRequestOperation::validateXMLStructureAfterParse(const ns::Value&) {
    return true;
}

ns::Value HXXMLRequestOperation::parseXMLWithElement(const net::XMLElement& element,
                                                     const std::string&) const {
    ns::Dictionary result;
    // Attributes go in first, so a child element named like an attribute counts as a repeat and
    // turns that entry into an array.
    for (const auto& [name, value] : element.attributes) result.set(name, ns::Value(value));

    for (const auto& child : element.children) {
        ns::Value converted = parseXMLWithElement(*child);
        ns::Value* existing = result.find(child->name);
        if (!existing) {
            // A first child is merged flat: a leaf <a x="1">t</a> converts to {x: "1", a: "t"}, so
            // both keys land in this dictionary; a child with children arrives as {b: {...}}.
            if (const ns::Dictionary* entries = converted.dictionary()) {
                for (const auto& [key, value] : *entries) result.set(key, value);
            }
            continue;
        }
        // A repeated element that converts to nothing still counts as one of the siblings: an empty text.
        const ns::Value* own = converted.dictionary() ? converted.dictionary()->find(child->name) : nullptr;
        ns::Value next = own ? *own : ns::Value(std::string());
        if (ns::Array* values = existing->array()) {
            values->push_back(std::move(next));
        } else {
            *existing = ns::Value(ns::Array{std::move(*existing), std::move(next)});
        }
    }

    // Text counts only for a leaf; text mixed among children is dropped.
    if (element.children.empty() && !element.text.empty()) result.set(element.name, ns::Value(element.text));

    // An element with no attributes, children or text converts to a missing value, which the
    // parent's merge skips.
    if (result.empty()) return {};
    // A leaf already holds its own name as a key and returns unwrapped; anything else is wrapped
    // under its name.
    if (result.contains(element.name)) return ns::Value(std::move(result));
    return ns::Value(ns::Dictionary{{element.name, ns::Value(std::move(result))}});
}

std::shared_ptr<dispatch::Queue> HXXMLRequestOperation::processingQueue() const {
    // One serial queue kept for the process, so replies of every XML operation are converted one
    // at a time.
    static ns::ProcessWide<std::shared_ptr<dispatch::Queue>> queue(
        "HXXMLRequestOperation::processingQueue",
        [] { return dispatch::Queue::serial("com.dunmar.xml_request_processing_queue"); });
    return queue.get();
}
