#pragma once
// NewsCellVideo: the row of an article or any other item; its second line is the source, else the date.

#include "Content/NewsBaseCell.h"

class NewsCellVideo : public NewsBaseCell {
public:
    using NewsBaseCell::NewsBaseCell;
    std::string className() const override { return "NewsCellVideo"; }
    // The row's layout (any thread; touches no view).
    static CellDisplayInfoPtr cellDisplayInfo(const AbstractPtr& abstract);
};
