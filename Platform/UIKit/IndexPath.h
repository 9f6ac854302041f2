#pragma once
// A row's address in a table: section and row.

#include <compare>
#include <string>

namespace ui {

struct IndexPath {
    long section = 0;
    long row = 0;

    static IndexPath indexPathForRow(long row, long inSection) { return IndexPath{inSection, row}; }
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    // "{section, row}", for messages and dumps.
    std::string description() const {
        return "{" + std::to_string(section) + ", " + std::to_string(row) + "}";
    }
};

}  // namespace ui
