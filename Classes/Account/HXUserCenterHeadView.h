#pragma once
// HXUserCenterHeadView: the head of the "me" tab: a background picture, the user's round photo in a ring, his
// name and a one-line description. It knows nothing of accounts; the tab fills it and hears of taps on the
// photo or the name through HXUserCenterHeadViewDelegate. HXUserCenterGravityView is its background, which
// fades in every new picture. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Render/Image.h"
#include "UIKit/Button.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"
#include "UIKit/View.h"
#include "Widgets/HXAlphaButton.h"

class HXUserCenterHeadView;

class HXUserCenterHeadViewDelegate {
public:
    virtual ~HXUserCenterHeadViewDelegate() = default;
    virtual void headViewUserPhotoClick(HXUserCenterHeadView& /*headView*/) {}
    virtual void headViewWeatherClick(HXUserCenterHeadView& /*headView*/) {}
};

class HXUserCenterGravityView : public ui::View {
public:
    // The image view fills the bounds and starts with "usercenter_bg.png".
    explicit HXUserCenterGravityView(const ui::Rect& frame);
    std::string className() const override { return "HXUserCenterGravityView"; }
    // Shows the picture at once and fades it in over 0.4 s.
    void setBackgroundImage(const ui::ImagePtr& image);
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

    static constexpr double kFadeDuration = 0.4;

private:
    std::shared_ptr<ui::ImageView> imageView_;
};

class HXUserCenterHeadView : public ui::View, public HXAlphaButtonDelegate {
public:
    // Builds the background, the photo ring and button, the name button and the description label.
    explicit HXUserCenterHeadView(const ui::Rect& frame);
    ~HXUserCenterHeadView() override;
    std::string className() const override { return "HXUserCenterHeadView"; }

    std::shared_ptr<HXUserCenterHeadViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HXUserCenterHeadViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The name button becomes exactly as wide as the name and centred, so only the name is a tap target.
    void setUserName(const std::optional<std::string>& name);
    void setUserImage(const ui::ImagePtr& image);
    void setUserDesc(const std::optional<std::string>& text);
    // None is ignored.
    void gravityBackgroundViewImage(const ui::ImagePtr& image);

    void userPhotoButtonVieClicked();
    void weatherClicked();
    // The name button's delegate: while the name is touched the photo dims with it. The photo is a plain
    // button that does not dim, so a touch on it leaves the name as it is.
    void highlightAlphaButton(HXAlphaButton& button) override;
    void normalAlphaButton(HXAlphaButton& button) override;
    static void highlight(ui::Button& button);
    static void normal(ui::Button& button);

    void didMoveToSuperview() override { wireButtons(); }

    const std::shared_ptr<HXUserCenterGravityView>& gravityView() const { return gravityView_; }
    const std::shared_ptr<ui::Button>& userPhotoButton() const { return userPhotoButton_; }
    const std::shared_ptr<HXAlphaButton>& userNameButton() const { return userNameButton_; }
    const std::shared_ptr<ui::Label>& userDescLabel() const { return userDescLabel_; }

    // The visible part of the 238-point background; the tab makes the head this high.
    static constexpr double kBackgroundHeight = 238;

private:
    void wireButtons();

    std::shared_ptr<HXUserCenterGravityView> gravityView_;
    std::shared_ptr<HXAlphaButton> userNameButton_;
    std::shared_ptr<ui::Button> userPhotoButton_;
    std::shared_ptr<ui::Label> userDescLabel_;
    std::weak_ptr<HXUserCenterHeadViewDelegate> delegate_;
    double width_ = 0;
    bool wired_ = false;
};
