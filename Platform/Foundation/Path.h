#pragma once
// Path texts as the phone's string path helpers treat them: "/" separates components, a trailing "/" is
// dropped, runs of "/" count as one.

#include <string>
#include <string_view>
#include <vector>

namespace ns {

std::string stringByAppendingPathComponent(std::string_view path, std::string_view component);
std::string stringByDeletingLastPathComponent(
    std::string_view path);                            // "/a/b" -> "/a", "/a" -> "/", "a" -> ""
std::string lastPathComponent(std::string_view path);  // "/a/b/" -> "b", "/" -> "/"
std::string pathExtension(std::string_view path);      // "x/a.tar.gz" -> "gz", ".profile" -> ""
std::string stringByDeletingPathExtension(std::string_view path);
std::string stringByAppendingPathExtension(std::string_view path, std::string_view extension);
std::vector<std::string> pathComponents(std::string_view path);  // "/a/b" -> {"/", "a", "b"}
bool isAbsolutePath(std::string_view path);

// Removes "." components, resolves ".." against earlier components (never above the root), collapses "/" runs
// and drops a trailing "/". Does not touch the file system.
std::string stringByStandardizingPath(std::string_view path);

}  // namespace ns
