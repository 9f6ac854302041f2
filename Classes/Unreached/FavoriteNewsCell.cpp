/*
 * Lays out and drives a favourites list row. Static display-info functions measure the title and
 * fix the row height before any cell exists. A registration hands them and a cell maker to
 * DataSourceCells. Each cell then feeds its item and info into a NewsCollectionContentView that
 * draws title, type mark and date. The cell slides that row view sideways to uncover an edit badge
 * on the left or a delete label on the right, finding them again by tag. A class-wide offset
 * decides which edit state each row shows. Swipe recognisers, added on the first update, ask the
 * favourite delegate whether to begin.
 */
#include "FavoriteNewsCell.h"

#include <cmath>
#include <mutex>

#include "Foundation/BindWeak.h"
#include "Foundation/DateFormatter.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/TextHelpers.h"
#include "Model/DataSourceCells.h"
#include "Model/VideoAbstract.h"
#include "Render/Font.h"
#include "Render/StringDrawing.h"
#include "UIKit/TapGestureRecognizer.h"
#include "Utility/NSStringExtension.h"
#include "Utility/UIColorHelper.h"

namespace {

// The offset the rows' content views are drawn at, one for the class. Read and written on the main thread
// only.
double& contentViewOffsetSlot() {
    // One slot for the whole process, starting at 0. Setting it affects every cell at its next
    // update.
    static ns::ProcessWide<double> offset("FavoriteNewsCell contentViewOffset", [] { return 0.0; });
    return offset.slot();
}

constexpr double kTitleX = 20;
constexpr double kTitleY = 15;
constexpr double kTitleWidth = 280;
// Titles with more counted characters than this are cut to this length before measuring.
constexpr std::size_t kMeasuredCharacters = 26;

ui::FontPtr titleFont() {
    return ui::Font::systemFontOfSize(17);
}

// Searches direct subviews only and returns the first match.
ui::ViewPtr taggedView(const ui::ViewPtr& container, long tag) {
    for (const auto& view : container->subviews())
        if (view->tag() == tag) return view;
    return nullptr;
}

}  // namespace

class FavoriteNewsCell::SwipeArbiter : public ui::GestureRecognizerDelegate {
public:
    // Holds the cell weakly. The cell owns this arbiter through arbiter_, so a strong pointer here
    // would keep both alive.
    explicit SwipeArbiter(std::weak_ptr<FavoriteNewsCell> cell) : cell_(std::move(cell)) {}
    using ui::GestureRecognizerDelegate::gestureRecognizer;
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override {
        auto cell = cell_.lock();
        // Once the cell is gone, any swipe may begin.
        return !cell || cell->swipeShouldBegin(recognizer);
    }
    // The swipes recognise together with any other recogniser.
    bool gestureRecognizer(ui::GestureRecognizer&, ui::GestureRecognizer&) override { return true; }

private:
    std::weak_ptr<FavoriteNewsCell> cell_;
};

FavoriteNewsItem::FavoriteNewsItem(std::shared_ptr<FavoriteAbstract> favorite)
    : favorite_(std::move(favorite)) {
    // Without a favourite or its inner item, the id and title stay unset.
    if (favorite_ && favorite_->abstract()) {
        setAbstractId(favorite_->abstract()->abstractId());
        setTitle(favorite_->abstract()->title());
    }
}

// --- Display information

