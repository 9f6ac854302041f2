#pragma once
// NewsCellMusic: a song of the recommended-music list; its second line is the singer.

#include "Content/NewsBaseCell.h"

class NewsCellMusic : public NewsBaseCell {
public:
    using NewsBaseCell::NewsBaseCell;
    std::string className() const override { return "NewsCellMusic"; }
    // The row's layout (any thread; touches no view).
    static CellDisplayInfoPtr cellDisplayInfo(const AbstractPtr& abstract);
};
