#pragma once
// CellFont: the row cells' fonts kept by name and whole size, each made once for the process. Any thread:
// the rows are measured on the data sources' queues, so the table is guarded by mutex_.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "Render/Font.h"

class CellFont {
public:
    // defaultCellFont: the one instance, made on first use.
    static CellFont& defaultCellFont();

    // The font of that name and size, kept under "name-size" from its first use.
    ui::FontPtr fontWithName(std::string_view name, int size);
    std::size_t count() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, ui::FontPtr, std::less<>> fonts_;
};
