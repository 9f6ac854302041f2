/*
 * Showing a window hands it to the application: setHidden calls becameVisible or becameHidden,
 * which add it to or remove it from the application's visible windows, record its appearance order
 * and post a notification. Key-window state lives only in the application, so isKeyWindow compares
 * against the application's key window. The root view controller's view is added with will-appear
 * sent at once and did-appear queued on the main queue. The point conversions move between bounds
 * and screen coordinates through the frame and bounds origins.
 */
#include "UIKit/Window.h"

#include "Dispatch/Queue.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Thread.h"
#include "UIKit/Application.h"
#include "UIKit/Device.h"

namespace ui {

Window::Window() : Window(Rect()) {}

Window::Window(const Rect& frame) : View(frame) {
    layer()->setHidden(true);
}

Window::~Window() = default;

WindowPtr Window::window() const {
    return const_cast<Window*>(this)->sharedAs<Window>();
}

void Window::setWindowLevel(double level) {
    windowLevel_ = level;
}

void Window::setHidden(bool hidden) {
    NS_ASSERT_MAIN_THREAD();
    auto self = sharedAs<Window>();
    View::setHidden(hidden);
    if (!self) return;  // still being constructed: it is shown once someone owns it
    // Only a change of state acts, so a second setHidden(false) neither registers the window again
    // nor posts again.
    if (!hidden && !visible_)
        becameVisible();
    else if (hidden && visible_)
        becameHidden();
}

void Window::becameVisible() {
    auto self = sharedAs<Window>();
    visible_ = true;
    Application& application = Application::sharedApplication();
    // Each appearance takes the application's next counter value, so a window shown again stacks
    // above windows of its level that appeared earlier.
    appearanceOrder_ = application.nextAppearanceOrder_++;
    application.addVisibleWindow(self);
    ns::NotificationCenter::defaultCenter().post(UIWindowDidBecomeVisibleNotification, self);
    showRoot(false);
}

void Window::becameHidden() {
    auto self = sharedAs<Window>();
    visible_ = false;
    Application& application = Application::sharedApplication();
    // Resigning first keeps the application from holding a hidden window as key.
    if (isKeyWindow()) resignKeyWindow();
    application.removeVisibleWindow(this);
    ns::NotificationCenter::defaultCenter().post(UIWindowDidBecomeHiddenNotification, self);
}

void Window::showRoot(bool animated) {
    auto root = rootViewController_;
    // A hidden window sends nothing; becameVisible calls this again once it is shown.
    if (!root || !visible_) return;
    sendAppearanceCall(root, AppearanceCall::WillAppear, animated);
    std::weak_ptr<ViewController> weak = root;
    std::weak_ptr<Window> window = sharedAs<Window>();
    // Weak captures keep the queued task from holding the controller or window alive.
    dispatch::Queue::main()->async([weak, window, animated] {
        auto controller = weak.lock();
        auto shown = window.lock();
        // Only if it is still this window's root by then.
        if (controller && shown && shown->rootViewController_ == controller)
            sendAppearanceCall(controller, AppearanceCall::DidAppear, animated);
    });
}

void Window::setRootViewController(const ViewControllerPtr& controller) {
    NS_ASSERT_MAIN_THREAD();
    if (controller == rootViewController_) return;
    auto self = sharedAs<Window>();
    auto old = rootViewController_;
    if (old) {
        // Decided before the view is removed, since removal changes what its window() answers.
        bool wasShown = visible_ && old->isViewLoaded() && old->view_->window() == self;
        if (wasShown) sendAppearanceCall(old, AppearanceCall::WillDisappear, false);
        if (old->isViewLoaded() && old->view_->superview() == self) old->view_->removeFromSuperview();
        // Cleared before did-disappear so the old controller is no longer root when it hears it.
        rootViewController_ = nullptr;
        if (wasShown) sendAppearanceCall(old, AppearanceCall::DidDisappear, false);
    }
    rootViewController_ = controller;
    if (!controller) return;
    auto view = controller->view();
    Rect frame = bounds();
    // Before "7.0" the root view starts under a visible status bar.
    if (!systemVersionAtLeast("7.0")) {
        double bar = Application::sharedApplication().statusBarFrame().size.height;
        frame.origin.y += bar;
        frame.size.height -= bar;
    }
    view->setFrame(frame);
    addSubview(view);
    showRoot(false);
}

void Window::makeKeyAndVisible() {
    setHidden(false);
    makeKeyWindow();
}

void Window::makeKeyWindow() {
    NS_ASSERT_MAIN_THREAD();
    auto self = sharedAs<Window>();
    Application::sharedApplication().setKeyWindow(self);
}

void Window::resignKeyWindow() {
    if (!isKeyWindow()) return;
    Application::sharedApplication().setKeyWindow(nullptr);
}

bool Window::isKeyWindow() const {
    return Application::sharedApplication().keyWindow().get() == this;
}

Point Window::convertPointToWindow(const Point& point, const Window* window) const {
    Rect f = frame(), b = bounds();
    // With frame origin (0,100) and bounds origin (0,0), the point (10,10) becomes (10,110) on the
    // screen.
    Point screen{point.x - b.origin.x + f.origin.x, point.y - b.origin.y + f.origin.y};
    if (!window) return screen;
    return window->convertPointFromWindow(screen, nullptr);
}

Point Window::convertPointFromWindow(const Point& point, const Window* window) const {
    // A point in another window's coordinates is first taken to the screen through that window.
    Point screen = window ? window->convertPointToWindow(point, nullptr) : point;
    Rect f = frame(), b = bounds();
    return Point{screen.x - f.origin.x + b.origin.x, screen.y - f.origin.y + b.origin.y};
}

ResponderPtr Window::nextResponder() const {
    // The responder chain ends at the application.
    return Application::shared();
}

}  // namespace ui
