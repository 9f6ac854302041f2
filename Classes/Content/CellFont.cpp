/*
 * Keeps one font per name and size for the whole process. defaultCellFont hands out a single
 * shared table. fontWithName builds the "name-size" key, then either returns the kept font or
 * makes and keeps a new one, all under the lock.
 */
#include "Content/CellFont.h"

#include "Foundation/ProcessWide.h"

CellFont& CellFont::defaultCellFont() {
    static ns::ProcessWide<std::shared_ptr<CellFont>> instance("CellFont::defaultCellFont",
                                                               [] { return std::make_shared<CellFont>(); });
    return *instance.get();
}

ui::FontPtr CellFont::fontWithName(std::string_view name, int size) {
    std::string key = std::string(name) + "-" + std::to_string(size);
    std::lock_guard lock(mutex_);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    // The font is made while the lock is still held, so two threads asking for the same new key
    // make it only once.
    ui::FontPtr font = ui::Font::fontWithName(name, size);
    fonts_.emplace(std::move(key), font);
    return font;
}

std::size_t CellFont::count() const {
    std::lock_guard lock(mutex_);
    return fonts_.size();
}
