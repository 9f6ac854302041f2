/*
 * Implements a table row view built from a content view, an optional background and selection
 * background, a delete button and a separator layer. The constructor only creates these;
 * ensureSubviews attaches them once the cell is owned by a shared pointer, and it runs from
 * contentView, didMoveToSuperview and layoutSubviews. Until then the setters only store their
 * views, because each one checks whether the content view is attached before inserting. Selection
 * and highlight changes all go through updateSelectionLook, which keeps the chosen selection
 * background between the plain background and the content. layoutSubviews derives every frame from
 * the cell's bounds.
 */
#include "UIKit/TableViewCell.h"

#include <algorithm>
#include <cmath>

#include "UIKit/Animation.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"
#include "UIKit/Screen.h"

namespace ui {

namespace {

// The phone's cell before a table sizes it.
const Rect kDefaultCellFrame(0, 0, 320, 44);

// The separator is a free-standing layer, which would otherwise follow every move with an implicit animation.
template <class Fn>
void withoutActions(Fn fn) {
    // The own transaction limits the disabled actions to the layer changes fn makes.
    Transaction::begin();
    Transaction::setDisableActions(true);
    fn();
    Transaction::commit();
}

// The light gray the system shows behind a touched or selected row.
Color selectionGray() {
    return Color::colorWithWhite(0.85, 1);
}

}  // namespace

TableViewCell::TableViewCell(long style, std::string reuseIdentifier)
    : View(kDefaultCellFrame), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::whiteColor());
    // The flexible mask makes the content follow frame changes between layouts; layoutSubviews
    // sets its exact frame.
    contentView_ =
        std::make_shared<View>(Rect(0, 0, kDefaultCellFrame.size.width, kDefaultCellFrame.size.height));
    contentView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    separatorLayer_ = Layer::layer();
    // Above the content: the line belongs to the row's bottom edge whatever the content draws.
    separatorLayer_->setZPosition(1);
    // Stays hidden until setSeparator gets a style other than none.
    separatorLayer_->setHidden(true);
}

// Delegating first means the content view and separator exist before setFrame runs.
TableViewCell::TableViewCell(const Rect& frame) : TableViewCell(UITableViewCellStyleDefault, {}) {
    setFrame(frame);
}

TableViewCell::~TableViewCell() = default;

void TableViewCell::ensureSubviews() {
    if (contentView_->superview().get() == this) return;
    // Expired while no shared pointer owns the cell yet, which is the case inside the constructor.
    if (weak_from_this().expired()) return;  // still being made
    // Index 0 puts the background below everything, including the content view added next.
    if (backgroundView_ && backgroundView_->superview().get() != this) insertSubview(backgroundView_, 0);
    addSubview(contentView_);
    if (separatorLayer_->superlayer().get() != layer().get()) layer()->addSublayer(separatorLayer_);
    if (deleteConfirmationView_ && deleteConfirmationView_->superview().get() != this)
        addSubview(deleteConfirmationView_);
    // Selection state set before attaching only reached the labels; now the selection background
    // can be inserted too.
    updateSelectionLook();
    setNeedsLayout();
}

const ViewPtr& TableViewCell::contentView() {
    ensureSubviews();
    return contentView_;
}

void TableViewCell::didMoveToSuperview() {
    ensureSubviews();
}

std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        textLabel_->setFont(Font::systemFontOfSize(18));
        textLabel_->setBackgroundColor(Color::clearColor());
        // Added to the content view even before that view is attached to the cell.
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    // The default style has no detail line, so callers must handle null.
    if (style_ == UITableViewCellStyleDefault) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<Label>();
        const bool subtitle = style_ == UITableViewCellStyleSubtitle;
        detailTextLabel_->setFont(Font::systemFontOfSize(subtitle ? 12 : 17));
        detailTextLabel_->setTextColor(subtitle ? Color::blackColor() : Color::grayColor());
        detailTextLabel_->setBackgroundColor(Color::clearColor());
        if (!subtitle) detailTextLabel_->setTextAlignment(NSTextAlignmentRight);
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

