#include "Account/HXRightUserCenterViewController.h"

#include "Content/HXTableView.h"
#include "Render/Font.h"
#include "Shell/HXSetNavigationTitle.h"
#include "Shell/HXTabViewController.h"
#include "UIKit/Label.h"
#include "Utility/UIColorHelper.h"

namespace {

constexpr const char* kMenuCellIdentifier = "UserCenterMenuCell";
constexpr long kMenuLabelTag = 100;
constexpr double kMargin = 15;
// The tab bar lies over the lowest 49 points of a tab screen.
constexpr double kTabBarHeight = 49;

}  // namespace

HXRightUserCenterViewController::HXRightUserCenterViewController()
    : cellTextArray_{"我的录音", "我的音频", "我的音乐", "我的收藏", "提提意见", "关于zaze"} {}

void HXRightUserCenterViewController::viewDidLoad() {
    HXViewController::viewDidLoad();
    view()->setBackgroundColor(UIColorHelper::colorWithHex(0xF5F5F5));
    HXSetNavigationTitle("我的", *this);
    auto self = std::static_pointer_cast<HXRightUserCenterViewController>(shared_from_this());
    tableView_ = std::make_shared<HXTableView>(subviewFrame(), ui::UITableViewStylePlain);
    tableView_->setAutoresizingMask(18);  // flexible width and height
    if (std::dynamic_pointer_cast<HXTabViewController>(parentViewController()))
        tableView_->setContentInset({0, 0, kTabBarHeight, 0});
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    tableView_->setTableFooterView(ui::View::create());  // no blank rows under the menu
    view()->addSubview(tableView_);
}

long HXRightUserCenterViewController::tableViewNumberOfRowsInSection(ui::TableView& /*tableView*/,
                                                                     long /*section*/) {
    return static_cast<long>(cellTextArray_.size());
}

ui::TableViewCellPtr HXRightUserCenterViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kMenuCellIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::UITableViewCellStyleDefault, kMenuCellIdentifier);
        auto label = std::make_shared<ui::Label>(
            ui::Rect{kMargin, 0, tableView.bounds().size.width - 2 * kMargin, kRowHeight});
        label->setTag(kMenuLabelTag);
        label->setFont(ui::Font::systemFontOfSize(16));
        label->setTextColor(UIColorHelper::colorWithHex(0x333333));
        cell->contentView()->addSubview(label);
    }
    if (auto label = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kMenuLabelTag))) {
        const bool inMenu = indexPath.row >= 0 && indexPath.row < static_cast<long>(cellTextArray_.size());
        label->setText(inMenu ? cellTextArray_[indexPath.row] : "");
    }
    return cell;
}

double HXRightUserCenterViewController::tableViewHeightForRowAtIndexPath(ui::TableView& /*tableView*/,
                                                                         const ui::IndexPath& /*indexPath*/) {
    return kRowHeight;
}

void HXRightUserCenterViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
}
