#pragma once
// HXSlideTab: a strip of channel names as text tabs for the top of a screen. The row is centred when the
// names fit and scrolls sideways (insets 10 left, 20 right) when they do not; a line under the selected tab
// slides to a newly selected one and can follow a paging view below. An optional badge button sits at the
// right end. From system 7 the strip keeps a 20-point band at its top for the status bar. Tabs are found by
// their tags, 1000 + index. The strip lays itself out only when built. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "Render/Color.h"
#include "Render/Image.h"
#include "UIKit/Button.h"
#include "UIKit/Control.h"
#include "UIKit/ImageView.h"
#include "UIKit/ScrollView.h"
#include "UIKit/View.h"

class HXBadgeButton;
class HXSlideTab;

class HXSlideTabDelegate {
public:
    virtual ~HXSlideTabDelegate() = default;
    // Asked at every build.
    virtual std::vector<std::string> tabTitles(HXSlideTab& slideTab) = 0;
    // The user picked the tab with this index (after its 0.25 s animation).
    virtual void slideTabViewDidSelectTab(HXSlideTab& /*slideTab*/, int /*index*/) {}
};

class HXSlideTab : public ui::View, public ui::ScrollViewDelegate {
public:
    explicit HXSlideTab(const ui::Rect& frame);
    std::string className() const override { return "HXSlideTab"; }

    // 64 from system 7 (a 44-point row under the 20-point band), else 44.
    static int slideTabHeight();

    // Once, before buildUI.
    void addBadgeButtonWithTarget(std::weak_ptr<const void> target, const std::string& selector,
                                  ui::Control::Action action);
    void showBadge();
    void hideBadge();

    void buildUI();
    void selectButton(ui::Control& button);
    void selectButton(const std::shared_ptr<ui::Button>& button, bool sendAction);
    // Selects without telling the delegate; nothing for an index without a tab.
    void scrollToTab(int index);
    void adjustIndicatorAtIndex(int index, double scrollRatio);
    void adjustScrollViewContentX(const std::shared_ptr<ui::Button>& button, bool animated);
    std::shared_ptr<ui::Button> findButtonWithTag(int index) const;
    std::shared_ptr<ui::Button> findNextButtonForButton(const std::shared_ptr<ui::Button>& button) const;
    std::shared_ptr<ui::Button> findPreviousButtonForButton(const std::shared_ptr<ui::Button>& button) const;
    ui::Rect scrollViewFrameNormal() const;
    // Laid out only in buildUI.
    void layoutSubviews() override {}

    std::shared_ptr<HXSlideTabDelegate> slideTabDelegate() const { return slideTabDelegate_.lock(); }
    void setSlideTabDelegate(std::weak_ptr<HXSlideTabDelegate> delegate) {
        slideTabDelegate_ = std::move(delegate);
    }
    const std::shared_ptr<ui::ImageView>& shadowImageView() const { return shadowImageView_; }
    const ui::ImagePtr& shadowImage() const { return shadowImage_; }
    void setShadowImage(ui::ImagePtr image) { shadowImage_ = std::move(image); }
    void setTabItemNormalColor(std::optional<ui::Color> color) { tabItemNormalColor_ = std::move(color); }
    void setTabItemSelectedColor(std::optional<ui::Color> color) { tabItemSelectedColor_ = std::move(color); }
    void setTabItemNormalBackgroundImage(ui::ImagePtr image) {
        tabItemNormalBackgroundImage_ = std::move(image);
    }
    void setTabItemSelectedBackgroundImage(ui::ImagePtr image) {
        tabItemSelectedBackgroundImage_ = std::move(image);
    }
    const ui::ViewPtr& backgoundView() const { return backgoundView_; }
    int itemSpace() const { return itemSpace_; }
    void setItemSpace(int space) { itemSpace_ = space; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    bool canScroll() const { return canScroll_; }
    int selectedIndex() const { return userSelectedButtonTag_ - kFirstTag; }

    static constexpr int kFirstTag = 1000;
    static constexpr double kSelectSeconds = 0.25;

private:
    void initValues();
    void createButtons();
    double top() const;

    std::shared_ptr<ui::ScrollView> scrollView_;
    bool isBuildUI_ = false;
    int userSelectedButtonTag_ = kFirstTag;
    std::shared_ptr<ui::ImageView> shadowImageView_;
    ui::ImagePtr shadowImage_;
    std::optional<ui::Color> tabItemNormalColor_;
    std::optional<ui::Color> tabItemSelectedColor_;
    ui::ImagePtr tabItemNormalBackgroundImage_;
    ui::ImagePtr tabItemSelectedBackgroundImage_;
    std::vector<std::string> buttonTitleArray_;
    std::weak_ptr<HXSlideTabDelegate> slideTabDelegate_;
    bool canScroll_ = false;
    std::shared_ptr<HXBadgeButton> rightButton_;
    ui::ViewPtr backgoundView_;
    int itemSpace_ = 15;
};
