#pragma once
// NewsBaseCell: the base of the list rows. It keeps the row's item and display information, makes its content
// (the title and a second line under it, and a hairline at the bottom) once, and lays it out from the display
// information alone. The row kinds differ in what their second line shows; their class operation
// cellDisplayInfo measures it all off the main thread. Main thread otherwise.

#include <memory>
#include <optional>
#include <string>

#include "Content/CellDisplayInfo.h"
#include "Model/Abstract.h"
#include "Model/DataSourceCells.h"
#include "UIKit/Label.h"
#include "UIKit/TableViewCell.h"
#include "UIKit/ViewController.h"

class NewsBaseCell : public ui::TableViewCell, public DataSourceCell {
public:
    // initWithStyle:reuseIdentifier: — white, without the platform's selection colour.
    NewsBaseCell(long style, const std::string& reuseIdentifier);
    std::string className() const override { return "NewsBaseCell"; }

    std::shared_ptr<ui::ViewController> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ui::ViewController> delegate) override { delegate_ = std::move(delegate); }
    void updateWithAbstract(const AbstractPtr& abstract,
                            const DataSourceDisplayInfoPtr& cellDisplayInfo) override;
    const AbstractPtr& abstract() const { return abstract_; }
    const CellDisplayInfoPtr& cellDisplayInfo() const { return cellDisplayInfo_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }

    // The data sources find the row kinds by name; once per process, before the first list is fed.
    static void registerCellClasses();

    // The layout every row kind shares: the title in up to two lines, then the second line, with margins.
    static CellDisplayInfoPtr textRowDisplayInfo(const std::string& cellClass,
                                                 const std::optional<std::string>& title,
                                                 const std::optional<std::string>& detail);

    static constexpr double kMargin = 15;
    static constexpr double kTitleFontSize = 16;
    static constexpr double kDetailFontSize = 13;

private:
    void makeContent();

    std::weak_ptr<ui::ViewController> delegate_;
    AbstractPtr abstract_;
    CellDisplayInfoPtr cellDisplayInfo_;
    std::shared_ptr<ui::View> rowContent_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> detailLabel_;
    std::shared_ptr<ui::View> line_;
};
