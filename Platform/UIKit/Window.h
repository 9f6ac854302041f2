#pragma once
// ui::Window: the root of a view tree. Hidden until makeKeyAndVisible or setHidden(NO); visible windows are
// held by the application and stack by level, then by the order they appeared.

#include <memory>

#include "UIKit/View.h"
#include "UIKit/ViewController.h"

namespace ui {

inline constexpr double UIWindowLevelNormal = 0;
inline constexpr double UIWindowLevelStatusBar = 1000;
inline constexpr double UIWindowLevelAlert = 2000;

inline constexpr const char* UIWindowDidBecomeVisibleNotification = "UIWindowDidBecomeVisibleNotification";
inline constexpr const char* UIWindowDidBecomeHiddenNotification = "UIWindowDidBecomeHiddenNotification";
inline constexpr const char* UIWindowDidBecomeKeyNotification = "UIWindowDidBecomeKeyNotification";
inline constexpr const char* UIWindowDidResignKeyNotification = "UIWindowDidResignKeyNotification";

class Window : public View {
public:
    Window();
    explicit Window(const Rect& frame);
    static std::shared_ptr<Window> create(const Rect& frame) { return std::make_shared<Window>(frame); }
    ~Window() override;
    std::string className() const override { return "UIWindow"; }

    WindowPtr window() const override;

    double windowLevel() const { return windowLevel_; }
    void setWindowLevel(double level);

    void makeKeyAndVisible();
    void makeKeyWindow();
    void resignKeyWindow();
    bool isKeyWindow() const;
    virtual void becomeKeyWindow() {}

    // Showing and hiding: a shown window is held by the application until hidden again.
    void setHidden(bool hidden) override;
    // Whether it is among the application's visible windows.
    bool isVisible() const { return visible_; }
    // The order it last appeared in, for stacking windows of one level.
    unsigned long appearanceOrder() const { return appearanceOrder_; }

    // The root's view fills the window; the root hears will-appear when its view enters a visible window and
    // did-appear on the next pass; a replaced root hears will- and did-disappear.
    ViewControllerPtr rootViewController() const { return rootViewController_; }
    void setRootViewController(const ViewControllerPtr& controller);

    // The window's own coordinates to the screen's and back (its frame origin).
    Point convertPointToWindow(const Point& point, const Window* window) const;
    Point convertPointFromWindow(const Point& point, const Window* window) const;

    ResponderPtr nextResponder() const override;

private:
    void showRoot(bool animated);
    void becameVisible();
    void becameHidden();

    double windowLevel_ = UIWindowLevelNormal;
    ViewControllerPtr rootViewController_;
    bool visible_ = false;
    unsigned long appearanceOrder_ = 0;
};

}  // namespace ui
