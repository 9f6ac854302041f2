#pragma once
// HXView: a screen's root view. It tells its delegate (the screen) about every subview added or brought to
// the front, so the screen can keep its navigation bar, toolbar and mask view above whatever else is added.
// Main thread.

#include <functional>
#include <memory>

#include "UIKit/View.h"

// Both optional.
class HXViewDelegate {
public:
    virtual ~HXViewDelegate() = default;
    virtual void viewDidAddSubview(const ui::ViewPtr& /*subview*/) {}
    virtual void viewDidBringSubviewToFront(const ui::ViewPtr& /*subview*/) {}
};

class HXView : public ui::View {
public:
    using ui::View::View;
    std::string className() const override { return "HXView"; }

    std::shared_ptr<HXViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HXViewDelegate> delegate) { delegate_ = std::move(delegate); }
    bool suppressDelegate() const { return suppressDelegate_; }
    void setSuppressDelegate(bool suppress) { suppressDelegate_ = suppress; }

    // Runs the action with reporting off, then restores what was set before, so suppressions nest.
    void suppressDelegateForAction(const std::function<void()>& action);

    void didAddSubview(const ui::ViewPtr& subview) override;
    void bringSubviewToFront(const ui::ViewPtr& view) override;

private:
    std::weak_ptr<HXViewDelegate> delegate_;
    bool suppressDelegate_ = false;
};

using HXViewPtr = std::shared_ptr<HXView>;
