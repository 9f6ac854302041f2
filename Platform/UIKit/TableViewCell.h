#pragma once
// ui::TableViewCell: a table row's view. The content view holds what the row shows; the background and the
// selected background sit behind it. The table hands cells out again by reuse identifier after
// prepareForReuse. Main thread.

#include <memory>
#include <string>

#include "Render/Color.h"
#include "UIKit/View.h"

namespace ui {

class ImageView;
class Label;
class TableView;

enum TableViewCellStyle : long {
    UITableViewCellStyleDefault = 0,
    UITableViewCellStyleValue1 = 1,
    UITableViewCellStyleValue2 = 2,
    UITableViewCellStyleSubtitle = 3,
};

enum TableViewCellSelectionStyle : long {
    UITableViewCellSelectionStyleNone = 0,
    UITableViewCellSelectionStyleBlue = 1,
    UITableViewCellSelectionStyleGray = 2,
    UITableViewCellSelectionStyleDefault = 3,
};

enum TableViewCellEditingStyle : long {
    UITableViewCellEditingStyleNone = 0,
    UITableViewCellEditingStyleDelete = 1,
    UITableViewCellEditingStyleInsert = 2,
};

enum TableViewCellAccessoryType : long {
    UITableViewCellAccessoryNone = 0,
    UITableViewCellAccessoryDisclosureIndicator = 1,
    UITableViewCellAccessoryDetailDisclosureButton = 2,
    UITableViewCellAccessoryCheckmark = 3,
    UITableViewCellAccessoryDetailButton = 4,
};

enum TableViewCellSeparatorStyle : long {
    UITableViewCellSeparatorStyleNone = 0,
    UITableViewCellSeparatorStyleSingleLine = 1,
    UITableViewCellSeparatorStyleSingleLineEtched = 2,
};

class TableViewCell : public View {
public:
    TableViewCell(long style, std::string reuseIdentifier);
    TableViewCell() : TableViewCell(UITableViewCellStyleDefault, {}) {}
    // initWithFrame: the default style, no reuse identifier.
    explicit TableViewCell(const Rect& frame);
    static std::shared_ptr<TableViewCell> create(long style, std::string reuseIdentifier) {
        return std::make_shared<TableViewCell>(style, std::move(reuseIdentifier));
    }
    ~TableViewCell() override;
    std::string className() const override { return "UITableViewCell"; }

    long style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    // Subviews go here. It fills the cell (less the separator line) and moves aside for the delete button.
    const ViewPtr& contentView();
    // The style's labels and picture, made on first use inside the content view: the title (system 18); the
    // detail line (subtitle: under the title, system 12, gray; value styles: on the right; none for the
    // default style); the picture on the left.
    std::shared_ptr<Label> textLabel();
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    const ViewPtr& backgroundView() const { return backgroundView_; }
    virtual void setBackgroundView(ViewPtr view);
    const ViewPtr& selectedBackgroundView() const { return selectedBackgroundView_; }
    virtual void setSelectedBackgroundView(ViewPtr view);

    long selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(long style);
    // Stored; no accessory is drawn.
    long accessoryType() const { return accessoryType_; }
    void setAccessoryType(long type) { accessoryType_ = type; }
    const ViewPtr& accessoryView() const { return accessoryView_; }
    void setAccessoryView(ViewPtr view) { accessoryView_ = std::move(view); }
    long editingStyle() const { return editingStyle_; }

    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { setSelected(selected, false); }
    // The defaults switch the labels' highlighted look and the selection background, except with selection
    // style none.
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
    virtual void setHighlighted(bool highlighted, bool animated);
    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditing(editing, false); }
    virtual void setEditing(bool editing, bool animated);
    // Whether the row's delete button shows (a swipe opened it).
    bool showingDeleteConfirmation() const { return showingDeleteConfirmation_; }

    // Before the table hands the cell out again: the default clears the selection and highlight and ends
    // editing.
    virtual void prepareForReuse();
    void layoutSubviews() override;

    void didMoveToSuperview() override;
    void dumpAttributes(ViewDumpAttributes& attributes) const override;

    // --- The table's side
    // Attaches the content and background views; a constructor cannot add subviews to itself.
    void ensureSubviews();
    void setSeparator(long style, const Color& color, const EdgeInsets& inset);
    void setDeleteConfirmationView(ViewPtr button);
    // The row's swipe-to-delete recogniser, made by the table the first time the cell shows a deletable row.
    const GestureRecognizerPtr& deleteSwipeRecognizer() const { return deleteSwipeRecognizer_; }
    void setDeleteSwipeRecognizer(GestureRecognizerPtr recognizer) {
        deleteSwipeRecognizer_ = std::move(recognizer);
    }
    // The content view's shift while the delete button shows.
    static constexpr double kDeleteButtonWidth = 82;

private:
    void updateSelectionLook();
    void layoutStyleViews(double width, double height);

    long style_;
    std::string reuseIdentifier_;
    ViewPtr contentView_;
    ViewPtr backgroundView_;
    ViewPtr selectedBackgroundView_;
    ViewPtr defaultSelectedBackground_;
    ViewPtr accessoryView_;
    ViewPtr deleteConfirmationView_;
    GestureRecognizerPtr deleteSwipeRecognizer_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    LayerPtr separatorLayer_;
    long separatorStyle_ = UITableViewCellSeparatorStyleNone;
    EdgeInsets separatorInset_;
    long selectionStyle_ = UITableViewCellSelectionStyleDefault;
    long accessoryType_ = UITableViewCellAccessoryNone;
    long editingStyle_ = UITableViewCellEditingStyleDelete;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    bool showingDeleteConfirmation_ = false;
};

using TableViewCellPtr = std::shared_ptr<TableViewCell>;

}  // namespace ui