std::shared_ptr<FavoriteCellDisplayInfo> FavoriteNewsCell::cellDisplayInfoWithAbstract(
    const AbstractPtr& abstract) {
    AbstractPtr shown = abstract;
    if (auto item = std::dynamic_pointer_cast<FavoriteNewsItem>(abstract))
        shown = item->favorite() ? item->favorite()->abstract() : nullptr;
    ui::Rect titleFrame{kTitleX, kTitleY, kTitleWidth, 20};
    if (shown && shown->title()) {
        std::string text = *shown->title();
        // Long titles are measured by their beginning only; the label cuts the rest at its frame.
        if (NSStringExtension::calculateTextNumber(text) > static_cast<int>(kMeasuredCharacters)) {
            text = ns::substringToIndex(text, kMeasuredCharacters);
        }
        // Measured at the 280-point width with an effectively unbounded height. The ceiling below
        // drops fractional heights.
        const ui::Size size = ui::sizeWithFont(text, titleFont(), ui::Size{kTitleWidth, 100000});
        titleFrame.size.height = std::ceil(size.height);
    }
    auto info = std::make_shared<FavoriteCellDisplayInfo>();
    // Title top, title height, then the 9-point gap, 12-point mark row and 15-point margin. A
    // 20-point title gives 15 + 20 + 9 + 12 + 15 = 71.
    info->setCellHeight(static_cast<long>(titleFrame.origin.y + titleFrame.size.height + 9 + 12 + 15));
    info->titleFrame = titleFrame;
    info->setCellClass("FavoriteNewsCell");
    return info;
}

std::shared_ptr<FavoriteCellDisplayInfo> FavoriteNewsCell::cellDisplayInfo(
    const std::shared_ptr<FavoriteAbstract>& item) {
    // A null favourite gives the default height.
    return cellDisplayInfoWithAbstract(item ? item->abstract() : nullptr);
}

void FavoriteNewsCell::setContentViewOffset(double offset) {
    contentViewOffsetSlot() = offset;
}

double FavoriteNewsCell::contentViewOffset() {
    return contentViewOffsetSlot();
}

void FavoriteNewsCell::registerCellClass() {
    // Runs the registration at most once per process, however often this is called.
    static std::once_flag once;
    std::call_once(once, [] {
        DataSourceCells::registerCellClass(
            "FavoriteNewsCell",
            [](const AbstractPtr& item) -> DataSourceDisplayInfoPtr {
                return cellDisplayInfoWithAbstract(item);
            },
            [](long style, const std::string& identifier) {
                return std::make_shared<FavoriteNewsCell>(style, identifier);
            });
    });
}

// --- The row view

NewsCollectionContentView::NewsCollectionContentView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::whiteColor());
    setUserInteractionEnabled(true);
    mytitleLabel_ = std::make_shared<ui::Label>();
    mytitleLabel_->setFont(titleFont());
    mytitleLabel_->setTextColor(UIColorHelper::colorWithHex(0x333333));
    mytitleLabel_->setLineBreakMode(ui::NSLineBreakByCharWrapping);
    // Zero lines with character wrapping lets the title fill the height measured in
    // cellDisplayInfoWithAbstract.
    mytitleLabel_->setNumberOfLines(0);
    addSubview(mytitleLabel_);
    publicDateLabel_ = std::make_shared<ui::Label>();
    publicDateLabel_->setFont(ui::Font::fontWithName("HelveticaNeue", 9));
    publicDateLabel_->setTextColor(UIColorHelper::colorWithHex(0xa6acbb));
    publicDateLabel_->setLineBreakMode(ui::NSLineBreakByClipping);
    addSubview(publicDateLabel_);
    markImageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
    addSubview(markImageView_);
}

double NewsCollectionContentView::markImageViewMaxX() const {
    // The date starts 10 points right of a shown mark, or at the title's x when none shows. A mark
    // at x 20, 12 wide, puts the date at 42.
    return markImageView_->isHidden() ? kTitleX : ui::RectGetMaxX(markImageView_->frame()) + 10;
}

