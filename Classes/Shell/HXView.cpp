/*
 * Passes subview additions and front moves on to a weakly held delegate unless reporting is
 * suppressed; suppression saves and restores the flag, so nested suppressions unwind correctly.
 */
#include "Shell/HXView.h"

void HXView::suppressDelegateForAction(const std::function<void()>& action) {
    bool before = suppressDelegate_;
    suppressDelegate_ = true;
    if (action) action();
    suppressDelegate_ = before;
}

void HXView::didAddSubview(const ui::ViewPtr& subview) {
    ui::View::didAddSubview(subview);
    // The base view work happens even while suppressed; only the report is skipped.
    if (suppressDelegate_) return;
    if (auto delegate = delegate_.lock()) delegate->viewDidAddSubview(subview);
}

void HXView::bringSubviewToFront(const ui::ViewPtr& view) {
    ui::View::bringSubviewToFront(view);
    if (suppressDelegate_) return;
    if (auto delegate = delegate_.lock()) delegate->viewDidBringSubviewToFront(view);
}
