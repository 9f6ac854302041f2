#pragma once
// One button of the share board: the entry's icon in a 40-point square over its name in small grey text.
// Its identifier is the decimal text of the service type, or of the extra button's type. Main thread.

#include <memory>
#include <string>

#include "UIKit/Button.h"

class HXShareBoardItem;

class HXShareBoardItemDelegate {
public:
    virtual ~HXShareBoardItemDelegate() = default;
    virtual void shareBoardItemDidSelected(const std::shared_ptr<HXShareBoardItem>& item) = 0;
};

class HXShareBoardItem : public ui::Button {
public:
    static std::shared_ptr<HXShareBoardItem> initWithFrame(const ui::Rect& frame);
    explicit HXShareBoardItem(const ui::Rect& frame);
    std::string className() const override { return "HXShareBoardItem"; }

    ui::Rect imageRectForContentRect(const ui::Rect& contentRect) const override;
    ui::Rect titleRectForContentRect(const ui::Rect& contentRect) const override;

    // Tells the delegate, when there is one, that this button was chosen.
    void shareBoardItemDidSelectAction();

    const std::string& shareBoardItemIdentifier() const { return shareBoardItemIdentifier_; }
    void setShareBoardItemIdentifier(std::string identifier) {
        shareBoardItemIdentifier_ = std::move(identifier);
    }
    std::shared_ptr<HXShareBoardItemDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HXShareBoardItemDelegate> delegate) { delegate_ = std::move(delegate); }

private:
    std::string shareBoardItemIdentifier_;
    std::weak_ptr<HXShareBoardItemDelegate> delegate_;
};

using HXShareBoardItemPtr = std::shared_ptr<HXShareBoardItem>;