void NewsCollectionContentView::reloadViews(const AbstractPtr& abstract) {
    auto item = std::dynamic_pointer_cast<FavoriteNewsItem>(abstract);
    const std::shared_ptr<FavoriteAbstract> favorite = item ? item->favorite() : nullptr;
    // A plain item is shown as it is. A FavoriteNewsItem shows its favourite's inner item, or
    // nothing when it has none.
    AbstractPtr shown = item ? (favorite ? favorite->abstract() : nullptr) : abstract;

    // Video takes precedence over subject when an item is both.
    const bool video = shown && (std::dynamic_pointer_cast<VideoAbstract>(shown) || shown->isVideoTag());
    if (video) {
        markImageView_->setImage(ui::Image::imageNamed("favoritecell_video.png"));
        markImageView_->setHidden(false);
    } else if (shown && shown->isSubjectTag()) {
        markImageView_->setImage(ui::Image::imageNamed("favoritecell_subject.png"));
        markImageView_->setHidden(false);
    } else {
        markImageView_->setHidden(true);
    }
    mytitleLabel_->setText(shown && shown->title() ? *shown->title() : "");
    ui::Rect titleFrame =
        displayInfo_ ? displayInfo_->titleFrame : ui::Rect{kTitleX, kTitleY, kTitleWidth, 20};
    // Narrows the title by the class-wide offset, the same amount updateContentViewData shifts the
    // row view right.
    titleFrame.size.width -= FavoriteNewsCell::contentViewOffset();
    mytitleLabel_->setFrame(titleFrame);
    const double below = ui::RectGetMaxY(titleFrame) + 9;
    // The mark sits 9 points under the title's bottom at the title's x, and the date shares that
    // top.
    if (!markImageView_->isHidden()) markImageView_->setFrame({kTitleX, below, 12, 12});
    publicDateLabel_->setFrame({markImageViewMaxX(), below, 120, 11});
    // A favourite shows when it was collected; a plain item shows its own publish date. When
    // neither applies, the date label's text is left as it was.
    if (favorite && favorite->collectionTime()) {
        // A new formatter each time, in the device's locale and time zone.
        ns::DateFormatter formatter("MM-dd HH:mm");
        publicDateLabel_->setText(formatter.stringFromDate(*favorite->collectionTime()));
    } else if (!favorite && shown && shown->publicDate()) {
        publicDateLabel_->setText(*shown->publicDate());
    }
}

// --- The cell

FavoriteNewsCell::FavoriteNewsCell(long style, const std::string& reuseIdentifier)
    : NewsBaseCell(style, reuseIdentifier) {
    contentView()->setBackgroundColor(ui::Color::whiteColor());
    // All drawn content lives in this one view, so it can be moved inside the content view as a
    // unit.
    rowView_ = std::make_shared<NewsCollectionContentView>(ui::Rect{});
    contentView()->addSubview(rowView_);
    lineView_ = ui::View::create({});
    lineView_->setBackgroundColor(UIColorHelper::colorWithHex(0xe6e6e6));
    // The separator goes on the cell, not the content view, so it stays in place while the row
    // slides.
    addSubview(lineView_);
}

void FavoriteNewsCell::setUpOnce() {
    if (setUp_) return;
    // The flag is set first, so each cell builds its recognisers only once.
    setUp_ = true;
    // The recognisers need the cell shared, so they come with its first row rather than in the constructor.
    auto self = sharedAs<FavoriteNewsCell>();
    // arbiter_ keeps the delegate alive; the recognisers receive only a weak reference to it.
    arbiter_ = std::make_shared<SwipeArbiter>(self);
    std::weak_ptr<ui::GestureRecognizerDelegate> delegate = arbiter_;
    // Left swipes go to swipLeft; right, up and down swipes share swipRight below.
    auto left = std::make_shared<ui::SwipeGestureRecognizer>(self, "swipLeft:", &FavoriteNewsCell::swipLeft);
    left->setDirection(ui::UISwipeGestureRecognizerDirectionLeft);
    left->setDelegate(delegate);
    addGestureRecognizer(left);
    for (unsigned long direction :
         {ui::UISwipeGestureRecognizerDirectionRight, ui::UISwipeGestureRecognizerDirectionUp,
          ui::UISwipeGestureRecognizerDirectionDown}) {
        auto other =
            std::make_shared<ui::SwipeGestureRecognizer>(self, "swipRight:", &FavoriteNewsCell::swipRight);
        other->setDirection(direction);
        other->setDelegate(delegate);
        addGestureRecognizer(other);
    }
}

