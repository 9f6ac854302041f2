#pragma once
// FavoriteViewController: "收藏", the framework's second favourites screen, hosting FavoriteNewsView. Its
// right button reads "编辑" or, while the list is in edit mode or shows a delete label, "完成"; it is hidden
// until a read with at least one favourite arrives and whenever the list becomes empty. The list is read
// again at every appearance. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "Foundation/NotificationCenter.h"
#include "Shell/HXViewController.h"
#include "Unreached/FavoriteNewsView.h"

class HXAlphaButton;

class FavoriteViewController : public HXViewController, public FavoriteNewsViewDelegate {
public:
    // init: hides the bottom bar when pushed and listens for the window's root changing.
    static std::shared_ptr<FavoriteViewController> create();
    ~FavoriteViewController() override;
    std::string className() const override { return "FavoriteViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(long orientation) override { return orientation == 1; }

    void rightButtonPress();
    void changerightButtonState() override;
    void startEdit();
    void endEdit();
    void hiddenRightButton(bool hidden);
    void getFavoriteData();
    void getFavoriteData_Notification(const ns::Notification& notification);
    void backToParentViewController();
    void handleRootViewControllerChanged(const ns::Notification& notification);

    void didSelectWithFavoriteNewsView(FavoriteNewsView& view, const AbstractPtr& abstract) override;
    void deleteFavoriteNewsSingletonView() override;
    void setPanIsValid(bool valid) override;

    const std::shared_ptr<FavoriteNewsView>& favoriteNewsView() const { return favoriteNewsView_; }
    bool rightBarButtonState() const { return rightBarButtonState_; }

    static constexpr const char* kEditTitle = "编辑";
    static constexpr const char* kDoneTitle = "完成";

private:
    void observeRootChanges();
    void initSubViews();
    void initNotification();
    void initNavigationBar();

    std::shared_ptr<FavoriteNewsView> favoriteNewsView_;
    std::shared_ptr<HXAlphaButton> rightButton_;
    bool rightBarButtonState_ = false;
    // Ended when the object goes.
    std::vector<ns::NotificationObservation> observations_;
};
