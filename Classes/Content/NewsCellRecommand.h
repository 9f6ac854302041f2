#pragma once
// NewsCellRecommand: a daily recommendation; its second line is the item's source.

#include "Content/NewsBaseCell.h"

class NewsCellRecommand : public NewsBaseCell {
public:
    using NewsBaseCell::NewsBaseCell;
    std::string className() const override { return "NewsCellRecommand"; }
    // The row's layout (any thread; touches no view).
    static CellDisplayInfoPtr cellDisplayInfo(const AbstractPtr& abstract);
};