void FavoriteNewsCell::updateWithAbstract(const AbstractPtr& abstract, const DataSourceDisplayInfoPtr& info) {
    setUpOnce();
    // Item and info are stored before updateContentViewData, which reads both.
    item_ = abstract;
    displayInfo_ = std::dynamic_pointer_cast<FavoriteCellDisplayInfo>(info);
    updateContentViewData();
}

double FavoriteNewsCell::rowHeight() const {
    // Falls back to the current bounds height when the info is missing or of another type.
    return displayInfo_ ? static_cast<double>(displayInfo_->cellHeight()) : bounds().size.height;
}

void FavoriteNewsCell::updateContentViewData() {
    rowView_->setDisplayInfo(displayInfo_);
    rowView_->reloadViews(item_);
    const double height = rowHeight();
    // The row starts at the class-wide offset, so a positive offset leaves room on the left for
    // the edit badge.
    rowView_->setFrame({contentViewOffset(), 0, bounds().size.width, height});
    // Every update, reuse included, makes the badge match the offset without animation.
    if (contentViewOffset() > 0)
        showEditButtonWithOutAnimation();
    else
        removeEditButtonWithOutAnimation();
    // A half-point separator along the row's bottom, inset 20 points from the left.
    lineView_->setFrame({20, height - 0.5, 300, 0.5});
}

// --- Highlight

void FavoriteNewsCell::showHighlighted(bool highlighted) {
    if (!highlighted) {
        if (hilightedView_) hilightedView_->setHidden(true);
        return;
    }
    // The overlay is made on the first highlight and reused afterwards.
    if (!hilightedView_) {
        hilightedView_ = ui::View::create({});
        hilightedView_->setHidden(true);
        hilightedView_->setBackgroundColor(UIColorHelper::colorWithHex(0xe5e5e5));
        hilightedView_->setAlpha(0.5);
        hilightedView_->setUserInteractionEnabled(false);
    }
    // Uses the cell's frame because the overlay goes into the cell's superview, above the cell,
    // not inside it.
    hilightedView_->setFrame(frame());
    hilightedView_->setHidden(false);
    // Without a superview, the overlay is configured but not inserted.
    if (auto parent = superview()) parent->insertSubviewAbove(hilightedView_, sharedAs<ui::View>());
}

void FavoriteNewsCell::setSelected(bool selected, bool animated) {
    auto delegate = favoriteDelegate();
    // Without a favourite delegate, the base class handles selection. With one, only
    // favourite-list cells react, and they never highlight while the list is editing or deleting.
    if (!delegate) {
        NewsBaseCell::setSelected(selected, animated);
        return;
    }
    if (!delegate->isFavoriteNewsViewCell()) return;
    if (!selected)
        showHighlighted(false);
    else if (!delegate->isOnEditeOrDeleteState())
        showHighlighted(true);
}

// Same rules as setSelected, applied to highlighting.
void FavoriteNewsCell::setHighlighted(bool highlighted, bool animated) {
    auto delegate = favoriteDelegate();
    if (!delegate) {
        NewsBaseCell::setHighlighted(highlighted, animated);
        return;
    }
    if (!delegate->isFavoriteNewsViewCell()) return;
    if (!highlighted)
        showHighlighted(false);
    else if (!delegate->isOnEditeOrDeleteState())
        showHighlighted(true);
}

// --- Edit badge

std::shared_ptr<ui::ImageView> FavoriteNewsCell::makeBadge(const ui::Rect& frame) {
    auto badge = std::make_shared<ui::ImageView>(frame);
    badge->setImage(ui::Image::imageNamed("usersenter_feavoritecell_edit.png"));
    badge->setAutoresizingMask(ui::UIViewAutoresizingFlexibleHeight);
    badge->setContentMode(ui::UIViewContentModeCenter);
    badge->setUserInteractionEnabled(true);
    // Starts faint at 0.3; showEditButton fades it to full.
    badge->setAlpha(0.3);
    badge->setTag(kEditBadgeTag);
    // Weak, so the tap recogniser held by the badge does not keep the cell alive.
    std::weak_ptr<FavoriteNewsCell> weakSelf = sharedAs<FavoriteNewsCell>();
    badge->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        weakSelf, "editImageViewClicked:", ns::bindWeak(weakSelf, &FavoriteNewsCell::editImageViewClicked)));
    contentView()->addSubview(badge);
    return badge;
}

