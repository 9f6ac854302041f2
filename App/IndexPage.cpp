/*
 * Builds the walk's index page as one HTML string: a fixed head and stylesheet, one figure per
 * snapshot linking its image and, when there is one, its view dump, then a list of the dumps taken
 * before the first snapshot and a list of the script's problems. Every text that comes from the
 * walk passes through escapeHTML before it goes into an element or a quoted attribute.
 */
#include "IndexPage.h"

#include <cstdio>

namespace host {

// Replaces the five characters that could end an element's text or a quoted attribute with their
// entities. Every other byte, multi-byte UTF-8 included, is copied unchanged, so the result is
// never shorter than the input; the reserve covers the common case where nothing is replaced.
std::string escapeHTML(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string renderIndexPage(const std::vector<WalkSnapshot>& snapshots,
                            const std::vector<std::string>& looseDumps,
                            const std::vector<ScriptProblem>& problems) {
    std::string page =
        "<!DOCTYPE html>\n"
        "<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>mavelotte walk</title>\n"
        "<style>\n"
        "body { font-family: sans-serif; background: #eee; margin: 24px; }\n"
        ".shots { display: flex; flex-wrap: wrap; gap: 24px; }\n"
        "figure { margin: 0; background: #fff; padding: 8px; box-shadow: 0 1px 3px #aaa; }\n"
        "figure img { width: 320px; display: block; border: 1px solid #ccc; }\n"
        "figcaption { margin-top: 6px; font-size: 14px; }\n"
        ".problems li { color: #a00; }\n"
        "</style>\n</head>\n<body>\n<h1>mavelotte walk</h1>\n";
    // The shots container is still written when there are no snapshots, so the page keeps the same
    // shape either way.
    if (snapshots.empty()) page += "<p>The walk took no snapshot.</p>\n";
    page += "<div class=\"shots\">\n";
    for (const auto& shot : snapshots) {
        std::string file = escapeHTML(shot.file);
        char number[16];
        // At least two digits, zero-padded: number 3 gives "03" and 120 gives "120". The 16-byte
        // buffer holds any int.
        std::snprintf(number, sizeof number, "%02d", shot.number);
        // The escaped file name is used as the figure's id, as the link and as the image source,
        // so a snapshot's figure can be reached with #file.
        page += "<figure id=\"" + file + "\">\n<a href=\"" + file + "\"><img src=\"" + file + "\" alt=\"" +
                escapeHTML(shot.name) + "\"></a>\n<figcaption>" + number + " " + escapeHTML(shot.name);
        // The tree link appears only for a snapshot that has a dump file.
        if (!shot.dumpFile.empty())
            page += " &middot; <a href=\"" + escapeHTML(shot.dumpFile) + "\">view tree</a>";
        page += "</figcaption>\n</figure>\n";
    }
    page += "</div>\n";
    if (!looseDumps.empty()) {
        page += "<h2>View trees before the first snapshot</h2>\n<ul>\n";
        for (const auto& dump : looseDumps)
            page += "<li><a href=\"" + escapeHTML(dump) + "\">" + escapeHTML(dump) + "</a></li>\n";
        page += "</ul>\n";
    }
    // The problems section is left out entirely when the script ran without problems.
    if (!problems.empty()) {
        page += "<h2>Problems</h2>\n<ul class=\"problems\">\n";
        for (const auto& problem : problems) page += "<li>" + escapeHTML(problem.description()) + "</li>\n";
        page += "</ul>\n";
    }
    page += "</body>\n</html>\n";
    return page;
}

}  // namespace host