// The old view is removed only if it is still this cell's subview. The new one is inserted only
// once the content view is attached; otherwise ensureSubviews inserts it later.
void TableViewCell::setBackgroundView(ViewPtr view) {
    if (view == backgroundView_) return;
    if (backgroundView_ && backgroundView_->superview().get() == this) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_ && contentView_->superview().get() == this) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(ViewPtr view) {
    if (view == selectedBackgroundView_) return;
    if (selectedBackgroundView_ && selectedBackgroundView_->superview().get() == this)
        selectedBackgroundView_->removeFromSuperview();
    // Not inserted here; updateSelectionLook decides whether it shows.
    selectedBackgroundView_ = std::move(view);
    updateSelectionLook();
    setNeedsLayout();
}

void TableViewCell::setSelectionStyle(long style) {
    selectionStyle_ = style;
    updateSelectionLook();
}

void TableViewCell::setSelected(bool selected, bool /*animated*/) {
    selected_ = selected;
    updateSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool /*animated*/) {
    highlighted_ = highlighted;
    updateSelectionLook();
}

void TableViewCell::setEditing(bool editing, bool /*animated*/) {
    editing_ = editing;
    setNeedsLayout();
}

// A null button hides the confirmation. The immediate layout moves the content view 82 points
// left, or back to 0, at once rather than at the next layout pass.
void TableViewCell::setDeleteConfirmationView(ViewPtr button) {
    if (deleteConfirmationView_ && deleteConfirmationView_->superview().get() == this)
        deleteConfirmationView_->removeFromSuperview();
    deleteConfirmationView_ = std::move(button);
    showingDeleteConfirmation_ = deleteConfirmationView_ != nullptr;
    if (deleteConfirmationView_ && contentView_->superview().get() == this)
        addSubview(deleteConfirmationView_);
    setNeedsLayout();
    layoutIfNeeded();
}

// Labels, picture and backgrounds keep their content; only the flags are cleared, and
// updateSelectionLook then removes any selection background.
void TableViewCell::prepareForReuse() {
    highlighted_ = false;
    selected_ = false;
    editing_ = false;
    updateSelectionLook();
    setNeedsLayout();
}

void TableViewCell::updateSelectionLook() {
    const bool attached = contentView_->superview().get() == this;
    // Either state shows the look; selection style none suppresses it even for a selected row.
    const bool show = (selected_ || highlighted_) && selectionStyle_ != UITableViewCellSelectionStyleNone;
    ViewPtr wanted;
    if (show) {
        if (selectedBackgroundView_) {
            wanted = selectedBackgroundView_;
        } else {
            if (!defaultSelectedBackground_) {
                // Made once and reused; its size is refreshed below whenever it is shown.
                defaultSelectedBackground_ = std::make_shared<View>(bounds());
                defaultSelectedBackground_->setBackgroundColor(selectionGray());
            }
            wanted = defaultSelectedBackground_;
        }
    }
    // The labels and picture show their highlighted look while the row is touched or selected.
    if (textLabel_) textLabel_->setHighlighted(show);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(show);
    if (imageView_) imageView_->setHighlighted(show);
    // Removes whichever selection view is not wanted, so at most one of them stays under the cell.
    for (const ViewPtr& candidate : {selectedBackgroundView_, defaultSelectedBackground_}) {
        if (candidate && candidate != wanted && candidate->superview().get() == this)
            candidate->removeFromSuperview();
    }
    // When not attached, only the labels change; ensureSubviews calls back here to insert the
    // background.
    if (!wanted || !attached) return;
    if (wanted->superview().get() != this) {
        // Behind the content, above the plain background.
        long index = backgroundView_ && backgroundView_->superview().get() == this ? 1 : 0;
        insertSubview(wanted, index);
    }
    wanted->setFrame(bounds());
}

void TableViewCell::setSeparator(long style, const Color& color, const EdgeInsets& inset) {
    separatorStyle_ = style;
    separatorInset_ = inset;
    // Colour and visibility change without animation; the frame is set in layoutSubviews.
    withoutActions([&] {
        separatorLayer_->setBackgroundColor(color);
        separatorLayer_->setHidden(style == UITableViewCellSeparatorStyleNone);
    });
    setNeedsLayout();
}

