#pragma once
// NoticeCell: a notice, its title and up to three lines of it, on a pale yellow ground until it has been
// opened.

#include <memory>

#include "Content/NewsCellNone.h"

class NoticeCellContentView : public NewsCellNoneContentView {
public:
    // Title 15 pt, content 13 pt.
    static const CellContentStyle& noticeStyle();
    NoticeCellContentView();
    std::string className() const override { return "NoticeCellContentView"; }
    // The ground tells an opened notice (white) from one not opened yet (0xfffde9).
    void startDraw() override;
    void highlighted() override {}
    void normalize() override {}
    // A notice shows its read mark as its ground; its labels keep what deselecting gave them.
    void showReadState() override {}
};

class NoticeCell : public NewsBaseCell {
public:
    using NewsBaseCell::NewsBaseCell;
    std::string className() const override { return "NoticeCell"; }
    static CellDisplayInfoPtr cellDisplayInfo(const AbstractPtr& abstract);
    // The record's frame is applied always.
    void updateContentViewData() override;

protected:
    CellContentViewPtr makeCellContentView() const override {
        return std::make_shared<NoticeCellContentView>();
    }
};
