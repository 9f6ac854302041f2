#pragma once
// HXIntroduceView: the first-run introduction. A row of full-screen pictures, paged sideways, in a window of
// its own above the status bar, with a start button on the last picture. Leaving the last picture (the start
// button, or a swipe on past it) runs the caller's completion once and then slides the window out to the left
// in 0.4 s and throws it away. One introduction shows at a time. Main thread.
//
// The pictures are named, in page order, by the bundle's Introduce_Images.plist. Without any (a missing,
// unreadable or empty list) there is nothing to show and nothing the user could leave, so the completion runs
// at once and no window appears.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UIKit/Button.h"
#include "UIKit/ScrollView.h"
#include "UIKit/View.h"

inline constexpr const char* kIntroduceImagesFileName = "Introduce_Images.plist";

class HXIntroduceView : public ui::View, public ui::ScrollViewDelegate {
public:
    using Complete = std::function<void()>;

    // init: reads the picture names.
    HXIntroduceView();
    std::string className() const override { return "HXIntroduceView"; }

    // Shows the introduction (initViewWithComplete with no account binding).
    static void showWithComplete(Complete complete);
    static void showWithCompleteInMoreTab(Complete complete);
    // Builds and shows the introduction unless one is showing or hiding, in which case the completion never
    // runs.
    static void initViewWithComplete(Complete complete, bool bandingWeibo);

    // Builds the pages; the account-binding box it would also set up is never made.
    void updateBandWeibo(bool bandingWeibo);
    void initIntroduceMainScrollView();
    // The start button's action.
    void startMainView();
    // Runs the completion, then slides the window away; only the first call of an introduction does anything.
    void hide();
    // Past the last page by the half point the row allows: the hiding is queued after the scroll call-back.
    void mainScrollViewDidChangeContentOffset(const ui::Point& offset);
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    const Complete& complete() const { return complete_; }
    void setComplete(Complete complete) { complete_ = std::move(complete); }
    const std::vector<std::string>& introduceImageNames() const { return introduceImageNames_; }

    static constexpr double kStartButtonWidth = 80;
    static constexpr double kStartButtonHeight = 46;
    static constexpr double kHideDuration = 0.4;

private:
    std::vector<std::string> introduceImageNames_;
    std::shared_ptr<ui::ScrollView> introduceMainScrollView_;
    std::shared_ptr<ui::Button> startButton_;
    Complete complete_;
};
