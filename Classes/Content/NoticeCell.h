#pragma once
// NoticeCell: a notice; its second line is its date.

#include "Content/NewsBaseCell.h"

class NoticeCell : public NewsBaseCell {
public:
    using NewsBaseCell::NewsBaseCell;
    std::string className() const override { return "NoticeCell"; }
    // The row's layout (any thread; touches no view).
    static CellDisplayInfoPtr cellDisplayInfo(const AbstractPtr& abstract);
};
