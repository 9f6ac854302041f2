#pragma once
// NewsCellIMG: a study item as a card; its second line is the item's Chinese text.

#include "Content/NewsBaseCell.h"

class NewsCellIMG : public NewsBaseCell {
public:
    using NewsBaseCell::NewsBaseCell;
    std::string className() const override { return "NewsCellIMG"; }
    // The row's layout (any thread; touches no view).
    static CellDisplayInfoPtr cellDisplayInfo(const AbstractPtr& abstract);
};
