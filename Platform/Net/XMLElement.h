#pragma once
// A parsed XML document as a tree of elements (libxml2): name, attributes and text in document order. Any
// thread. External entities and DTDs are never loaded.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/Error.h"
#include "Foundation/Object.h"
#include "Foundation/Value.h"

namespace net {

class XMLElement : public ns::Object {
public:
    std::string className() const override { return "XMLElement"; }

    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;  // in document order
    std::string text;  // the element's own text and CDATA, joined; children's text is theirs
    std::vector<std::shared_ptr<XMLElement>> children;

    std::optional<std::string> attribute(std::string_view attributeName) const;
    // The first child element of that name, or null.
    std::shared_ptr<XMLElement> firstChild(std::string_view childName) const;

    // The document's root element; none with an error ("NSXMLParserErrorDomain", libxml2's code) when the
    // bytes are not well-formed XML.
    static std::shared_ptr<XMLElement> parse(const ns::Data& data, ns::Error* error = nullptr);
};

}  // namespace net
