/*
 * Parses XML bytes with libxml2 and copies the result into a tree of XMLElement objects, after
 * which the libxml2 document is freed. parse initialises the parser once per process and reads the
 * bytes with network access and error printing turned off. It then hands the root to convert,
 * which recurses through element children. Only element, text and CDATA nodes are copied; other
 * node kinds, such as comments, are dropped.
 */
#include "Net/XMLElement.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <mutex>

#include "Foundation/UniqueHandle.h"

namespace net {
namespace {

std::once_flag parserInitialised;

// xmlFree is a pointer variable, not a function: the deleter calls through it.
struct FreeXMLText {
    void operator()(xmlChar* chars) const { xmlFree(chars); }
};
using XMLText = std::unique_ptr<xmlChar, FreeXMLText>;
using XMLDocument = ns::UniqueHandle<xmlDoc, xmlFreeDoc>;

std::string text(const xmlChar* chars) {
    // Null text, such as a node with no content, becomes an empty string.
    return chars ? std::string(reinterpret_cast<const char*>(chars)) : std::string();
}

std::shared_ptr<XMLElement> convert(xmlNode* node) {
    auto element = std::make_shared<XMLElement>();
    element->name = text(node->name);
    for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        // The value is built from the attribute's child nodes with entity references substituted
        // (the 1 argument), and freed through XMLText when the loop step ends.
        XMLText value(xmlNodeListGetString(node->doc, attribute->children, 1));
        element->attributes.emplace_back(text(attribute->name), text(value.get()));
    }
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            // Recursion goes as deep as the document's element nesting.
            element->children.push_back(convert(child));
        } else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            // Text split by child elements is joined: <a>x<b/>y</a> gives a's text "xy", with
            // nothing from b.
            element->text += text(child->content);
        }
    }
    return element;
}

}  // namespace

std::optional<std::string> XMLElement::attribute(std::string_view attributeName) const {
    for (const auto& [key, value] : attributes) {
        if (key == attributeName) {
            // When a name repeats, the first match in document order wins.
            return value;
        }
    }
    return std::nullopt;
}

std::shared_ptr<XMLElement> XMLElement::firstChild(std::string_view childName) const {
    for (const auto& child : children) {
        if (child->name == childName) {
            return child;
        }
    }
    return nullptr;
}

std::shared_ptr<XMLElement> XMLElement::parse(const ns::Data& data, ns::Error* error) {
    // call_once makes xmlInitParser run once even when several threads parse at the same time.
    std::call_once(parserInitialised, [] { xmlInitParser(); });
    // XML_PARSE_NONET keeps libxml2 off the network; NOERROR and NOWARNING stop it printing
    // diagnostics.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    XMLDocument document(xmlReadMemory(reinterpret_cast<const char*>(data.data()),
                                       static_cast<int>(data.size()), nullptr, nullptr, options));
    // A document with no root element is treated the same as one that failed to parse.
    xmlNode* root = document ? xmlDocGetRootElement(document.get()) : nullptr;
    if (!root) {
        if (error) {
            // The message and code come from libxml2's last error; with none, the error has code 1
            // and a fixed message.
            const xmlError* last = xmlGetLastError();
            ns::Dictionary info;
            info.set(ns::NSLocalizedDescriptionKey,
                     last && last->message ? std::string(last->message) : std::string("not an XML document"));
            *error = ns::Error("NSXMLParserErrorDomain", last ? last->code : 1, std::move(info));
        }
        return nullptr;
    }
    return convert(root);
}

}  // namespace net
