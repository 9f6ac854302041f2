#pragma once
// NewsBaseCell: the base of the list rows. The data source hands it the row's item and display information;
// it makes its content view once (the row kind's own class), gives it the record and the item and lets it
// draw. It shows its own touch mask over the pressed row, and a row deselected after a selection becomes
// read. The row kinds' class operation cellDisplayInfo lays a row out off the main thread; the base lays out
// nothing. Main thread otherwise.

#include <memory>
#include <string>

#include "Content/CellContentView.h"
#include "Content/CellDisplayInfo.h"
#include "Model/Abstract.h"
#include "Model/DataSourceCells.h"
#include "UIKit/TableViewCell.h"
#include "UIKit/ViewController.h"

class NewsBaseCell : public ui::TableViewCell, public DataSourceCell {
public:
    // initWithStyle:reuseIdentifier: — the data source passes style 0, so the platform's selection colour
    // never shows.
    NewsBaseCell(long style, const std::string& reuseIdentifier);
    ~NewsBaseCell() override;
    std::string className() const override { return "NewsBaseCell"; }

    // The base lays out nothing.
    static CellDisplayInfoPtr cellDisplayInfo(const AbstractPtr&) { return nullptr; }

    std::shared_ptr<ui::ViewController> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ui::ViewController> delegate) override { delegate_ = std::move(delegate); }
    void updateWithAbstract(const AbstractPtr& abstract,
                            const DataSourceDisplayInfoPtr& cellDisplayInfo) override;
    const AbstractPtr& abstract() const { return abstract_; }
    const CellDisplayInfoPtr& displayInfo() const { return displayInfo_; }
    const CellContentViewPtr& cellContentView() const { return cellContentView_; }

    bool userDefualtHighlighted() const { return userDefualtHighlighted_; }
    void setUserDefualtHighlighted(bool on) { userDefualtHighlighted_ = on; }
    bool disableUserInterface() const { return disableUserInterface_; }
    void setDisableUserInterface(bool disable) { disableUserInterface_ = disable; }
    bool hasSelected() const { return hasSelected_; }
    const ui::ViewPtr& hilightedView() const { return hilightedView_; }

    // Makes the content view of the row kind's class once and adds it to the cell's content.
    virtual void initContentView();
    // Hands the record and the item to the content view; the base applies the record's frame only when it is
    // a real rectangle.
    virtual void updateContentViewData();
    virtual ui::Rect hilightedViewFrame() const { return frame(); }
    void addMask(bool show);

    // A cell taken off the table (recycled) takes its mask with it, so no mask is left over another row.
    void didMoveToSuperview() override;
    void setSelected(bool selected, bool animated) override;
    void setHighlighted(bool highlighted, bool animated) override;
    using ui::TableViewCell::setHighlighted;
    using ui::TableViewCell::setSelected;

    // The data sources find the row kinds by name; once per process, before the first list is fed.
    static void registerCellClasses();

protected:
    // cellContentViewClass: the content view the row kind draws with.
    virtual CellContentViewPtr makeCellContentView() const;
    void setCellContentView(CellContentViewPtr view);
    // The record and the item to the content view, and the record's frame: always, or only when it is a real
    // rectangle.
    void handContentViewData(bool alwaysApplyFrame);

private:
    bool userDefualtHighlighted_ = true;
    ui::ViewPtr hilightedView_;
    bool hasSelected_ = false;
    bool disableUserInterface_ = false;
    AbstractPtr abstract_;
    CellDisplayInfoPtr displayInfo_;
    CellContentViewPtr cellContentView_;
    std::weak_ptr<ui::ViewController> delegate_;
};
