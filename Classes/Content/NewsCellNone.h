#pragma once
// NewsCellNone: the text row. The title on at most two lines, the source under it, for recommended articles
// the date on the right, and a hairline at the bottom. NewsCellNoneContentView draws it and is the base of
// every other row's content view, which restyle its labels through their CellContentStyle.

#include <memory>

#include "Content/NewsBaseCell.h"
#include "UIKit/Label.h"

class NewsCellNoneContentView : public CellContentView {
public:
    // initWithFrame: the labels and the hairline, zero frames, in the look given.
    explicit NewsCellNoneContentView(const CellContentStyle& look = style());
    std::string className() const override { return "NewsCellNoneContentView"; }

    const std::shared_ptr<NewsCellNoneInfo> noneInfo() const {
        return std::dynamic_pointer_cast<NewsCellNoneInfo>(displayInfo());
    }
    // Title, hairline, source and date from the item and the record. The content label is left to the rows
    // that show content.
    void startDraw() override;
    void setTitleLabelColor(const ui::Color& color) { titleLabel_->setTextColor(color); }
    // Neither zero, null nor empty.
    static bool hasRect(const ui::Rect& rect);
    // A label's text (none: empty) and frame.
    static void fill(ui::Label& label, const std::optional<std::string>& text, const ui::Rect& frame);

    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<ui::Label>& commentTextLabel() const { return commentTextLabel_; }
    const std::shared_ptr<ui::Label>& sourceLabel() const { return sourceLabel_; }

protected:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> contentLabel_;
    std::shared_ptr<ui::Label> commentTextLabel_;
    std::shared_ptr<ui::Label> sourceLabel_;
};

class NewsCellNone : public NewsBaseCell {
public:
    using NewsBaseCell::NewsBaseCell;
    std::string className() const override { return "NewsCellNone"; }

    // The row's layout (any thread; touches no view). None for no item.
    static CellDisplayInfoPtr cellDisplayInfo(const AbstractPtr& abstract);
    // The text row laid out into `info` in the given look: title, source, date, hairline, content view and
    // height, and the read state.
    static void layoutTextRow(NewsCellNoneInfo& info, const AbstractPtr& abstract,
                              const CellContentStyle& look);

    // The record's frame is applied always.
    void updateContentViewData() override;

protected:
    CellContentViewPtr makeCellContentView() const override {
        return std::make_shared<NewsCellNoneContentView>();
    }
};
