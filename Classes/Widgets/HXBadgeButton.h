#pragma once
// HXBadgeButton: a button with an optional badge picture at its top right, 7 points in from the right edge
// and 12 points down. The badge is placed when its picture is set; later size changes do not move it. Main
// thread.

#include <memory>

#include "Render/Image.h"
#include "UIKit/Button.h"
#include "UIKit/ImageView.h"

class HXBadgeButton : public ui::Button {
public:
    explicit HXBadgeButton(const ui::Rect& frame = {});
    std::string className() const override { return "HXBadgeButton"; }

    // Only a different picture changes anything; none removes the badge.
    void setBadgeImage(const ui::ImagePtr& badgeImage);
    const ui::ImagePtr& badgeImage() const { return badgeImage_; }
    const std::shared_ptr<ui::ImageView>& badgeImageView() const { return badgeImageView_; }

    static constexpr double kBadgeRightInset = 7;
    static constexpr double kBadgeTop = 12;

private:
    void placeBadge();

    std::shared_ptr<ui::ImageView> badgeImageView_;
    ui::ImagePtr badgeImage_;
};