void TableViewCell::layoutSubviews() {
    ensureSubviews();
    const Rect b = bounds();
    // At screen scale 2 the line is 0.5 points high.
    const double hairline = 1.0 / Screen::mainScreen().scale();
    const bool separator = separatorStyle_ != UITableViewCellSeparatorStyleNone;
    // The separator line takes the bottom hairline: a 44-point cell at scale 2 gives content 43.5
    // high.
    const double contentHeight = std::max(0.0, b.size.height - (separator ? hairline : 0));
    const double shift = showingDeleteConfirmation_ ? kDeleteButtonWidth : 0;
    // In a 320-wide cell showing the delete button, the content sits at x -82 and the button at x
    // 238, 82 wide.
    contentView_->setFrame(Rect(-shift, 0, b.size.width, contentHeight));
    layoutStyleViews(b.size.width, contentHeight);
    if (backgroundView_) backgroundView_->setFrame(b);
    for (const ViewPtr& selectedView : {selectedBackgroundView_, defaultSelectedBackground_})
        if (selectedView && selectedView->superview().get() == this) selectedView->setFrame(b);
    if (deleteConfirmationView_)
        deleteConfirmationView_->setFrame(
            Rect(b.size.width - kDeleteButtonWidth, 0, kDeleteButtonWidth, contentHeight));
    // Negative insets count as 0. Left 15 and right 0 in a 320-wide cell put the line at x 15, 305
    // wide.
    double left = std::max(0.0, separatorInset_.left);
    double width = std::max(0.0, b.size.width - left - std::max(0.0, separatorInset_.right));
    withoutActions([&] { separatorLayer_->setFrame(Rect(left, b.size.height - hairline, width, hairline)); });
}

void TableViewCell::layoutStyleViews(double width, double height) {
    constexpr double kMargin = 15;
    double x = kMargin;
    if (imageView_) {
        // A picture view without an image gets a zero frame and leaves the text at the margin.
        Size size = imageView_->image() ? imageView_->image()->size() : Size{};
        imageView_->setFrame(Rect(kMargin, std::round((height - size.height) / 2), size.width, size.height));
        // A 29-wide image moves the text to x 59, leaving 320 - 59 - 15 = 246 for it.
        if (size.width > 0) x = kMargin + size.width + kMargin;
    }
    const double available = std::max(0.0, width - x - kMargin);
    // A detail label with empty text is treated as absent: the subtitle branch is skipped, and its
    // height becomes 0 below.
    const bool hasDetail = detailTextLabel_ && !detailTextLabel_->text().empty();
    if (style_ == UITableViewCellStyleSubtitle && hasDetail) {
        double titleHeight =
            textLabel_ && textLabel_->font() ? std::ceil(textLabel_->font()->lineHeight()) : 0;
        double detailHeight =
            detailTextLabel_->font() ? std::ceil(detailTextLabel_->font()->lineHeight()) : 0;
        // The two lines are centred together. With 43.5 points and line heights rounding up to 22
        // and 15, top is round(3.25) = 3.
        double top = std::round((height - titleHeight - detailHeight) / 2);
        if (textLabel_) textLabel_->setFrame(Rect(x, top, available, titleHeight));
        detailTextLabel_->setFrame(Rect(x, top + titleHeight, available, detailHeight));
        return;
    }
    if (textLabel_) textLabel_->setFrame(Rect(x, 0, available, height));
    // Value styles: the detail on the right, over the same line.
    if (detailTextLabel_) detailTextLabel_->setFrame(Rect(x, 0, available, hasDetail ? height : 0));
}

void TableViewCell::dumpAttributes(ViewDumpAttributes& attributes) const {
    // Adds the selection and highlight flags to the base view's attributes.
    View::dumpAttributes(attributes);
    attributes.selected = selected_;
    attributes.highlighted = highlighted_;
}

}  // namespace ui
