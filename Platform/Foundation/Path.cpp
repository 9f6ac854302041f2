/*
 * Implements the path helpers as pure text operations that never touch the file system. Most
 * functions first pass their input through tidy(), so they work on a form with no "/" runs and no
 * trailing "/". pathComponents, isAbsolutePath and stringByStandardizingPath read the raw text
 * instead. stringByStandardizingPath builds on pathComponents, which marks an absolute path with a
 * leading "/" component.
 */
#include "Foundation/Path.h"

namespace ns {

namespace {

// Collapses runs of "/" and drops a trailing "/" (but keeps a lone root).
std::string tidy(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    // The size > 1 test keeps a lone root, so "a//b/" becomes "a/b" while "//" becomes "/".
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

}  // namespace

std::string stringByAppendingPathComponent(std::string_view path, std::string_view component) {
    // An empty side adds nothing, so no stray "/" is joined on: ("", "a/") gives "a".
    if (path.empty()) return tidy(component);
    if (component.empty()) return tidy(path);
    std::string joined(path);
    joined += '/';
    joined += component;
    return tidy(joined);
}

std::string stringByDeletingLastPathComponent(std::string_view path) {
    std::string p = tidy(path);
    if (p == "/") return p;
    auto slash = p.rfind('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

std::string lastPathComponent(std::string_view path) {
    std::string p = tidy(path);
    if (p == "/") return p;
    auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string pathExtension(std::string_view path) {
    std::string last = lastPathComponent(path);
    auto dot = last.rfind('.');
    // A dot at index 0 begins a hidden name, not an extension; with several dots the last one
    // counts.
    if (dot == std::string::npos || dot == 0) return "";
    return last.substr(dot + 1);
}

std::string stringByDeletingPathExtension(std::string_view path) {
    std::string p = tidy(path);
    std::string ext = pathExtension(p);
    if (ext.empty()) {
        // "name." has an empty extension but still loses its dot.
        std::string last = lastPathComponent(p);
        // The size > 1 test leaves a bare "." alone, while "notes." becomes "notes".
        if (last.size() > 1 && last.back() == '.') p.pop_back();
        return p;
    }
    // Cuts the extension and its dot from the tidied path, so "x/a.tar.gz" keeps "x/a.tar".
    return p.substr(0, p.size() - ext.size() - 1);
}

std::string stringByAppendingPathExtension(std::string_view path, std::string_view extension) {
    std::string p = tidy(path);
    if (p.empty() || p == "/") return p;
    p += '.';
    p += extension;
    return p;
}

std::vector<std::string> pathComponents(std::string_view path) {
    std::vector<std::string> out;
    if (path.empty()) return out;
    // Runs of "/" are skipped because an empty part is never pushed, so "//a//b/" gives {"/", "a",
    // "b"}.
    if (path.front() == '/') out.push_back("/");
    std::string current;
    for (char c : path) {
        if (c == '/') {
            if (!current.empty()) out.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

bool isAbsolutePath(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

std::string stringByStandardizingPath(std::string_view path) {
    bool absolute = isAbsolutePath(path);
    std::vector<std::string> kept;
    for (auto& part : pathComponents(path)) {
        if (part == "/" || part == ".") continue;
        if (part == "..") {
            // A ".." cancels the previous kept name. With nothing to cancel, or only ".." kept, it
            // is kept for a relative path and dropped for an absolute one. So "../a/../.." gives
            // "../.." and "/../a" gives "/a".
            if (!kept.empty() && kept.back() != "..")
                kept.pop_back();
            else if (!absolute)
                kept.push_back(part);
            continue;
        }
        kept.push_back(part);
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i) out += '/';
        out += kept[i];
    }
    return out;
}

}  // namespace ns