void FavoriteNewsCell::showEditButton() {
    const double height = bounds().size.height;
    // Made just off the content view's left edge, then slid to x 0 while the row moves right by
    // kEditOffset.
    auto badge = makeBadge({-kBadgeWidth, 0, kBadgeWidth, height});
    auto row = rowView_;
    auto self = sharedAs<FavoriteNewsCell>();
    // The completion reloads the row so the title frame is recomputed from the current offset.
    ui::View::animate(
        kSlideSeconds,
        [badge, row, height] {
            badge->setFrame({0, 0, kBadgeWidth, height});
            badge->setAlpha(1.0);
            const ui::Rect b = row->bounds();
            row->setFrame(
                {row->frame().origin.x + kEditOffset, row->frame().origin.y, b.size.width, b.size.height});
        },
        [self](bool) { self->rowView_->reloadViews(self->item_); });
}

void FavoriteNewsCell::showEditButtonWithOutAnimation() {
    // Reuses a badge already present, so repeated updates do not stack badges.
    auto badge = taggedView(contentView(), kEditBadgeTag);
    if (!badge) badge = makeBadge({0, 0, kBadgeWidth, bounds().size.height});
    badge->setAlpha(1.0);
    rowView_->reloadViews(item_);
}

void FavoriteNewsCell::removeEditButton() {
    auto badge = taggedView(contentView(), kEditBadgeTag);
    if (!badge) return;
    // Retagged first, so the loop below removes only other edit badges.
    // checkUIIsOnEditOrDeletesState still reports an edit state until this badge is removed.
    badge->setTag(kRemovedBadgeTag);
    while (auto extra = taggedView(contentView(), kEditBadgeTag)) extra->removeFromSuperview();
    auto row = rowView_;
    auto self = sharedAs<FavoriteNewsCell>();
    ui::View::animate(
        kSlideSeconds,
        [badge, row] {
            const double rowHeight = row->frame().size.height;
            // Shrinks to a 22-point square, vertically centred just left of the row, while fading
            // back to 0.3.
            badge->setFrame({-22, (rowHeight - 22) / 2, 22, 22});
            badge->setAlpha(0.3);
            const ui::Rect b = row->bounds();
            row->setFrame(
                {row->frame().origin.x - kEditOffset, row->frame().origin.y, b.size.width, b.size.height});
        },
        [self, badge](bool) {
            // The badge leaves the hierarchy only once the animation has completed.
            badge->removeFromSuperview();
            self->rowView_->reloadViews(self->item_);
        });
}

void FavoriteNewsCell::removeEditButtonWithOutAnimation() {
    if (auto badge = taggedView(contentView(), kEditBadgeTag)) badge->removeFromSuperview();
    // Also clears a badge still fading out from removeEditButton.
    if (auto badge = taggedView(contentView(), kRemovedBadgeTag)) badge->removeFromSuperview();
    rowView_->reloadViews(item_);
}

void FavoriteNewsCell::editImageViewClicked() {
    if (auto delegate = favoriteDelegate()) delegate->editCell(*this);
}

// --- Delete label

