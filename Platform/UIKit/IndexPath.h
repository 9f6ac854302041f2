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
        // Appended piece by piece: GCC 12 warns falsely on chains of operator+ in optimised builds.
        std::string text = "{";
        text.append(std::to_string(section)).append(", ").append(std::to_string(row)).append("}");
        return text;
    }
};

}  // namespace ui
