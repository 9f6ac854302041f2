#include "Model/DataSourceCells.h"

#include <map>
#include <mutex>

#include "UIKit/TableViewCell.h"

namespace DataSourceCells {

namespace {

struct CellClass {
    DisplayInfoMaker displayInfo;
    CellMaker makeCell;
};

// Written when the content library registers its cells, read from every data source's queue.
struct Registry {
    std::mutex mutex;
    std::map<std::string, CellClass> classes;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

std::optional<CellClass> lookUp(const std::string& className) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto found = r.classes.find(className);
    if (found == r.classes.end()) return std::nullopt;
    return found->second;
}

}  // namespace

void registerCellClass(const std::string& className, DisplayInfoMaker displayInfo, CellMaker makeCell) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.classes[className] = CellClass{std::move(displayInfo), std::move(makeCell)};
}

bool isRegistered(const std::string& className) {
    return lookUp(className).has_value();
}

DataSourceDisplayInfoPtr cellDisplayInfo(const std::string& className, const AbstractPtr& abstract) {
    // The maker runs outside the lock: measuring takes a while and other queues measure at the same time.
    auto cellClass = lookUp(className);
    if (!cellClass || !cellClass->displayInfo) return nullptr;
    return cellClass->displayInfo(abstract);
}

std::shared_ptr<ui::TableViewCell> makeCell(const std::string& className, long style,
                                            const std::string& reuseIdentifier) {
    auto cellClass = lookUp(className);
    if (!cellClass || !cellClass->makeCell) return nullptr;
    return cellClass->makeCell(style, reuseIdentifier);
}

}  // namespace DataSourceCells
