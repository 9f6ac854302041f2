/*
 * Turns fetched bytes into a WebDocument. parseHTML reads HTML with libxml2 in recover mode,
 * without network access, then TextWalker walks the tree in document order to collect the title,
 * paragraphs of text and links resolved against the base. forContent picks HTML parsing, plain
 * text or a placeholder by MIME type. XMLText and HTMLDocument own libxml2 allocations, so each
 * return path frees them.
 */
#include "UIKit/WebDocument.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cstring>
#include <memory>
#include <set>
#include <string_view>

#include "Foundation/TextHelpers.h"
#include "Foundation/URL.h"
#include "Foundation/UniqueHandle.h"

namespace ui {

namespace {

// xmlFree is a pointer variable, not a function: the deleter calls through it.
struct FreeXMLText {
    void operator()(xmlChar* chars) const { xmlFree(chars); }
};
using XMLText = std::unique_ptr<xmlChar, FreeXMLText>;
using HTMLDocument = ns::UniqueHandle<xmlDoc, xmlFreeDoc>;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Each run of white space becomes one space, and leading and trailing runs are dropped: "  a \n b
// " becomes "a b".
std::string collapsed(std::string_view text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (isSpace(c)) {
            space = true;
            continue;
        }
        if (space && !out.empty()) out.push_back(' ');
        space = false;
        out.push_back(c);
    }
    return out;
}

// Elements in this set are left out entirely, text included. The transparent comparator allows
// lookups by string_view without building a string.
const std::set<std::string, std::less<>>& skippedElements() {
    static const std::set<std::string, std::less<>> names{"script", "style", "noscript", "template", "iframe",
                                                          "object", "embed", "svg",      "select"};
    return names;
}

// Each of these gets a line break before and after, so its content forms its own paragraph; td and
// th put every table cell on its own line.
const std::set<std::string, std::less<>>& blockElements() {
    static const std::set<std::string, std::less<>> names{
        "p",       "div",      "h1",         "h2",   "h3",    "h4",      "h5",      "h6",
        "li",      "ul",       "ol",         "tr",   "table", "section", "article", "header",
        "footer",  "nav",      "blockquote", "pre",  "hr",    "form",    "dl",      "dt",
        "dd",      "figure",   "figcaption", "main", "aside", "address", "body",    "center",
        "caption", "fieldset", "legend",     "td",   "th"};
    return names;
}

std::string resolved(const std::string& href, const std::string& base) {
    // Without a base, an href that parses as a URL comes back normalised. With a base it is
    // resolved against that base, and otherwise the href is returned as written.
    if (base.empty()) {
        if (auto url = ns::URL::URLWithString(href)) return url->absoluteString();
        return href;
    }
    if (auto baseURL = ns::URL::URLWithString(base))
        if (auto url = ns::URL::URLWithString(href, *baseURL)) return url->absoluteString();
    return href;
}

// Collects paragraphs and links while walking the tree in document order.
class TextWalker {
public:
    explicit TextWalker(std::string base) : base_(std::move(base)) {}

    void walk(xmlNode* node, bool preformatted) {
        // Loops over siblings and recurses into children, so text comes out in document order.
        for (; node; node = node->next) {
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                addText(reinterpret_cast<const char*>(node->content), preformatted);
                continue;
            }
            if (node->type != XML_ELEMENT_NODE) continue;
            std::string_view name(reinterpret_cast<const char*>(node->name));
            if (name == "title") {
                // The first title found wins, and its text is kept out of the body.
                if (title_.empty()) title_ = collapsed(textOf(node));
                continue;
            }
            if (name == "head") {
                // Only the title of the head is shown.
                for (xmlNode* child = node->children; child; child = child->next)
                    if (child->type == XML_ELEMENT_NODE &&
                        xmlStrcmp(child->name, reinterpret_cast<const xmlChar*>("title")) == 0 &&
                        title_.empty())
                        title_ = collapsed(textOf(child));
                continue;
            }
            if (skippedElements().count(name)) continue;
            if (name == "br") {
                breakLine(true);
                continue;
            }
            const bool block = blockElements().count(name) > 0;
            // Breaks drop empty lines, so nested blocks do not pile up blank paragraphs.
            if (block) breakLine(false);
            if (name == "a") {
                // The link is recorded on entering the anchor, before its children add their text.
                // An anchor without href adds no link, but its text still shows.
                XMLText href(xmlGetProp(node, reinterpret_cast<const xmlChar*>("href")));
                if (href) {
                    links_.push_back(WebLink{collapsed(textOf(node)),
                                             resolved(reinterpret_cast<const char*>(href.get()), base_)});
                }
            }
            // Preformatting, once set by a pre, stays on for every descendant.
            walk(node->children, preformatted || name == "pre");
            if (block) breakLine(false);
        }
    }

