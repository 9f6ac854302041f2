/*
 * Turns markup into plain text in one left-to-right pass: runs between "<" and ">" that look like
 * tags are dropped, <br> and </p> become newlines, a fixed set of entities is decoded and every
 * other character is copied. lowerName gives the tag's lowercase name, which alone decides whether
 * a tag adds a newline.
 */
#include "UIKit/MarkupLabel.h"

#include <cctype>

namespace ui {

namespace {

std::string lowerName(const std::string& tag) {
    std::string name;
    std::size_t i = 0;
    // A closing tag's slash is skipped, and the name stops at the first non-letter, so "/P" gives
    // "p" and "br/" or "font color=red" give "br" and "font".
    if (i < tag.size() && tag[i] == '/') ++i;
    while (i < tag.size() && std::isalpha(static_cast<unsigned char>(tag[i])))
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(tag[i++])));
    return name;
}

}  // namespace

std::string MarkupLabel::stripMarkup(const std::string& markup) {
    std::string out;
    std::size_t i = 0;
    while (i < markup.size()) {
        char c = markup[i];
        if (c == '<') {
            std::size_t close = markup.find('>', i + 1);
            // With no ">" after it, inside stays empty and the "<" is copied as text.
            std::string inside =
                close == std::string::npos ? std::string() : markup.substr(i + 1, close - i - 1);
            // Only something shaped like a tag is one; a lone "<" stays text.
            bool isTag = !inside.empty() && (std::isalpha(static_cast<unsigned char>(inside[0])) ||
                                             (inside[0] == '/' && inside.size() > 1));
            if (isTag) {
                std::string name = lowerName(inside);
                bool closing = inside[0] == '/';
                // Only closing paragraphs add a break: "<p>a</p><p>b</p>" yields "a\nb\n", trimmed
                // below to "a\nb".
                if (name == "br" || (name == "p" && closing)) out += '\n';
                i = close + 1;
                continue;
            }
        } else if (c == '&') {
            // Entities match case-sensitively at the "&"; an unknown one such as "&copy;" leaves
            // the "&" and what follows copied as text.
            static const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},   {"&gt;", ">"},
                                                                           {"&amp;", "&"},  {"&quot;", "\""},
                                                                           {"&nbsp;", " "}, {"&#39;", "'"}};
            bool decoded = false;
            for (const auto& [entity, text] : entities) {
                std::string e = entity;
                if (markup.compare(i, e.size(), e) == 0) {
                    out += text;
                    i += e.size();
                    decoded = true;
                    break;
                }
            }
            if (decoded) continue;
        }
        // Also reached for a "<" that is not a tag and an "&" that starts no known entity.
        out += c;
        ++i;
    }
    // A paragraph closing the text leaves no empty last line.
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace ui
