#pragma once
// NewsCellSubject: a subject article; its second line is the item's content.

#include "Content/NewsBaseCell.h"

class NewsCellSubject : public NewsBaseCell {
public:
    using NewsBaseCell::NewsBaseCell;
    std::string className() const override { return "NewsCellSubject"; }
    // The row's layout (any thread; touches no view).
    static CellDisplayInfoPtr cellDisplayInfo(const AbstractPtr& abstract);
};
