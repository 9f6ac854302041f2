#pragma once
// The walk's index page: every snapshot in order under its number and name, links to the view dumps, the
// problems met on the way to it beside it, the gallery pictures drawn beside the walk (widgets side by side
// in several states), and everything that went wrong. A snapshot that follows the real clock has its picture
// in the class "live".

#include <string>
#include <string_view>
#include <vector>

#include "Script.h"
#include "ScriptRunner.h"

namespace walk {

// `audio`: sound files the walk played, relative to the page. `mails`: the e-mails the app composed, shown
// as text (their HTML is not rendered).
std::string renderIndexPage(const std::vector<WalkSnapshot>& snapshots,
                            const std::vector<std::string>& looseDumps,
                            const std::vector<ScriptProblem>& problems,
                            const std::vector<std::string>& galleries = {},
                            const std::vector<std::string>& audio = {},
                            const std::vector<ComposedText>& mails = {});

// A heading and the snapshots of another walk whose files lie in `folder` beside the page (a path relative to
// the page), as the page shows its own, each with the problems of that walk shown in it.
std::string renderSnapshotSection(const std::string& heading, const std::string& folder,
                                  const std::vector<WalkSnapshot>& snapshots,
                                  const std::vector<ScriptProblem>& problems = {});

// Puts a section into the page at `indexFile`, after what is there (before the end of its body); NO when
// there is no page or it cannot be written.
bool addSectionToIndexPage(const std::string& indexFile, const std::string& section);

// The gallery pictures of an output folder: "gallery-*.png", in name order.
std::vector<std::string> galleryPictures(const std::string& folder);

// Text made safe inside HTML elements and quoted attributes.
std::string escapeHTML(std::string_view text);

}  // namespace walk