void FavoriteNewsCell::showDeleteButton(FavoriteNewsCell& cell) {
    const ui::Rect b = cell.bounds();
    auto label =
        std::make_shared<ui::Label>(ui::Rect{b.size.width - kDeleteWidth, 0, kDeleteWidth, b.size.height});
    label->setText("删除");
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::NSTextAlignmentCenter);
    label->setBackgroundColor(UIColorHelper::colorWithHex(0xfb4c4b));
    label->setTag(kDeleteLabelTag);
    label->setUserInteractionEnabled(true);
    std::weak_ptr<FavoriteNewsCell> weakCell = cell.sharedAs<FavoriteNewsCell>();
    label->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        weakCell, "deleteItem:", ns::bindWeak(weakCell, &FavoriteNewsCell::deleteItem)));
    // Under the row view, which uncovers it as it slides.
    cell.contentView()->insertSubviewBelow(label, cell.rowView_);
    auto badge = taggedView(contentView(), kEditBadgeTag);
    auto row = cell.rowView_;
    // The row moves left by the label width plus the class offset. Starting at x equal to the
    // offset, it ends at -kDeleteWidth whatever the offset, fully uncovering the label.
    const double shift = kDeleteWidth + contentViewOffset();
    ui::View::animate(kSlideSeconds, [badge, row, shift] {
        if (badge) badge->setFrame(ui::RectOffset(badge->frame(), -shift, 0));
        const ui::Rect rb = row->bounds();
        row->setFrame({row->frame().origin.x - shift, row->frame().origin.y, rb.size.width, rb.size.height});
    });
}

void FavoriteNewsCell::hideDeleteButton(FavoriteNewsCell& cell) {
    auto label = taggedView(cell.contentView(), kDeleteLabelTag);
    auto badge = taggedView(contentView(), kEditBadgeTag);
    auto row = cell.rowView_;
    // The reverse of showDeleteButton's shift; the label is removed only after the row has covered
    // it again.
    const double shift = kDeleteWidth + contentViewOffset();
    ui::View::animate(
        kSlideSeconds,
        [badge, row, shift] {
            if (badge) badge->setFrame(ui::RectOffset(badge->frame(), shift, 0));
            row->setFrame(ui::RectOffset(row->frame(), shift, 0));
        },
        [label](bool) {
            if (label) label->removeFromSuperview();
        });
}

void FavoriteNewsCell::hideDeleteButtonNOanimation() {
    // Moves the row back by that same amount at once.
    rowView_->setFrame(ui::RectOffset(rowView_->frame(), kDeleteWidth + contentViewOffset(), 0));
    if (auto label = taggedView(contentView(), kDeleteLabelTag)) label->removeFromSuperview();
}

void FavoriteNewsCell::deleteItem() {
    if (auto delegate = favoriteDelegate()) delegate->deleteCell(*this);
}

bool FavoriteNewsCell::checkUIIsOnEditOrDeletesState() const {
    const auto& content = const_cast<FavoriteNewsCell*>(this)->contentView();
    // Any of the three tagged views counts as editing or deleting, including a badge still fading
    // out.
    return taggedView(content, kDeleteLabelTag) || taggedView(content, kEditBadgeTag) ||
           taggedView(content, kRemovedBadgeTag);
}

// --- Swipes

bool FavoriteNewsCell::swipeShouldBegin(ui::GestureRecognizer& recognizer) {
    auto* swipe = dynamic_cast<ui::SwipeGestureRecognizer*>(&recognizer);
    // Recognisers other than swipes begin freely.
    if (!swipe) return true;
    if (swipe->direction() == ui::UISwipeGestureRecognizerDirectionLeft) {
        // A left swipe always begins; the delegate is only told that it is about to.
        swipLeftshouldBegin();
        return true;
    }
    // Right, up and down swipes defer to the delegate, and begin when there is none.
    return swipRigthshouldBegin();
}

void FavoriteNewsCell::swipLeft(ui::GestureRecognizer&) {
    // Each swipe ends by telling the delegate and clearing the highlight.
    if (auto delegate = favoriteDelegate()) delegate->swipGestureEnd();
    showHighlighted(false);
}

void FavoriteNewsCell::swipRight(ui::GestureRecognizer&) {
    if (auto delegate = favoriteDelegate()) delegate->swipGestureEnd();
    showHighlighted(false);
}

void FavoriteNewsCell::swipLeftshouldBegin() {
    if (auto delegate = favoriteDelegate()) delegate->swipLeftshouldBegin(*this);
}

bool FavoriteNewsCell::swipRigthshouldBegin() {
    auto delegate = favoriteDelegate();
    return delegate ? delegate->swipRigthshouldBegin(*this) : true;
}
