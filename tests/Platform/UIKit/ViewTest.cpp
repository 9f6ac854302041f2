/*
 * Tests View's tree and geometry: subview order kept in step with layer order, the order of move
 * hooks, subviews built in a constructor, search by tag, how frame, centre, bounds and transform
 * relate, autoresizing, the layout pass, point conversion, hit testing, frame observation, first
 * responders and the responder chain. Most tests build views on their own; those that need a
 * run-loop pass call runUntilIdle or advance. HookView writes each hook it hears into a shared
 * log, so the order of calls can be compared against an expected list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Foundation/ManualClock.h"
#include "UIKit/Application.h"
#include "UIKit/View.h"
#include "UIKit/Window.h"

namespace ui {
namespace {

// An empty fixture; it only groups the tests under one name.
class ViewTest : public ::testing::Test {};

// Writes every hook it hears into a shared log.
class HookView : public View {
public:
    // Each hook view starts with a fixed 10 x 10 frame; the log is borrowed.
    HookView(std::string name, std::vector<std::string>* log)
        : View(Rect(0, 0, 10, 10)), name_(std::move(name)), log_(log) {}
    // A null superview means removal, logged as "none".
    void willMoveToSuperview(View* s) override {
        log_->push_back(name_ + ".willMoveToSuperview:" + (s ? "view" : "none"));
    }
    void didMoveToSuperview() override { log_->push_back(name_ + ".didMoveToSuperview"); }
    void willMoveToWindow(Window* w) override {
        log_->push_back(name_ + ".willMoveToWindow:" + (w ? "window" : "none"));
    }
    void didMoveToWindow() override { log_->push_back(name_ + ".didMoveToWindow"); }
    void didAddSubview(const ViewPtr&) override { log_->push_back(name_ + ".didAddSubview"); }
    void willRemoveSubview(const ViewPtr&) override { log_->push_back(name_ + ".willRemoveSubview"); }
    void layoutSubviews() override { log_->push_back(name_ + ".layoutSubviews"); }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

// Turns the list into raw pointers so one EXPECT_EQ can check identity and order together.
std::vector<View*> raw(const std::vector<ViewPtr>& views) {
    std::vector<View*> out;
    for (const auto& v : views) out.push_back(v.get());
    return out;
}

TEST_F(ViewTest, SubviewOrderingKeepsLayersInStep) {
    auto parent = View::create(Rect(0, 0, 100, 100));
    auto a = View::create(), b = View::create(), c = View::create(), d = View::create();
    parent->addSubview(a);
    parent->addSubview(b);
    // [a, b] becomes [c, a, b]; inserting d above c then gives [c, d, a, b].
    parent->insertSubview(c, 0);
    parent->insertSubviewAbove(d, c);
    EXPECT_EQ(raw(parent->subviews()), (std::vector<View*>{c.get(), d.get(), a.get(), b.get()}));

    // Front c: [d, a, b, c]; back b: [b, d, a, c]; swapping 1 and 2: [b, a, d, c].
    parent->bringSubviewToFront(c);
    parent->sendSubviewToBack(b);
    parent->exchangeSubviewAtIndex(1, 2);
    EXPECT_EQ(raw(parent->subviews()), (std::vector<View*>{b.get(), a.get(), d.get(), c.get()}));
    // Moving c just below b puts it first: [c, b, a, d].
    parent->insertSubviewBelow(c, b);
    EXPECT_EQ(raw(parent->subviews()), (std::vector<View*>{c.get(), b.get(), a.get(), d.get()}));

    // A free-standing sublayer added in between stays where it was put; subview layers follow subview order.
    auto extra = Layer::layer();
    // The layers are c, b, a, d, then extra at index 4, then the new subview's layer after it, 6
    // in all.
    parent->layer()->addSublayer(extra);
    parent->addSubview(View::create());
    std::vector<Layer*> layers;
    for (const auto& l : parent->layer()->sublayers()) layers.push_back(l.get());
    ASSERT_EQ(layers.size(), 6u);
    EXPECT_EQ(layers[0], c->layer().get());
    EXPECT_EQ(layers[3], d->layer().get());
    EXPECT_EQ(layers[4], extra.get());

    // Adding to another parent moves it; a view never becomes its own ancestor's child.
    auto other = View::create();
    // Moving a to another parent drops the first parent from 5 subviews to 4.
    other->addSubview(a);
    EXPECT_EQ(a->superview(), other);
    EXPECT_EQ(parent->subviews().size(), 4u);
    // other is a's parent, so the add is refused and other keeps no superview.
    a->addSubview(other);
    EXPECT_EQ(other->superview(), nullptr);
}

TEST_F(ViewTest, HooksRunInThePhoneOrder) {
    std::vector<std::string> log;
    auto window = Window::create(Rect(0, 0, 320, 568));
    auto parent = std::make_shared<HookView>("parent", &log);
    auto child = std::make_shared<HookView>("child", &log);
    // Outside a window only the superview hooks and the parent's didAddSubview run; there are no
    // window hooks.
    parent->addSubview(child);
    EXPECT_EQ(log, (std::vector<std::string>{"child.willMoveToSuperview:view", "child.didMoveToSuperview",
                                             "parent.didAddSubview"}));
    log.clear();
    // In a window: willMoveToSuperview first, then the window hooks for the whole subtree, parent
    // before child and all wills before dids, and didMoveToSuperview last.
    window->addSubview(parent);
    EXPECT_EQ(log,
              (std::vector<std::string>{"parent.willMoveToSuperview:view", "parent.willMoveToWindow:window",
                                        "child.willMoveToWindow:window", "parent.didMoveToWindow",
                                        "child.didMoveToWindow", "parent.didMoveToSuperview"}));
    EXPECT_EQ(child->window(), window);
    log.clear();
    // Removal mirrors the add, with "none" passed to the will hooks.
    parent->removeFromSuperview();
    EXPECT_EQ(log,
              (std::vector<std::string>{"parent.willMoveToSuperview:none", "parent.willMoveToWindow:none",
                                        "child.willMoveToWindow:none", "parent.didMoveToWindow",
                                        "child.didMoveToWindow", "parent.didMoveToSuperview"}));
    EXPECT_EQ(child->window(), nullptr);
}

// Builds its subviews and sublayers in its constructor, as most custom views do.
class CompositeView : public View {
public:
    explicit CompositeView(const Rect& frame) : View(frame) {
        addSubview(title);
        title->addSubview(View::create(Rect(0, 0, 5, 5)));
        layer()->addSublayer(Layer::layer());
        // Two subviews, title and the inserted one, plus the free-standing layer, give 3
        // sublayers.
        insertSubview(View::create(), 0);
    }
    // Member initialisers run before the constructor body, so title exists when addSubview is
    // called.
    ViewPtr title = View::create(Rect(0, 0, 10, 10));
};

TEST_F(ViewTest, SubviewsBuiltInTheConstructorAreWiredUp) {
    auto composite = std::make_shared<CompositeView>(Rect(0, 0, 50, 50));
    EXPECT_EQ(composite->subviews().size(), 2u);
    EXPECT_EQ(composite->title->superview(), composite);
    EXPECT_EQ(composite->layer()->sublayers().size(), 3u);
    EXPECT_EQ(composite->title->layer()->superlayer(), composite->layer());
    auto window = Window::create(Rect(0, 0, 320, 568));
    window->addSubview(composite);
    // The title's own subview gets the window through the tree.
    EXPECT_EQ(composite->title->subviews()[0]->window(), window);
    composite->title->removeFromSuperview();
    EXPECT_EQ(composite->title->superview(), nullptr);
    EXPECT_EQ(composite->title->window(), nullptr);

    // A view outliving its parent is left without one.
    auto orphan = View::create();
    {
        auto parent = View::create();
        parent->addSubview(orphan);
    }
    EXPECT_EQ(orphan->superview(), nullptr);
    EXPECT_EQ(orphan->layer()->superlayer(), nullptr);
}

TEST_F(ViewTest, ViewWithTagSearchesReceiverThenDepthFirst) {
    auto root = View::create();
    auto first = View::create(), deep = View::create(), second = View::create();
    root->addSubview(first);
    first->addSubview(deep);
    root->addSubview(second);
    deep->setTag(7);
    second->setTag(7);
    // The receiver is checked first, then subviews depth-first in order, so deep, under first, is
    // found before second.
    EXPECT_EQ(root->viewWithTag(7), deep);
    root->setTag(7);
    EXPECT_EQ(root->viewWithTag(7), root);
    EXPECT_EQ(root->viewWithTag(99), nullptr);
}

TEST_F(ViewTest, FrameFollowsTransformAboutTheCentre) {
    auto view = View::create(Rect(10, 20, 100, 50));
    // Centre = (10 + 100 / 2, 20 + 50 / 2).
    EXPECT_EQ(view->center(), (Point{60, 45}));
    EXPECT_EQ(view->bounds(), Rect(0, 0, 100, 50));
    view->setTransform(AffineTransformMakeScale(2, 2));
    // Doubling about the centre: 200 x 100 with origin (60 - 100, 45 - 50).
    EXPECT_EQ(view->frame(), Rect(-40, -5, 200, 100));
    EXPECT_EQ(view->center(), (Point{60, 45}));
    view->setTransform(AffineTransformMakeRotation(M_PI / 2));
    Rect f = view->frame();
    // A quarter turn swaps the sides to 50 x 100 around the same centre: origin (60 - 25, 45 -
    // 50).
    EXPECT_NEAR(f.origin.x, 35, 1e-9);
    EXPECT_NEAR(f.origin.y, -5, 1e-9);
    EXPECT_NEAR(f.size.width, 50, 1e-9);
    EXPECT_NEAR(f.size.height, 100, 1e-9);
    view->setTransform(AffineTransformIdentity);
    view->setBounds(Rect(0, 0, 20, 10));
    // Changing the bounds keeps the centre: origin (60 - 10, 45 - 5).
    EXPECT_EQ(view->frame(), Rect(50, 40, 20, 10));
}

TEST_F(ViewTest, AutoresizingSharesTheChangeInProportion) {
    struct Case {
        unsigned long mask;
        Rect child;
        Rect expected;
    };
    // The parent grows from 100 x 100 to 200 x 150.
    const Case cases[] = {
        {UIViewAutoresizingNone, Rect(10, 10, 20, 20), Rect(10, 10, 20, 20)},
        {UIViewAutoresizingFlexibleWidth, Rect(10, 10, 20, 20), Rect(10, 10, 120, 20)},
        {UIViewAutoresizingFlexibleLeftMargin, Rect(10, 10, 20, 20), Rect(110, 10, 20, 20)},
        // Left margin 10 and width 20 share +100 as 1 : 2.
        {UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleWidth, Rect(10, 0, 20, 100),
         Rect(10 + 100.0 / 3, 0, 20 + 200.0 / 3, 100)},
        // All three horizontal parts: 10 : 20 : 70 of +100.
        {UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleWidth |
             UIViewAutoresizingFlexibleRightMargin,
         Rect(10, 0, 20, 100), Rect(20, 0, 40, 100)},
        // Width and height 18: fills along both axes.
        {UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight, Rect(0, 0, 100, 100),
         Rect(0, 0, 200, 150)},
        // Top and bottom margins 40 keep it centred vertically.
        {UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin, Rect(0, 40, 10, 20),
         Rect(0, 65, 10, 20)},
        // Flexible parts of zero length share evenly.
        {UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin, Rect(0, 0, 100, 10),
         Rect(50, 0, 100, 10)},
    };
    for (const auto& c : cases) {
        auto parent = View::create(Rect(0, 0, 100, 100));
        auto child = View::create(c.child);
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        // +100 wide and +50 high, shared among the flexible parts in proportion to their current
        // lengths: margins 10 and 70 with width 20 get +10, +70 and +20, giving x 20 and width 40.
        parent->setFrame(Rect(0, 0, 200, 150));
        Rect f = child->frame();
        EXPECT_NEAR(f.origin.x, c.expected.origin.x, 1e-9) << "mask " << c.mask;
        EXPECT_NEAR(f.origin.y, c.expected.origin.y, 1e-9) << "mask " << c.mask;
        EXPECT_NEAR(f.size.width, c.expected.size.width, 1e-9) << "mask " << c.mask;
        EXPECT_NEAR(f.size.height, c.expected.size.height, 1e-9) << "mask " << c.mask;
    }

    auto parent = View::create(Rect(0, 0, 100, 100));
    auto child = View::create(Rect(0, 0, 100, 100));
    child->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    parent->addSubview(child);
    parent->setAutoresizesSubviews(false);
    parent->setFrame(Rect(0, 0, 300, 100));
    // With autoresizesSubviews off, the child keeps its width of 100.
    EXPECT_EQ(child->frame().size.width, 100);
}

TEST_F(ViewTest, LayoutPassRunsParentsFirstAndOnlyMarkedViews) {
    std::vector<std::string> log;
    auto window = Window::create(Rect(0, 0, 320, 568));
    window->makeKeyAndVisible();
    auto parent = std::make_shared<HookView>("parent", &log);
    auto child = std::make_shared<HookView>("child", &log);
    auto other = std::make_shared<HookView>("other", &log);
    parent->addSubview(child);
    window->addSubview(parent);
    window->addSubview(other);
    log.clear();
    // The first pass lays out the newly added views, parents before children and in subview order.
    ns::testing::runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"parent.layoutSubviews", "child.layoutSubviews",
                                             "other.layoutSubviews"}));

    log.clear();
    // Nothing is marked, so nothing is laid out.
    ns::testing::runUntilIdle();
    EXPECT_TRUE(log.empty());

    // A size change marks the view; a move does not.
    child->setNeedsLayout();
    parent->setFrame(Rect(0, 0, 50, 50));
    other->setCenter(Point{100, 100});
    EXPECT_TRUE(log.empty()) << "nothing before the pass";
    ns::testing::runUntilIdle();
    // The child was marked by hand and the parent by its size change; other only moved, so it is
    // left alone.
    EXPECT_EQ(log, (std::vector<std::string>{"parent.layoutSubviews", "child.layoutSubviews"}));

    // layoutIfNeeded lays out at once, outside the pass.
    log.clear();
    other->setNeedsLayout();
    other->layoutIfNeeded();
    // layoutIfNeeded runs the marked view's layout at once, with no pass.
    EXPECT_EQ(log, (std::vector<std::string>{"other.layoutSubviews"}));
}

TEST_F(ViewTest, ConvertPointHonoursTransformsAndBoundsOrigins) {
    auto window = Window::create(Rect(0, 0, 320, 568));
    auto a = View::create(Rect(100, 100, 100, 100));
    auto b = View::create(Rect(10, 10, 20, 20));
    window->addSubview(a);
    a->addSubview(b);
    // A null target means window coordinates: b's origin is at 100 + 10 on each axis.
    EXPECT_EQ(b->convertPointToView(Point{0, 0}, nullptr), (Point{110, 110}));
    EXPECT_EQ(b->convertPointToView(Point{5, 5}, a.get()), (Point{15, 15}));

    // Scrolling the parent's bounds moves what it shows.
    a->setBounds(Rect(0, 50, 100, 100));
    // A bounds origin of y 50 shifts a's contents up: 110 - 50 = 60.
    EXPECT_EQ(b->convertPointToView(Point{0, 0}, nullptr), (Point{110, 60}));
    a->setBounds(Rect(0, 0, 100, 100));

    // Doubling the parent about its centre (150, 150).
    a->setTransform(AffineTransformMakeScale(2, 2));
    // About (150, 150), b's origin at (110, 110) is 40 away; doubled that is 80, giving 70.
    Point p = b->convertPointToView(Point{0, 0}, nullptr);
    EXPECT_NEAR(p.x, 70, 1e-9);
    EXPECT_NEAR(p.y, 70, 1e-9);
    Point back = b->convertPointFromView(p, nullptr);
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);

    // A quarter turn of the parent: its top-left corner goes to the top-right of the frame.
    a->setTransform(AffineTransformMakeRotation(M_PI / 2));
    // Turned about (150, 150), a's local origin lands at window (200, 100); the rotated square
    // still spans x 100..200.
    Point corner = a->convertPointToView(Point{0, 0}, window.get());
    EXPECT_NEAR(corner.x, 200, 1e-9);
    EXPECT_NEAR(corner.y, 100, 1e-9);
    Rect r = a->convertRectToView(a->bounds(), nullptr);
    EXPECT_NEAR(r.origin.x, 100, 1e-9);
    EXPECT_NEAR(r.size.width, 100, 1e-9);

    // Between windows through the screen.
    auto other = Window::create(Rect(0, 300, 320, 268));
    auto c = View::create(Rect(10, 10, 10, 10));
    other->addSubview(c);
    a->setTransform(AffineTransformIdentity);
    // The other window starts at y 300, so c's origin is at screen (10, 310), and b's origin at
    // (110, 110) lies at (100, -200) in c.
    Point inC = b->convertPointToView(Point{0, 0}, c.get());
    EXPECT_NEAR(inC.x, 100, 1e-9);
    EXPECT_NEAR(inC.y, 110 - 310, 1e-9);
}

TEST_F(ViewTest, HitTestingSkipsWhatCannotTakeTouches) {
    auto window = Window::create(Rect(0, 0, 320, 568));
    window->makeKeyAndVisible();
    auto container = View::create(Rect(0, 0, 200, 200));
    auto back = View::create(Rect(0, 0, 100, 100));
    auto front = View::create(Rect(50, 50, 100, 100));
    auto outside = View::create(Rect(180, 180, 100, 100));  // sticks out of the container
    window->addSubview(container);
    container->addSubview(back);
    container->addSubview(front);
    container->addSubview(outside);

    // (75, 75) is inside both back and front; front was added later, so it is tested first and
    // wins.
    EXPECT_EQ(window->hitTest(Point{75, 75}, nullptr).get(), front.get()) << "front to back";
    EXPECT_EQ(window->hitTest(Point{25, 25}, nullptr).get(), back.get());
    EXPECT_EQ(window->hitTest(Point{190, 190}, nullptr).get(), outside.get());
    // 190 is inside the container, so outside is reached there; at 250 outside covers the point,
    // but it lies past the container's bounds, so only the window is hit.
    EXPECT_EQ(window->hitTest(Point{250, 250}, nullptr).get(), window.get()) << "outside the parent's bounds";

    struct Case {
        const char* what;
        std::function<void(View&)> apply;
    };
    const Case cases[] = {
        {"hidden", [](View& v) { v.setHidden(true); }},
        {"alpha below 0.01", [](View& v) { v.setAlpha(0.005); }},
        {"interaction off", [](View& v) { v.setUserInteractionEnabled(false); }},
    };
    for (const auto& c : cases) {
        // Each case is applied to front and then to container, with all three properties restored
        // after each.
        c.apply(*front);
        EXPECT_EQ(window->hitTest(Point{75, 75}, nullptr).get(), back.get()) << c.what;
        front->setHidden(false);
        front->setAlpha(1);
        front->setUserInteractionEnabled(true);
        // The whole subtree goes with it.
        c.apply(*container);
        EXPECT_EQ(window->hitTest(Point{75, 75}, nullptr).get(), window.get()) << c.what;
        container->setHidden(false);
        container->setAlpha(1);
        container->setUserInteractionEnabled(true);
    }
    // 0.01 is the cut-off: it still takes touches, while 0.005 does not.
    front->setAlpha(0.01);
    EXPECT_EQ(window->hitTest(Point{75, 75}, nullptr).get(), front.get()) << "0.01 still takes touches";

    // Hit testing follows the transform: scaled down about its centre (100, 100), front covers 75..125.
    front->setTransform(AffineTransformMakeScale(0.5, 0.5));
    // Front's centre is (100, 100); at half size it covers 75..125, so 60 falls to back and 120
    // hits front.
    EXPECT_EQ(window->hitTest(Point{60, 60}, nullptr).get(), back.get());
    EXPECT_EQ(window->hitTest(Point{120, 120}, nullptr).get(), front.get());
}

TEST_F(ViewTest, FrameObserversHearEveryFrameChange) {
    auto parent = View::create(Rect(0, 0, 100, 100));
    auto view = View::create(Rect(0, 0, 10, 10));
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    parent->addSubview(view);
    std::vector<std::pair<Rect, Rect>> reports;
    int observer = 0;
    // The observer is identified by the address of observer; New with Old puts both values in the
    // change dictionary.
    view->addObserver(&observer, "frame", NSKeyValueObservingOptionNew | NSKeyValueObservingOptionOld,
                      nullptr, [&](const std::string& keyPath, const ns::Dictionary& change, void*) {
                          EXPECT_EQ(keyPath, "frame");
                          reports.emplace_back(*change[NSKeyValueChangeOldKey].rectValue(),
                                               *change[NSKeyValueChangeNewKey].rectValue());
                      });
    view->setFrame(Rect(5, 5, 10, 10));
    view->setCenter(Point{20, 20});
    view->setBounds(Rect(0, 0, 20, 20));
    // Reports come from the frame, the centre, the bounds size and two transforms, plus the
    // parent's resize, 6 in all. The bounds size gives (10, 10, 20, 20), doubling gives (0, 0, 40,
    // 40), and the resize widens 20 by the parent's +50 to 70.
    view->setBounds(Rect(7, 7, 20, 20));  // the origin alone does not move the frame
    view->setTransform(AffineTransformMakeScale(2, 2));
    view->setTransform(AffineTransformIdentity);
    parent->setFrame(Rect(0, 0, 150, 100));  // autoresizing
    ASSERT_EQ(reports.size(), 6u);
    EXPECT_EQ(reports[0], std::make_pair(Rect(0, 0, 10, 10), Rect(5, 5, 10, 10)));
    EXPECT_EQ(reports[1].second, Rect(15, 15, 10, 10));
    EXPECT_EQ(reports[2].second, Rect(10, 10, 20, 20));
    EXPECT_EQ(reports[3].second, Rect(0, 0, 40, 40));
    EXPECT_EQ(reports[5].second, Rect(10, 10, 70, 20));

    // One report inside an animation, with the target value.
    reports.clear();
    // Inside an animation there is one report, with the target value, and running past the end
    // sends no more.
    View::animate(0.3, [&] { view->setFrame(Rect(0, 0, 50, 50)); });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, Rect(0, 0, 50, 50));
    ns::testing::advance(0.5);
    EXPECT_EQ(reports.size(), 1u);

    // Initial reports at once; an observer that removes itself mid-report stops hearing.
    int second = 0;
    int secondCalls = 0;
    // Initial reports once at registration; the callback removes itself on its second call, which
    // the first setFrame triggers, so the second setFrame reaches it no more.
    view->addObserver(&second, "frame", NSKeyValueObservingOptionNew | NSKeyValueObservingOptionInitial,
                      nullptr, [&](const std::string&, const ns::Dictionary& change, void*) {
                          ++secondCalls;
                          EXPECT_TRUE(change[NSKeyValueChangeNewKey].rectValue().has_value());
                          if (secondCalls == 2) view->removeObserver(&second, "frame");
                      });
    EXPECT_EQ(secondCalls, 1);
    view->setFrame(Rect(1, 1, 1, 1));
    view->setFrame(Rect(2, 2, 1, 1));
    EXPECT_EQ(secondCalls, 2);
    view->removeObserver(&observer, "frame");
    // Removing an observer that is already gone is ignored.
    view->removeObserver(&observer, "frame");  // unknown: ignored
    reports.clear();
    view->setFrame(Rect(3, 3, 1, 1));
    EXPECT_TRUE(reports.empty());
}

TEST_F(ViewTest, FrameObservationOfAnotherKeyPathAborts) {
#ifndef DQ_DEBUG_CHECKS
    // Only builds with DQ_DEBUG_CHECKS run this; without it the test is skipped.
    GTEST_SKIP() << "a debug-build check";
#endif
    auto view = View::create();
    int observer = 0;
    // Only "frame" is observable, so asking for "bounds" aborts with "not observable".
    EXPECT_DEATH(view->addObserver(&observer, "bounds", NSKeyValueObservingOptionNew, nullptr, {}),
                 "not observable");
}

// A responder that takes first-responder status, like a text field.
class EditingView : public View {
public:
    using View::View;
    bool canBecomeFirstResponder() const override { return true; }
};

TEST_F(ViewTest, FirstResponderIsOnlyOneAndEndEditingResignsInsideTheView) {
    auto form = View::create(), elsewhere = View::create();
    auto a = std::make_shared<EditingView>(), b = std::make_shared<EditingView>();
    form->addSubview(a);
    elsewhere->addSubview(b);
    // A plain view cannot become first responder, so the call returns false.
    EXPECT_FALSE(form->becomeFirstResponder()) << "a plain view cannot";
    EXPECT_TRUE(a->becomeFirstResponder());
    // There is only one first responder: b takes the status from a.
    EXPECT_TRUE(b->becomeFirstResponder());
    EXPECT_FALSE(a->isFirstResponder());
    EXPECT_TRUE(b->isFirstResponder());
    // Returns true although b, outside the form, keeps its status.
    EXPECT_TRUE(form->endEditing(true));
    EXPECT_TRUE(b->isFirstResponder()) << "not inside the form";
    EXPECT_TRUE(elsewhere->endEditing(true));
    EXPECT_EQ(Responder::currentFirstResponder(), nullptr);

    // Leaving its window resigns it.
    auto window = Window::create(Rect(0, 0, 320, 568));
    window->addSubview(form);
    ASSERT_TRUE(a->becomeFirstResponder());
    // Taking the form out of the window resigns a.
    form->removeFromSuperview();
    EXPECT_FALSE(a->isFirstResponder());
}

TEST_F(ViewTest, ResponderChainRunsViewsThenWindowThenApplication) {
    auto window = Window::create(Rect(0, 0, 320, 568));
    auto parent = View::create(), child = View::create();
    window->addSubview(parent);
    parent->addSubview(child);
    EXPECT_EQ(child->nextResponder(), parent);
    EXPECT_EQ(parent->nextResponder(), window);
    // The window's next responder is the shared application.
    EXPECT_EQ(window->nextResponder(), Application::shared());
}

}  // namespace
}  // namespace ui
