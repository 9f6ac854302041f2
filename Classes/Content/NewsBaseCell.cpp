/*
 * The base list cell. It registers the cell classes by name once and creates its content view on
 * the first update. Each update passes the item and its display info to the content view before
 * drawing starts. Selection and highlight are forwarded to the content view. With
 * userDefualtHighlighted_ set, a half-transparent mask is also laid over the cell in the table's
 * content, and the destructor and didMoveToSuperview take that mask away.
 */
#include "Content/NewsBaseCell.h"

#include <mutex>

#include "Content/NewsCellIMG.h"
#include "Content/NewsCellMusic.h"
#include "Content/NewsCellNone.h"
#include "Content/NewsCellSubject.h"
#include "Content/NewsCellVideo.h"
#include "Content/NoticeCell.h"

namespace {

// Each registration pairs a name with the cell type's static display-info function and a factory
// taking a style and a reuse identifier.
template <class Cell>
void registerCell(const std::string& name) {
    DataSourceCells::registerCellClass(
        name, [](const AbstractPtr& item) -> DataSourceDisplayInfoPtr { return Cell::cellDisplayInfo(item); },
        [](long style, const std::string& identifier) { return std::make_shared<Cell>(style, identifier); });
}

}  // namespace

NewsBaseCell::NewsBaseCell(long style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    // The style the cell is made with is also applied as its selection style.
    setSelectionStyle(style);
    setBackgroundColor(ui::Color::whiteColor());
}

NewsBaseCell::~NewsBaseCell() {
    // The mask lies in the table's content, beside the cell: it goes with the cell.
    if (hilightedView_) hilightedView_->removeFromSuperview();
}

void NewsBaseCell::registerCellClasses() {
    // call_once makes repeated or concurrent calls register the seven classes only once.
    static std::once_flag once;
    std::call_once(once, [] {
        registerCell<NewsCellMusic>("NewsCellMusic");
        registerCell<NewsCellRecommand>("NewsCellRecommand");
        registerCell<NewsCellIMG>("NewsCellIMG");
        registerCell<NewsCellVideo>("NewsCellVideo");
        registerCell<NewsCellNone>("NewsCellNone");
        registerCell<NewsCellSubject>("NewsCellSubject");
        registerCell<NoticeCell>("NoticeCell");
    });
}

CellContentViewPtr NewsBaseCell::makeCellContentView() const {
    return std::make_shared<CellContentView>();
}

void NewsBaseCell::setCellContentView(CellContentViewPtr view) {
    cellContentView_ = std::move(view);
    contentView()->addSubview(cellContentView_);
}

void NewsBaseCell::initContentView() {
    setCellContentView(makeCellContentView());
}

void NewsBaseCell::updateWithAbstract(const AbstractPtr& abstract,
                                      const DataSourceDisplayInfoPtr& cellDisplayInfo) {
    abstract_ = abstract;
    // A display info of any other type becomes null; the content view then receives null and no
    // frame is applied.
    displayInfo_ = std::dynamic_pointer_cast<CellDisplayInfo>(cellDisplayInfo);
    // The content view is made on the first update, so a subclass's makeCellContentView override
    // takes effect here.
    if (!cellContentView_) initContentView();
    updateContentViewData();
    cellContentView_->startDraw();
    // A reused cell's labels may still show the read state of the item it showed before.
    cellContentView_->showReadState();
}

void NewsBaseCell::updateContentViewData() {
    handContentViewData(false);
}

void NewsBaseCell::handContentViewData(bool alwaysApplyFrame) {
    cellContentView_->setDisplayInfo(displayInfo_);
    cellContentView_->setContentData(abstract_);
    if (!displayInfo_) return;
    const ui::Rect frame = displayInfo_->contentViewFrame;
    // A zero or null frame is skipped unless alwaysApplyFrame is set, which keeps the view's
    // current frame; updateContentViewData always passes false.
    if (alwaysApplyFrame || (frame != ui::RectZero && !ui::RectIsNull(frame)))
        cellContentView_->setFrame(frame);
}

void NewsBaseCell::addMask(bool show) {
    // While the user interface is disabled, the mask is neither shown nor hidden.
    if (disableUserInterface_) return;
    if (!show) {
        if (hilightedView_) hilightedView_->setHidden(true);
        return;
    }
    if (!hilightedView_) {
        hilightedView_ = ui::View::create();
        hilightedView_->setHidden(true);
        hilightedView_->setBackgroundColor(CellContentView::backgoundHighlightedColor());
        hilightedView_->setAlpha(0.5);
        hilightedView_->setUserInteractionEnabled(false);
    }
    // The frame is set again on each showing, so the mask follows the cell's current place in the
    // table.
    hilightedView_->setFrame(hilightedViewFrame());
    hilightedView_->setHidden(false);
    // Over the whole cell: the mask lies beside it in the table's content.
    if (auto parent = superview()) parent->addSubview(hilightedView_);
}

void NewsBaseCell::didMoveToSuperview() {
    ui::TableViewCell::didMoveToSuperview();
    // Acts only when the cell leaves its superview: the mask is hidden and removed so it does not
    // stay in the table without its cell.
    if (superview() || !hilightedView_) return;
    hilightedView_->setHidden(true);
    hilightedView_->removeFromSuperview();
}

void NewsBaseCell::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
    if (userDefualtHighlighted_) addMask(selected);
    if (selected) {
        // hasSelected_ makes deselected reach the content view only after a selected; deselecting
        // a cell that was never selected leaves the content view alone.
        hasSelected_ = true;
        if (cellContentView_) cellContentView_->selected();
        return;
    }
    if (hasSelected_ && cellContentView_) cellContentView_->deselected();
    hasSelected_ = false;
}

void NewsBaseCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    if (cellContentView_) {
        if (highlighted)
            cellContentView_->highlighted();
        else
            cellContentView_->normalize();
    }
    // The mask follows highlight as well as selection, so it appears on touch-down and setSelected
    // then keeps or hides it.
    if (userDefualtHighlighted_) addMask(highlighted);
}