    WebDocument finish() {
        // Flushes the last line before the paragraphs are joined with newlines.
        breakLine(false);
        WebDocument document;
        document.title = title_;
        for (std::size_t i = 0; i < paragraphs_.size(); ++i) {
            if (i) document.text.push_back('\n');
            document.text += paragraphs_[i];
        }
        document.links = std::move(links_);
        return document;
    }

private:
    static std::string textOf(xmlNode* node) {
        XMLText content(xmlNodeGetContent(node));
        return content ? reinterpret_cast<const char*>(content.get()) : "";
    }

    void addText(const char* text, bool preformatted) {
        if (!text) return;
        // Preformatted text is kept as is, except that each newline ends a line and blank lines
        // are kept.
        if (preformatted) {
            for (const char* c = text; *c; ++c) {
                if (*c == '\n')
                    breakLine(true);
                else
                    line_.push_back(*c);
            }
            return;
        }
        // Elsewhere, white space collapses across text nodes: pendingSpace_ carries a space
        // between them, so "a " followed by "<b>b</b>" gives "a b". A line never starts with a
        // space.
        for (const char* c = text; *c; ++c) {
            if (isSpace(*c)) {
                pendingSpace_ = !line_.empty();
                continue;
            }
            if (pendingSpace_) line_.push_back(' ');
            pendingSpace_ = false;
            line_.push_back(*c);
        }
    }

    // Ends the current line; `keepEmpty` keeps a blank line (a <br> after another).
    void breakLine(bool keepEmpty) {
        pendingSpace_ = false;
        // Clearing pendingSpace_ stops a space from moving to the next line. Without keepEmpty,
        // empty lines are dropped, so "<br><br>" after text yields one blank paragraph.
        if (line_.empty() && !keepEmpty) return;
        paragraphs_.push_back(std::move(line_));
        line_.clear();
    }

    std::string base_;
    std::string title_;
    std::string line_;
    bool pendingSpace_ = false;
    std::vector<std::string> paragraphs_;
    std::vector<WebLink> links_;
};

}  // namespace

WebDocument WebDocument::parseHTML(const ns::Data& bytes, const std::string& baseURL,
                                   const std::optional<std::string>& encoding) {
    // Empty input yields an empty document without calling the parser.
    if (bytes.empty()) return {};
    // Recover lets malformed markup parse; errors and warnings stay quiet; NONET stops the parser
    // from reaching the network.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    HTMLDocument document(htmlReadMemory(
        reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()),
        baseURL.empty() ? nullptr : baseURL.c_str(), encoding ? encoding->c_str() : nullptr, options));
    if (!document && encoding) {
        // A charset libxml2 does not know: let the page's own declaration or UTF-8 decide.
        document.reset(htmlReadMemory(reinterpret_cast<const char*>(bytes.data()),
                                      static_cast<int>(bytes.size()),
                                      baseURL.empty() ? nullptr : baseURL.c_str(), nullptr, options));
    }
    if (!document) return {};
    TextWalker walker(baseURL);
    walker.walk(xmlDocGetRootElement(document.get()), false);
    return walker.finish();
}

WebDocument WebDocument::forContent(const ns::Data& bytes, const std::string& mimeType,
                                    const std::string& baseURL, const std::optional<std::string>& encoding) {
    // An empty MIME type is treated as HTML.
    if (mimeType.empty() || mimeType == "text/html" || mimeType == "application/xhtml+xml")
        return parseHTML(bytes, baseURL, encoding);
    WebDocument document;
    if (ns::hasPrefix(mimeType, "text/") || mimeType == "application/json") {
        std::string text(bytes.begin(), bytes.end());
        // A named charset other than UTF-8 is converted, and a failed conversion leaves the bytes
        // as they were. Text that is still not valid UTF-8 becomes empty.
        if (encoding && ns::lowercaseString(*encoding) != "utf-8") {
            if (auto converted = ns::convertEncoding(text, encoding->c_str(), "UTF-8")) text = *converted;
        }
        document.text = ns::isValidUTF8(text) ? text : std::string();
        return document;
    }
    // Any other type shows a placeholder such as "[image/png]".
    document.text = "[" + mimeType + "]";
    return document;
}

}  // namespace ui
