#pragma once
// The walk's index page: every snapshot in order under its number and name, links to the view dumps, and
// what went wrong.

#include <string>
#include <string_view>
#include <vector>

#include "Script.h"
#include "ScriptRunner.h"

namespace host {

std::string renderIndexPage(const std::vector<WalkSnapshot>& snapshots,
                            const std::vector<std::string>& looseDumps,
                            const std::vector<ScriptProblem>& problems);

// Text made safe inside HTML elements and quoted attributes.
std::string escapeHTML(std::string_view text);

}  // namespace host
