#pragma once
// CellDisplayInfo: the precomputed layout of one list row, made by its cell class's cellDisplayInfo on a data
// source's queue (texts measured against the screen width) and kept by the data source per item, so that
// scrolling only looks rows up. Frames are in the row's content view. Read-only once handed on.

#include <optional>
#include <string>

#include "Foundation/Object.h"
#include "Model/DataSourceCells.h"
#include "Render/Geometry.h"

class CellDisplayInfo : public ns::Object, public DataSourceDisplayInfo {
public:
    std::string className() const override { return "CellDisplayInfo"; }

    std::string cellClass() const override { return cellClass_; }
    void setCellClass(std::string name) { cellClass_ = std::move(name); }
    long cellHeight() const override { return cellHeight_; }
    void setCellHeight(long height) { cellHeight_ = height; }

    ui::Rect contentViewFrame;
    ui::Rect titleFrame;
    ui::Rect detailFrame;
    ui::Rect lineFrame;
    // The second line under the title (author, source, date or content, by row kind); none for no line.
    std::optional<std::string> detailText;
    bool hasRead = false;

private:
    std::string cellClass_;
    long cellHeight_ = 0;
};

using CellDisplayInfoPtr = std::shared_ptr<CellDisplayInfo>;
