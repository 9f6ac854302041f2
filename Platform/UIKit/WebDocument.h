#pragma once
// What the web view shows of a page: its title, its text as paragraphs and its links in document order. Pages
// are read with libxml2's forgiving HTML parser; scripts, styles and the head are left out. Any thread.

#include <optional>
#include <string>
#include <vector>

#include "Foundation/Value.h"

namespace ui {

struct WebLink {
    std::string text;  // the anchor's text, white space collapsed
    std::string href;  // resolved against the page's address when it parses as a URL, else as written
};

struct WebDocument {
    std::string title;
    std::string text;  // paragraphs joined by "\n"
    std::vector<WebLink> links;

    // encoding: the reply's charset, if it named one (else the page's own meta tag, else UTF-8).
    static WebDocument parseHTML(const ns::Data& bytes, const std::string& baseURL,
                                 const std::optional<std::string>& encoding = std::nullopt);
    // A reply of another kind: text types show their text, others a placeholder naming the type.
    static WebDocument forContent(const ns::Data& bytes, const std::string& mimeType,
                                  const std::string& baseURL, const std::optional<std::string>& encoding);
};

}  // namespace ui
