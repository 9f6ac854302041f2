#pragma once
// CellDisplayInfo and the records of the row kinds: the precomputed layout of one list row, made by its cell
// class's cellDisplayInfo on a data source's queue (texts measured against the screen width) and kept by the
// data source per item, so that scrolling only looks rows up. Frames are in the row's content view. Only
// hasRead changes after the record is handed on, and only on the main thread.

#include <memory>
#include <string>

#include "Foundation/Object.h"
#include "Model/Abstract.h"
#include "Model/DataSourceCells.h"
#include "Render/Geometry.h"

class CellDisplayInfo : public ns::Object, public DataSourceDisplayInfo {
public:
    std::string className() const override { return "CellDisplayInfo"; }

    bool hasRead() const { return hasRead_; }
    void setHasRead(bool hasRead) { hasRead_ = hasRead; }
    std::string cellClass() const override { return cellClass_; }
    void setCellClass(std::string name) { cellClass_ = std::move(name); }
    long cellHeight() const override { return cellHeight_; }
    void setCellHeight(long height) { cellHeight_ = height; }
    ui::Rect contentViewFrame;

    // The read history's answer for the item (waits on the data manager's queue; never call it from there).
    void updateHasReadStatus(const AbstractPtr& abstract);

private:
    bool hasRead_ = false;
    std::string cellClass_;
    long cellHeight_ = 0;
};

// The text rows and everything built on them.
class NewsCellNoneInfo : public CellDisplayInfo {
public:
    std::string className() const override { return "NewsCellNoneInfo"; }
    ui::Rect titleFrame;
    ui::Rect contentFrame;
    ui::Rect commentIconFrame;
    ui::Rect commentNumberFrame;
    ui::Rect sourceFrame;
    ui::Rect likeFrame;
    ui::Rect lineFrame;
};

// The picture cards and the music row.
class NewsCellIMGInfo : public NewsCellNoneInfo {
public:
    std::string className() const override { return "NewsCellIMGInfo"; }
    ui::Rect thumnailViewFrame;
    ui::Rect imageMaskFrame;
};

// The article row with its large picture.
class NewsCellVideoDisplayInfo : public NewsCellNoneInfo {
public:
    std::string className() const override { return "NewsCellVideoDisplayInfo"; }
    ui::Rect imageViewFrame;
};

using CellDisplayInfoPtr = std::shared_ptr<CellDisplayInfo>;
