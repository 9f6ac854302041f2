#pragma once
// The rows of the item lists are the content library's cells, and that library builds on this one. So a data
// source names the cell class it wants for an item, and each cell class registers here, under its name, its
// class operation cellDisplayInfo: and the way a cell of it is made. The two faces below are what a data
// source reads of a row's display information (CellDisplayInfo) and what it tells a row cell (NewsBaseCell).
//
// cellDisplayInfo: runs on a data source's own queue: it measures text and lays the row out, touching no
// view. The registry may be read from any thread.

#include <functional>
#include <memory>
#include <string>

#include "Model/Abstract.h"

namespace ui {
class TableViewCell;
class ViewController;
}  // namespace ui

// CellDisplayInfo as a data source reads it.
class DataSourceDisplayInfo {
public:
    virtual ~DataSourceDisplayInfo() = default;
    // The name of the row's cell class; empty for none.
    virtual std::string cellClass() const = 0;
    // The row height in whole points.
    virtual long cellHeight() const = 0;
};

using DataSourceDisplayInfoPtr = std::shared_ptr<DataSourceDisplayInfo>;

// NewsBaseCell as a data source talks to it. Main thread.
class DataSourceCell {
public:
    virtual ~DataSourceCell() = default;
    // The screen that receives the row's actions; not kept alive by the cell.
    virtual void setDelegate(std::weak_ptr<ui::ViewController> delegate) = 0;
    virtual void updateWithAbstract(const AbstractPtr& abstract,
                                    const DataSourceDisplayInfoPtr& cellDisplayInfo) = 0;
};

namespace DataSourceCells {

using DisplayInfoMaker = std::function<DataSourceDisplayInfoPtr(const AbstractPtr& abstract)>;
using CellMaker =
    std::function<std::shared_ptr<ui::TableViewCell>(long style, const std::string& reuseIdentifier)>;

// A later registration under the same name replaces the earlier one.
void registerCellClass(const std::string& className, DisplayInfoMaker displayInfo, CellMaker makeCell);
bool isRegistered(const std::string& className);
// The class's display information for the item; none when no class of that name is registered or it made
// none.
DataSourceDisplayInfoPtr cellDisplayInfo(const std::string& className, const AbstractPtr& abstract);
// A new cell of the class (initWithStyle:reuseIdentifier:); none when no class of that name is registered.
std::shared_ptr<ui::TableViewCell> makeCell(const std::string& className, long style,
                                            const std::string& reuseIdentifier);

}  // namespace DataSourceCells
