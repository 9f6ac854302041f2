/*
 * Exercises modal UI through the InteractionTesting helpers. Alerts queue and show one at a time
 * while their delegate gets present, click and dismiss callbacks, action sheets put cancel last,
 * the general pasteboard holds a single string, the menu controller posts its hide notice, and the
 * image picker hands over images or handles cancel. Interactions are also checked through the
 * recorder, which keeps a summary per event under channels such as "alert" and "pasteboard". Each
 * test gets a fresh 320 x 568 key window.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Foundation/ManualClock.h"
#include "Foundation/NotificationCenter.h"
#include "Render/GraphicsContext.h"
#include "UIKit/ActionSheet.h"
#include "UIKit/AlertView.h"
#include "UIKit/Application.h"
#include "UIKit/ImagePickerController.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/MenuController.h"
#include "UIKit/Pasteboard.h"
#include "UIKit/Recorder.h"
#include "UIKit/ViewController.h"
#include "UIKit/Window.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

class DialogTest : public ::testing::Test {
protected:
    // The window is made key and visible before each test, so the taps and presentations below
    // land in it.
    void SetUp() override {
        window = Window::create(Rect(0, 0, 320, 568));
        window->makeKeyAndVisible();
    }
    WindowPtr window;
    Log log;
};

// Turns each callback into "<what> <tag>[:<index>]". willPresent passes -1, so its entry has no
// index; for example "willPresent 2000" against "clicked 2000:1".
class AlertLog : public AlertViewDelegate {
public:
    explicit AlertLog(Log* log) : log_(log) {}
    void alertViewClickedButtonAtIndex(AlertView& a, long i) override { add("clicked", a, i); }
    void willPresentAlertView(AlertView& a) override { add("willPresent", a, -1); }
    void alertViewWillDismissWithButtonIndex(AlertView& a, long i) override { add("willDismiss", a, i); }
    void alertViewDidDismissWithButtonIndex(AlertView& a, long i) override { add("didDismiss", a, i); }

private:
    void add(const std::string& what, AlertView& a, long i) {
        log_->push_back(what + " " + std::to_string(a.tag()) + (i >= 0 ? ":" + std::to_string(i) : ""));
    }
    Log* log_;
};

TEST_F(DialogTest, AlertButtonIndicesStartAfterTheCancelButton) {
    // For each case: the expected cancel index, the index of the first other button and the full
    // title list. An index of -1 means there is no such button.
    struct Case {
        std::optional<std::string> cancel;
        std::vector<std::string> others;
        long cancelIndex, firstOther;
        std::vector<std::string> titles;
    };
    // The cases are cancel plus one other, cancel alone, two others without cancel, and no buttons
    // at all. When cancel is present it takes index 0 and the others follow it.
    const Case cases[] = {
        {"取消", {"确定"}, 0, 1, {"取消", "确定"}},
        {"取消", {}, 0, -1, {"取消"}},
        {std::nullopt, {"确定", "再试"}, -1, 0, {"确定", "再试"}},
        {std::nullopt, {}, -1, -1, {}},
    };
    for (const Case& c : cases) {
        // An empty weak_ptr means the alert has no delegate to call.
        auto alert = std::make_shared<AlertView>(std::nullopt, "m", std::weak_ptr<AlertViewDelegate>(),
                                                 c.cancel, c.others);
        EXPECT_EQ(alert->cancelButtonIndex(), c.cancelIndex);
        EXPECT_EQ(alert->firstOtherButtonIndex(), c.firstOther);
        ASSERT_EQ(alert->numberOfButtons(), long(c.titles.size()));
        for (long i = 0; i < alert->numberOfButtons(); ++i)
            EXPECT_EQ(alert->buttonTitleAtIndex(i), c.titles[i]);
        // A button added later gets the next index after the existing buttons: 2 in the first case
        // and 0 in the last.
        EXPECT_EQ(alert->addButtonWithTitle("more"), long(c.titles.size()));
    }
}

TEST_F(DialogTest, AlertsShowOneAtATimeAndTapsCloseThem) {
    auto delegate = std::make_shared<AlertLog>(&log);
    auto first = std::make_shared<AlertView>(std::nullopt, "确定登出帐号？", delegate, "取消",
                                             std::vector<std::string>{"确定"});
    first->setTag(2000);
    auto second = std::make_shared<AlertView>("Error", "发送失败", delegate, "取消");
    second->setTag(7);
    first->show();
    // The first alert is still on screen, so this one waits in a queue and is not yet visible.
    second->show();
    EXPECT_EQ(AlertView::visibleAlert(), first);
    EXPECT_FALSE(second->isVisible());
    ASSERT_NE(first->window(), nullptr);
    EXPECT_EQ(first->window()->windowLevel(), UIWindowLevelAlert);
    // Both shows are recorded at once. The summary is the title when there is one, and the message
    // when the title is absent.
    EXPECT_EQ(testing::recordedSummaries("alert"), (std::vector<std::string>{"确定登出帐号？", "Error"}));

    // Tapping the other button (index 1) runs clicked, willDismiss and didDismiss for the first
    // alert. Only then is the queued alert presented, which is why "willPresent 7" comes last.
    testing::tapAlertButton("确定");
    EXPECT_EQ(log, (Log{"willPresent 2000", "clicked 2000:1", "willDismiss 2000:1", "didDismiss 2000:1",
                        "willPresent 7"}));
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(AlertView::visibleAlert(), second);
    EXPECT_EQ(testing::recordedSummaries("alertButton"), (std::vector<std::string>{"确定"}));

    log.clear();
    // By index: 0 is the second alert's cancel button.
    testing::tapAlertButton(0);
    EXPECT_EQ(log, (Log{"clicked 7:0", "willDismiss 7:0", "didDismiss 7:0"}));
    EXPECT_EQ(AlertView::visibleAlert(), nullptr);
    testing::tapAlertButton(0);
    EXPECT_EQ(log.size(), 3u) << "no alert, nothing to tap";
}

// The alert's window sits above the full-screen button and swallows the tap. Once the alert is
// dismissed, the same point reaches the button.
TEST_F(DialogTest, AlertCoversTheAppAndTakesItsTouches) {
    int tapped = 0;
    auto button = Button::buttonWithType(UIButtonTypeCustom);
    button->setFrame(Rect(0, 0, 320, 568));
    button->addTarget(
        std::weak_ptr<const void>(), "behind", [&](Control&, Event*) { ++tapped; },
        UIControlEventTouchUpInside);
    window->addSubview(button);
    auto alert = std::make_shared<AlertView>("t", "m", std::weak_ptr<AlertViewDelegate>(), "OK");
    alert->show();
    testing::tap(Point{10, 10});
    EXPECT_EQ(tapped, 0);
    testing::tapAlertButton(0);
    testing::tap(Point{10, 10});
    EXPECT_EQ(tapped, 1);
}

// Records only the click and the final dismissal, each with its button index.
class SheetLog : public ActionSheetDelegate {
public:
    explicit SheetLog(Log* log) : log_(log) {}
    void actionSheetClickedButtonAtIndex(ActionSheet&, long i) override {
        log_->push_back("clicked:" + std::to_string(i));
    }
    void actionSheetDidDismissWithButtonIndex(ActionSheet&, long i) override {
        log_->push_back("didDismiss:" + std::to_string(i));
    }

private:
    Log* log_;
};

TEST_F(DialogTest, ActionSheetButtonsInOrderWithCancelLast) {
    auto delegate = std::make_shared<SheetLog>(&log);
    // Empty title and no destructive button: the two others take indices 0 and 1, and cancel is
    // appended at 2.
    auto sheet = std::make_shared<ActionSheet>("", delegate, "取消", std::nullopt,
                                               std::vector<std::string>{"拍照", "从相册选取"});
    EXPECT_EQ(sheet->numberOfButtons(), 3);
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "拍照");
    auto withDestructive =
        std::make_shared<ActionSheet>("t", delegate, "取消", "删除", std::vector<std::string>{"a"});
    EXPECT_EQ(withDestructive->destructiveButtonIndex(), 0);
    EXPECT_EQ(withDestructive->cancelButtonIndex(), 2);

    sheet->showInView(window);
    ASSERT_EQ(ActionSheet::visibleSheet(), sheet);
    // Chosen by title; it is the second other button, so index 1 is reported to both callbacks.
    testing::chooseActionSheetButton("从相册选取");
    EXPECT_EQ(log, (Log{"clicked:1", "didDismiss:1"}));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(testing::recorded("actionSheet").size(), 1u);
    EXPECT_EQ(testing::recordedSummaries("actionSheetButton"), (std::vector<std::string>{"从相册选取"}));
}

TEST_F(DialogTest, PasteboardReplacesItsContentAndRecordsWrites) {
    Pasteboard& board = Pasteboard::generalPasteboard();
    // The shared general pasteboard must hold no string when this test starts.
    EXPECT_EQ(board.string(), std::nullopt);
    board.setString("token=abc||uid=1");
    // The second write replaces the first, so only one string is held. The recorder still keeps
    // both writes in order.
    board.setString("No Token||uid=2");
    EXPECT_EQ(board.string(), "No Token||uid=2");
    EXPECT_EQ(board.strings().size(), 1u);
    EXPECT_EQ(testing::recordedSummaries("pasteboard"),
              (std::vector<std::string>{"token=abc||uid=1", "No Token||uid=2"}));
}

TEST_F(DialogTest, MenuControllerPostsItsHideNotice) {
    int hidden = 0;
    // The block captures the local counter by reference, which is why the observer is removed
    // before the test returns.
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        UIMenuControllerDidHideMenuNotification, nullptr, nullptr,
        [&](const ns::Notification&) { ++hidden; });
    MenuController& menu = MenuController::sharedMenuController();
    bool chosen = false;
    menu.setMenuItems({MenuItem{"复制", "copyText:", [&] { chosen = true; }}});
    menu.setMenuVisible(true);
    // Performing the item runs its block, hides the menu and posts the hide notice exactly once.
    menu.performItemAtIndex(0);
    EXPECT_TRUE(chosen);
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_EQ(hidden, 1);
    ns::NotificationCenter::defaultCenter().removeObserver(token);
}

// Keeps both images from the info dictionary and dismisses the picker itself without animation.
// The tests expect edited to be null when editing is off.
class PickerDelegate : public ImagePickerControllerDelegate {
public:
    void imagePickerController(ImagePickerController& picker, const ImagePickerInfo& info) override {
        original = info[UIImagePickerControllerOriginalImage];
        edited = info[UIImagePickerControllerEditedImage];
        picker.dismissViewControllerAnimated(false);
    }
    ImagePtr original, edited;
};

// Adds the cancel interface. The picker calls it instead of dismissing itself when the delegate
// has it.
class CancellingPickerDelegate : public PickerDelegate, public ImagePickerControllerCancelDelegate {
public:
    void imagePickerControllerDidCancel(ImagePickerController&) override { ++cancelled; }
    int cancelled = 0;
};

// Three vertical stripes, red, green and blue, 30 x 10 points.
ImagePtr stripes() {
    // An opaque context at scale 1, so the bitmap is 30 x 10 pixels. The stripes are red at x 0–9,
    // green at 10–19 and blue at 20–29.
    GraphicsBeginImageContextWithOptions(Size{30, 10}, true, 1);
    auto context = GraphicsGetCurrentContext();
    const Color colours[] = {Color::redColor(), Color::greenColor(), Color::blueColor()};
    for (int i = 0; i < 3; ++i) {
        context->setFillColor(colours[i]);
        context->fillRect(Rect(10.0 * i, 0, 10, 10));
    }
    ImagePtr image = GraphicsGetImageFromCurrentImageContext();
    GraphicsEndImageContext();
    return image;
}

TEST_F(DialogTest, ImagePickerHandsOverTheOriginalAndTheCentredSquare) {
    // In this environment only the photo library is available; the camera is not.
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceTypePhotoLibrary));
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceTypeCamera));

    auto root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    auto picker = std::make_shared<ImagePickerController>();
    auto delegate = std::make_shared<PickerDelegate>();
    picker->setDelegate(delegate);
    picker->setAllowsEditing(true);
    root->presentViewController(picker, false);
    // Presentation finishes only after pending work runs.
    ns::testing::runUntilIdle();
    ASSERT_EQ(ImagePickerController::visiblePicker(), picker);

    ImagePtr picture = stripes();
    testing::pickImage(picture);
    EXPECT_EQ(delegate->original, picture);
    ASSERT_NE(delegate->edited, nullptr);
    // The edited image is the centred square. Its side is the shorter edge, 10, and it spans x
    // 10–20 of the original, which is exactly the green stripe; so pixel (5,5) is pure green.
    EXPECT_EQ(delegate->edited->size(), (Size{10, 10}));
    RGBA middle = delegate->edited->bitmap().pixelAt(5, 5);
    EXPECT_EQ(middle.g, 255);
    EXPECT_EQ(middle.r, 0);
    ns::testing::runUntilIdle();
    EXPECT_EQ(ImagePickerController::visiblePicker(), nullptr) << "the delegate dismissed it";

    // Without editing only the original; without a picture the sample picture.
    picker->setAllowsEditing(false);
    // The same picker is presented again once the delegate has dismissed it.
    root->presentViewController(picker, false);
    ns::testing::runUntilIdle();
    // Called with no image, the helper supplies a sample picture, so original is set.
    testing::pickImage();
    ASSERT_NE(delegate->original, nullptr);
    EXPECT_EQ(delegate->edited, nullptr);
}

TEST_F(DialogTest, CancelGoesToADelegateThatHasItElseThePickerDismissesItself) {
    auto root = std::make_shared<ViewController>();
    window->setRootViewController(root);
    auto picker = std::make_shared<ImagePickerController>();
    auto cancelling = std::make_shared<CancellingPickerDelegate>();
    picker->setDelegate(cancelling);
    root->presentViewController(picker, false);
    ns::testing::runUntilIdle();
    // The delegate has the cancel callback, so it gets the cancel, and the picker stays presented.
    testing::cancelPicker();
    EXPECT_EQ(cancelling->cancelled, 1);
    EXPECT_EQ(root->presentedViewController(), picker) << "dismissing is the delegate's business";

    auto plain = std::make_shared<PickerDelegate>();
    picker->setDelegate(plain);
    // This delegate lacks the cancel callback, so the picker dismisses itself with animation. The
    // clock must advance before the presented controller clears.
    testing::cancelPicker();
    ns::testing::advance(0.5);  // the picker slides away
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace ui
