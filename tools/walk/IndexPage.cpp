/*
 * Builds the walk's HTML report as one string: a fixed stylesheet, a figure for each snapshot,
 * then the gallery, early view tree, sound, e-mail and problem sections, each left out when its
 * list is empty. Every snapshot figure goes through the one figure builder, whether it is on the
 * page itself or in a section for another walk. That builder pulls in the problems whose snapshot
 * number matches. A section rendered for another walk is spliced into an existing page file just
 * before its closing body tag. Text from the walk passes through escapeHTML before it goes into
 * markup or an attribute.
 */
#include "IndexPage.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Foundation/FileManager.h"
#include "Foundation/TextHelpers.h"

namespace walk {

std::string escapeHTML(std::string_view text) {
    return ns::escapeHTML(text);
}

// Reads one folder level only. When the folder cannot be opened, the iterator built with an error
// code starts at its end, so the result is empty and no exception is thrown.
std::vector<std::string> galleryPictures(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("gallery-") && name.ends_with(".png")) names.push_back(name);
    }
    // The sort makes the page's order independent of the order in which the file system lists
    // files.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// One snapshot with its number, name and view tree, and the problems met on the way to it; `folder` is where
// its files lie, relative to the page. A live picture (following the real clock) has the class "live".
std::string figure(const WalkSnapshot& shot, const std::string& folder,
                   const std::vector<ScriptProblem>& problems) {
    // An empty folder means the files lie beside the page; otherwise "shots" and "03-home.png"
    // become "shots/03-home.png", used for the anchor id, the link and the picture alike.
    const std::string prefix = folder.empty() ? "" : folder + "/";
    std::string file = escapeHTML(prefix + shot.file);
    char number[16];
    // Zero-padded to match the file names: 3 gives "03", while 123 keeps all three digits.
    std::snprintf(number, sizeof number, "%02d", shot.number);
    std::string html = "<figure id=\"" + file + "\">\n<a href=\"" + file + "\"><img src=\"" + file + "\"" +
                       (shot.live ? " class=\"live\"" : "") + " alt=\"" + escapeHTML(shot.name) +
                       "\"></a>\n<figcaption>" + number + " " + escapeHTML(shot.name);
    if (shot.live) html += " &middot; live";
    if (!shot.dumpFile.empty())
        html += " &middot; <a href=\"" + escapeHTML(prefix + shot.dumpFile) + "\">view tree</a>";
    html += "</figcaption>\n";
    std::string met;
    // A problem with snapshot 0 matches no figure, since the runner numbers snapshots from 1.
    for (const auto& problem : problems)
        if (problem.snapshot == shot.number) met += "<li>" + escapeHTML(problem.description()) + "</li>\n";
    // The list is left out when no problem belongs to this snapshot, so a figure without problems
    // has no empty list.
    if (!met.empty()) html += "<ul class=\"problems\">\n" + met + "</ul>\n";
    return html + "</figure>\n";
}

}  // namespace

std::string renderSnapshotSection(const std::string& heading, const std::string& folder,
                                  const std::vector<WalkSnapshot>& snapshots,
                                  const std::vector<ScriptProblem>& problems) {
    std::string html = "<h2>" + escapeHTML(heading) + "</h2>\n<div class=\"shots\">\n";
    // The problems passed are the other walk's own, so their snapshot numbers are matched within
    // that walk only.
    for (const auto& shot : snapshots) html += figure(shot, folder, problems);
    return html + "</div>\n";
}

bool addSectionToIndexPage(const std::string& indexFile, const std::string& section) {
    auto page = ns::stringWithContentsOfFile(indexFile);
    if (!page) return false;
    // The last "</body>" is taken, so the section lands after all existing content, including
    // sections added before it; a page without one is left untouched and reported as a failure.
    const std::size_t end = page->rfind("</body>");
    if (end == std::string::npos) return false;
    page->insert(end, section);
    return ns::writeToFile(std::string_view(*page), indexFile);
}

std::string renderIndexPage(const std::vector<WalkSnapshot>& snapshots,
                            const std::vector<std::string>& looseDumps,
                            const std::vector<ScriptProblem>& problems,
                            const std::vector<std::string>& galleries, const std::vector<std::string>& audio,
                            const std::vector<ComposedText>& mails) {
    std::string page =
        "<!DOCTYPE html>\n"
        "<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>mavelotte walk</title>\n"
        "<style>\n"
        "body { font-family: sans-serif; background: #eee; margin: 24px; }\n"
        ".shots { display: flex; flex-wrap: wrap; gap: 24px; }\n"
        "figure { margin: 0; background: #fff; padding: 8px; box-shadow: 0 1px 3px #aaa; }\n"
        "figure img { width: 320px; display: block; border: 1px solid #ccc; }\n"
        "figure img.live { border-color: #39f; }\n"
        "figure .problems { max-width: 320px; margin: 6px 0 0; padding-left: 18px; font-size: 13px; }\n"
        "figcaption { margin-top: 6px; font-size: 14px; }\n"
        ".problems li { color: #a00; }\n"
        ".gallery img { max-width: 100%; display: block; border: 1px solid #ccc; }\n"
        ".mail pre { background: #fff; padding: 8px; white-space: pre-wrap; max-width: 720px; }\n"
        "</style>\n</head>\n<body>\n<h1>mavelotte walk</h1>\n";
    // The shots container is still written when there is no snapshot, so the page's structure
    // stays the same.
    if (snapshots.empty()) page += "<p>The walk took no snapshot.</p>\n";
    page += "<div class=\"shots\">\n";
    // An empty folder: the page's own pictures lie beside it.
    for (const auto& shot : snapshots) page += figure(shot, "", problems);
    page += "</div>\n";
    if (!galleries.empty()) {
        page += "<h2>Gallery</h2>\n<div class=\"gallery\">\n";
        for (const auto& picture : galleries) {
            // The escaped file name serves as id, link, picture source, alt text and caption.
            const std::string file = escapeHTML(picture);
            page += "<figure id=\"" + file + "\">\n<a href=\"" + file + "\"><img src=\"" + file +
                    "\" alt=\"" + file + "\"></a>\n<figcaption>" + file + "</figcaption>\n</figure>\n";
        }
        page += "</div>\n";
    }
    if (!looseDumps.empty()) {
        page += "<h2>View trees before the first snapshot</h2>\n<ul>\n";
        for (const auto& dump : looseDumps)
            page += "<li><a href=\"" + escapeHTML(dump) + "\">" + escapeHTML(dump) + "</a></li>\n";
        page += "</ul>\n";
    }
    if (!audio.empty()) {
        page += "<h2>Sound played</h2>\n<ul>\n";
        for (const auto& file : audio) {
            const std::string name = escapeHTML(file);
            page += "<li><a href=\"" + name + "\">" + name + "</a> <audio controls preload=\"none\" src=\"" +
                    name + "\"></audio></li>\n";
        }
        page += "</ul>\n";
    }
    if (!mails.empty()) {
        page += "<h2>E-mails composed</h2>\n<div class=\"mail\">\n";
        for (const auto& mail : mails)
            page += "<h3>" + escapeHTML(mail.title) + "</h3>\n<pre>" + escapeHTML(mail.text) + "</pre>\n";
        page += "</div>\n";
    }
    if (!problems.empty()) {
        page += "<h2>Problems</h2>\n<ul class=\"problems\">\n";
        // Every problem is listed here, including those already shown inside their snapshot's
        // figure.
        for (const auto& problem : problems) page += "<li>" + escapeHTML(problem.description()) + "</li>\n";
        page += "</ul>\n";
    }
    page += "</body>\n</html>\n";
    return page;
}

}  // namespace walk
