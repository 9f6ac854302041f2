// The "me" tab with its head, profile editing, feedback, the about page and the favourites list, against the
// demo server and the shipped database.

#include <gtest/gtest.h>

#include "Account/EditUserInfoController.h"
#include "Account/HXFeedbackViewController.h"
#include "Account/HXRightUserCenterViewController.h"
#include "Account/LoginViewController.h"
#include "Account/MyCollectViewController.h"
#include "Account/NewsAboutController.h"
#include "AccountFixture.h"
#include "Content/HXTableView.h"
#include "Core/PushManager.h"
#include "Core/getddidsdk.h"
#include "Foundation/Date.h"
#include "Model/NewsAbstract.h"
#include "Model/NewsManager.h"
#include "Share/WeiboManager.h"
#include "UIKit/AlertView.h"
#include "UIKit/InteractionTesting.h"
#include "UIKit/Label.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/Pasteboard.h"
#include "UIKit/Recorder.h"
#include "UIKit/ViewFinder.h"
#include "support/ViewDumpFixture.h"

namespace {

using account_testing::AccountFixture;

// Uses what AccountFixture provides: show, stack, logIn, waitFor, server, toasts and lastFields.
class UserCenterTest : public AccountFixture {
protected:
    // Shows a new "me" tab through the fixture's show and returns it, so tests can reach its head,
    // table and buttons.
    std::shared_ptr<HXRightUserCenterViewController> showTab() {
        auto tab = std::make_shared<HXRightUserCenterViewController>();
        show(tab);
        return tab;
    }
    // Returns the topmost controller on the navigation stack, cast to Screen. The result is null
    // when the top controller is of another type, which is what EXPECT_TRUE(top<X>()) relies on.
    template <class Screen>
    std::shared_ptr<Screen> top() {
        return std::dynamic_pointer_cast<Screen>(stack->viewControllers().back());
    }
    // Returns the name button's normal-state title, or an empty string when no title is set.
    static std::string nameOf(const HXUserCenterHeadView& head) {
        return head.userNameButton()->titleForState(ui::UIControlStateNormal).value_or("");
    }
};

TEST_F(UserCenterTest, TheHeadFollowsTheAccount) {
    struct Case {
        const char* name;
        const char* tel;
        const char* gender;
        const char* city;
        const char* shown;
        const char* description;
    };
    // Each case sets a user on the shared manager. shown is the expected name title and
    // description the expected label. An empty name falls back to the phone number. Gender and
    // city are joined by two spaces ("女  西宁"). With only a gender the label shows just "女", and
    // with neither it is empty.
    const Case cases[] = {
        {"demo", "138", "女", "西宁", "demo", "女  西宁"},
        {"", "13800000001", "女", "", "13800000001", "女"},
        {"demo", "", "", "", "demo", ""},
    };
    auto tab = showTab();
    // Before any user is set, the head shows the login prompt and its photo button has no image.
    EXPECT_EQ(nameOf(*tab->headView()), "登录帐号");
    EXPECT_FALSE(tab->headView()->userPhotoButton()->imageForState(ui::UIControlStateNormal));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        auto user = std::make_shared<User>();
        user->setUserId("10001");
        user->setUserName(c.name);
        user->setTel(c.tel);
        user->setGender(c.gender);
        user->setCity(c.city);
        UserManager::shareManager()->updateUser(user);
        // The tab's appearance is called again by hand after each update, so the head reads the
        // manager's new user.
        tab->viewWillAppear(false);
        EXPECT_EQ(nameOf(*tab->headView()), c.shown);
        EXPECT_EQ(tab->headView()->userDescLabel()->text(), c.description);
    }
}

TEST_F(UserCenterTest, TheAvatarShowsWhenItsDownloadArrives) {
    // The avatar URL points at the demo server. The photo is checked only after
    // UserManagerDidGetUserIconImage has been posted, because the image arrives asynchronously.
    logIn("10001", server->baseURL() + "media/avatar/user-10001.png");
    auto tab = showTab();
    ASSERT_TRUE(waitFor(UserManagerDidGetUserIconImage));
    EXPECT_TRUE(tab->headView()->userPhotoButton()->imageForState(ui::UIControlStateNormal));
}

TEST_F(UserCenterTest, APhotoTapLogsInOrOffersToLogOut) {
    auto tab = showTab();
    ui::testing::tap(tab->headView()->userPhotoButton());
    // Half a second lets the presentation finish. The login screen must be the root of a presented
    // HXSlideNavigationController.
    ns::testing::advance(0.5);
    auto presented = std::dynamic_pointer_cast<HXSlideNavigationController>(stack->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(presented->viewControllers().front()));
    presented->dismissViewControllerAnimated(false, {});
    ns::testing::runUntilIdle();

    logIn("10001");
    tab->viewWillAppear(false);
    ui::testing::tap(tab->headView()->userNameButton());
    // While logged in, a tap on the name also raises an alert. Cancelling it keeps the user logged
    // in.
    ui::testing::tapAlertButton("取消");
    EXPECT_TRUE(UserManager::shareManager()->isUserLogin());
    ui::testing::tap(tab->headView()->userPhotoButton());
    const auto alerts = ui::testing::recordedSummaries("alert");
    ASSERT_FALSE(alerts.empty());
    // Confirming the alert raised by the photo tap logs out, and the head falls back to the login
    // prompt.
    ui::testing::tapAlertButton("确定");
    EXPECT_FALSE(UserManager::shareManager()->isUserLogin());
    EXPECT_EQ(nameOf(*tab->headView()), "登录帐号");
    // The archive file is removed on the cache I/O queue. Running an empty synchronous task there
    // waits for the removal before the file is checked.
    CacheManager::cacheIOQueue()->sync([] {});
    EXPECT_FALSE(ns::FileManager::defaultManager().fileExistsAtPath(UserManager::userArchivePath()));
}

// Only the name dims the photo while it is touched; a touch on the photo leaves the name as it is.
TEST_F(UserCenterTest, TouchingTheNameDimsThePhotoButNotTheOtherWayRound) {
    logIn("10001");
    auto tab = showTab();
    const auto& head = tab->headView();
    const auto& photo = head->userPhotoButton();
    const auto& name = head->userNameButton();
    const struct {
        const char* what;
        std::shared_ptr<ui::Button> touched;
        std::shared_ptr<ui::Button> other;
        double otherWhileTouched;
    } cases[] = {
        {"the photo", photo, name, 1.0},
        {"the name", name, photo, HXAlphaButton::kPressedAlpha},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The touch lands on the touched button's point in screen coordinates.
        const ui::Point point = ui::testing::screenPointOfView(*c.touched);
        ui::testing::touchDown(point);
        // 0.2 seconds after the touch goes down, the other button must show otherWhileTouched: 1.0
        // while the photo is held, kPressedAlpha while the name is held.
        ns::testing::advance(0.2);
        EXPECT_EQ(c.other->alpha(), c.otherWhileTouched);
        // Cancelling the touch must bring both buttons back to full alpha.
        ui::testing::touchCancel();
        ns::testing::advance(0.2);
        EXPECT_EQ(c.other->alpha(), 1.0);
        EXPECT_EQ(c.touched->alpha(), 1.0);
    }
}

TEST_F(UserCenterTest, SettingsOpenTheProfileOnlyWhenLoggedIn) {
    auto tab = showTab();
    // While logged out, entering settings pushes nothing, so the stack still holds only the tab.
    tab->enterSetting();
    ns::testing::advance(0.5);
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    logIn("10001");
    // Once logged in, the settings button pushes the profile editor.
    ui::testing::tap(tab->settingBtn());
    ns::testing::advance(0.5);
    EXPECT_TRUE(top<EditUserInfoController>());
}

TEST_F(UserCenterTest, MenuRowsOpenTheirScreens) {
    auto tab = showTab();
    struct Case {
        long row;
        std::string screen;
    };
    // Each row maps to the class name of the screen it pushes. Each pushed screen is popped
    // without animation before the next row, so back() is always the newly opened one.
    const Case cases[] = {{0, "MyRecordController"},       {1, "MyDownloadController"},
                          {2, "MyMusicViewController"},    {3, "MyCollectViewController"},
                          {4, "HXFeedbackViewController"}, {5, "NewsAboutController"}};
    for (const Case& c : cases) {
        // Rows are selected by calling the table delegate method directly, not by tapping cells.
        tab->tableViewDidSelectRowAtIndexPath(*tab->tableView(), {0, c.row});
        ns::testing::advance(0.5);
        EXPECT_EQ(stack->viewControllers().back()->className(), c.screen) << c.row;
        stack->popViewControllerAnimated(false);
        ns::testing::runUntilIdle();
    }
}

// --- Profile editing

TEST_F(UserCenterTest, ProfileRowsScrollAboveTheKeyboard) {
    logIn("10001");
    auto edit = std::make_shared<EditUserInfoController>();
    show(edit);
    // 568 - 64: the rows' scroll view is 504 high, so 254 points count as visible.
    EXPECT_EQ(edit->visibleRect().size.height, 254);
    struct Case {
        long row;
        double offset;
    };
    // Each case is a row whose text field is focused, with the scroll offset expected afterwards.
    // Rows 0 and 3 need no scroll. Row 4 scrolls the rows up by 101 points, and row 7 by 272.
    const Case cases[] = {{0, 0}, {3, 0}, {4, 101}, {7, 272}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The offset is reset to the top before each case, so each expected offset is measured
        // from 0 and not from the previous case.
        edit->contentScrollView()->setContentOffset({0, 0});
        // The lower rows lie under the keyboard, out of a finger's reach.
        edit->editViewArray()[c.row]->textField()->becomeFirstResponder();
        ns::testing::advance(0.5);
        EXPECT_EQ(edit->contentScrollView()->contentOffset().y, c.offset);
        // Scrolling stays enabled while the keyboard is up.
        EXPECT_TRUE(edit->contentScrollView()->isScrollEnabled());
    }
    ui::testing::pressReturn();  // the last row: the keyboard goes and the rows go back to the top
    ns::testing::advance(0.5);
    EXPECT_EQ(edit->contentScrollView()->contentOffset().y, 0);
    // With the keyboard gone, scrolling is turned off again.
    EXPECT_FALSE(edit->contentScrollView()->isScrollEnabled());
}

TEST_F(UserCenterTest, ProfileSubmitsFilledRowsAndGoesBackOnSuccess) {
    auto user = std::make_shared<User>();
    user->setUserId("10001");
    user->setUserName("demo");
    user->setSign("旧签名");
    UserManager::shareManager()->updateUser(user);
    show(std::make_shared<HXRightUserCenterViewController>());
    auto edit = std::make_shared<EditUserInfoController>();
    // The editor is pushed on top of the tab, so the pop after a successful save leaves the stack
    // with one controller.
    stack->pushViewController(edit, false);
    ns::testing::runUntilIdle();
    // Row 0 is filled from the user's name. Row 6, whose value this user lacks, shows the "未绑定"
    // placeholder.
    EXPECT_EQ(edit->editViewArray()[0]->textField()->text(), "demo");
    EXPECT_EQ(edit->editViewArray()[6]->textField()->placeholder(), "未绑定");
    EXPECT_TRUE(
        testing_support::matchesDumpFixture(testing_support::stableDump(*edit->view()), "profile-edit"));
    edit->editViewArray()[7]->textField()->setText("");    // the signature cleared
    edit->editViewArray()[1]->textField()->setText("  ");  // blanks count as filled

    demo::ScriptedReply refused;
    refused.body = R"({"RESULT":1})";
    // The scripted refusal answers only the first updateUser.json request, so the second commit
    // gets the demo server's normal reply.
    server->pushReply("mavelotte/updateUser.json", refused);
    edit->commitUserInfo();
    ASSERT_TRUE(waitFor(UserUploadInfo_Notification));
    EXPECT_EQ(toasts().back(), "修改失败");
    // After a refused save, the stored signature is still the old one.
    EXPECT_EQ(UserManager::shareManager()->user()->sign(), "旧签名");

    edit->commitUserInfo();
    // Waits for UserUploadInfo_Notification again, passing 2 to the fixture's waitFor, because the
    // second commit posts it a second time.
    ASSERT_TRUE(waitFor(UserUploadInfo_Notification, 2));
    EXPECT_EQ(toasts().back(), "修改成功");
    // These are the fields of the last request the server received. The cleared signature is left
    // out entirely, and row 1's two blanks are sent unchanged as GENDER. The stored signature
    // becomes absent (nullopt).
    const ns::Dictionary fields = lastFields("mavelotte/updateUser.json");
    EXPECT_TRUE(fields["SIGNATURE"].isMissing());
    EXPECT_EQ(fields["GENDER"].text(), "  ");
    EXPECT_EQ(UserManager::shareManager()->user()->sign(), std::nullopt);
    ns::testing::advance(0.5);
    // Half a second after success, the editor has popped back to the tab.
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

// --- Feedback

TEST_F(UserCenterTest, FeedbackChecksBothTextsAndClosesHalfASecondAfterSuccess) {
    show(std::make_shared<HXRightUserCenterViewController>());
    auto feedback = std::make_shared<HXFeedbackViewController>();
    stack->pushViewController(feedback, false);
    ns::testing::runUntilIdle();
    EXPECT_TRUE(
        testing_support::matchesDumpFixture(testing_support::stableDump(*feedback->view()), "feedback"));

    // An email made only of spaces counts as empty, so a failure toast appears and nothing is
    // sent.
    feedback->emailField()->setText("   ");
    feedback->contentTextView()->setText("好");
    feedback->pressToCommit();
    EXPECT_EQ(toasts().back(), "请输入Email或者QQ号");
    // An email containing a space is accepted, but an opinion of two spaces is refused.
    feedback->emailField()->setText("a b@c.d");
    feedback->contentTextView()->setText("  ");
    feedback->pressToCommit();
    EXPECT_EQ(toasts().back(), "请输入您的意见或建议");

    // A single newline gets past the opinion check, so this commit reaches the server.
    feedback->contentTextView()->setText("\n");
    demo::ScriptedReply refused;
    refused.body = R"({"RESULT":1})";
    server->pushReply("mavelotte/addFeedback.json", refused);
    feedback->pressToCommit();
    // The reply arrives asynchronously, so the test spins until the failure toast shows. The email
    // field keeps its text after the failure.
    ASSERT_TRUE(ns::testing::spinUntil([&] { return toasts().back() == "提交失败，请稍后再试"; }));
    EXPECT_EQ(feedback->emailField()->text(), "a b@c.d");

    feedback->pressToCommit();
    ASSERT_TRUE(ns::testing::spinUntil([&] { return toasts().back() == "提交成功，感谢您的支持"; }));
    // The email is sent under the field name CONTECT, spelled as it stands.
    EXPECT_EQ(lastFields("mavelotte/addFeedback.json")["CONTECT"].text(), "a b@c.d");
    ns::testing::advance(0.4);
    // At 0.4 seconds the feedback screen is still on the stack. By 0.8 seconds it has popped,
    // which brackets the half-second delay.
    EXPECT_EQ(stack->viewControllers().size(), 2u);
    ns::testing::advance(0.4);
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

TEST_F(UserCenterTest, FeedbackRaisesTheFormOnlyForTheOpinion) {
    auto feedback = std::make_shared<HXFeedbackViewController>();
    show(feedback);
    const double top = feedback->bgView()->frame().origin.y;
    ui::testing::tap(feedback->emailField());
    ns::testing::advance(0.5);
    // Focusing the email field leaves the form where it was.
    EXPECT_EQ(feedback->bgView()->frame().origin.y, top);
    ui::testing::pressReturn();  // on to the opinion
    ns::testing::advance(0.5);
    EXPECT_TRUE(feedback->contentTextView()->isFirstResponder());
    // Return moves the focus to the opinion view, which raises the form by 102 points. endEdit
    // lowers it again and ends the editing.
    EXPECT_EQ(feedback->bgView()->frame().origin.y, top - 102);
    feedback->endEdit();
    ns::testing::advance(0.5);
    EXPECT_EQ(feedback->bgView()->frame().origin.y, top);
    EXPECT_FALSE(feedback->contentTextView()->isFirstResponder());
}

// --- About

TEST_F(UserCenterTest, TheFollowPageOpensSignedInOnlyWithAValidToken) {
    const std::string profile = "http://127.0.0.1:8765/site/maker.html?from=app&x=1";
    // Without a saved token, the profile address is returned unchanged.
    EXPECT_EQ(NewsAboutController::urlByAddCookie(profile), profile);
    auto weibo = WeiboManager::shareWeiboManager();
    weibo->saveAccessToken(std::string("TOKEN1"), std::string("5001"),
                           ns::Date::dateWithTimeIntervalSinceNow(3600));
    // A token that expires in an hour wraps the address as a percent-encoded backURL inside the
    // sign-in address, followed by backTitle (empty), vt=4, and the token as access_token.
    EXPECT_EQ(NewsAboutController::urlByAddCookie(profile),
              "https://passport.weibo.invalid/signin/login?ns=1&backURL="
              "http%3A%2F%2F127.0.0.1%3A8765%2Fsite%2Fmaker.html%3Ffrom%3Dapp%26x%3D1&backTitle=&vt=4&access_"
              "token=TOKEN1");

    // A token with characters of the query's own is escaped like every other value.
    weibo->saveAccessToken(std::string("2.00a&vt=1#x y+/"), std::string("5001"),
                           ns::Date::dateWithTimeIntervalSinceNow(3600));
    const std::string address = NewsAboutController::urlByAddCookie(profile);
    // Each special character of the token is escaped: & becomes %26, = becomes %3D, # becomes %23,
    // a space becomes %20, + becomes %2B and / becomes %2F.
    EXPECT_EQ(address.substr(address.find("&access_token=")), "&access_token=2.00a%26vt%3D1%23x%20y%2B%2F");

    // Past its expiry the token opens the page as it is.
    weibo->saveAccessToken(std::string("TOKEN1"), std::string("5001"),
                           ns::Date::dateWithTimeIntervalSinceNow(-1));
    EXPECT_EQ(NewsAboutController::urlByAddCookie(profile), profile);
    // Clears the saved token so the shared Weibo manager does not carry it into later tests.
    weibo->loginOut();
}

TEST_F(UserCenterTest, AboutShowsItsTextAndTheFollowButtonBelowIt) {
    auto about = std::make_shared<NewsAboutController>();
    show(about);
    EXPECT_NE(about->textView()->text().find("关于本应用"), std::string::npos);
    auto followButton = [&] {
        return ui::testing::findViewWithImage<ui::Button>(about->view(), "aboutus_focus");
    };
    // The follow button is added after a short delay: it is absent at once and present after 0.1
    // seconds.
    EXPECT_FALSE(followButton());
    ns::testing::advance(0.1);
    ASSERT_TRUE(followButton());
    EXPECT_EQ(followButton()->superview(), about->textView());
    // The button sits inside the text view, 5 points below the end of its text content.
    EXPECT_EQ(followButton()->frame().origin.y, about->textView()->contentSize().height + 5);
    EXPECT_TRUE(testing_support::matchesDumpFixture(testing_support::stableDump(*about->view()), "about"));
}

TEST_F(UserCenterTest, AFourFingerPressVibratesOnceAndCopiesTheTokenAndTheDeviceId) {
    auto about = std::make_shared<NewsAboutController>();
    show(about);
    ui::Pasteboard::generalPasteboard().setString("before");
    // Three fingers held for 2.5 seconds leave the pasteboard and the vibration record untouched.
    ui::testing::longPress({160, 300}, 2.5, 3);
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "before");
    EXPECT_TRUE(ui::testing::recordedSummaries("vibrate").empty());
    ui::testing::longPress({160, 300}, 2.5, 4);
    // Without a push device token, the copied text starts with "No Token". The device id follows
    // after "||uid=".
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "No Token||uid=" + getddidsdk::DeviceId());
    EXPECT_EQ(ui::testing::recordedSummaries("vibrate").size(), 1u);
    // Once a device token is set, the copied text carries it as "token=abcd".
    CoreDunMar::sharedCore()->pushManager()->setDeviceToken(std::string("abcd"));
    ui::testing::longPress({160, 300}, 2.5, 4);
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "token=abcd||uid=" + getddidsdk::DeviceId());
}

// --- Favourites

class FavouritesTest : public UserCenterTest {
protected:
    // Stores a favourite through the news manager. The clock is advanced so that each favourite
    // gets a later time than the one before it, which makes newest-first order well defined.
    void keep(const std::string& id, const std::string& title) {
        auto item = std::make_shared<NewsAbstract>();
        item->setAbstractId(id);
        item->setTitle(title);
        ASSERT_TRUE(newsManagerOf(*CoreDunMar::sharedCore())->setFavoriteWithAbstract(item));
        ns::testing::advance(1.0);  // the next one is kept a second later
    }
    std::shared_ptr<MyCollectViewController> showList() {
        show(std::make_shared<HXRightUserCenterViewController>());
        auto list = std::make_shared<MyCollectViewController>();
        stack->pushViewController(list, false);  // its appearance asks the store
        ns::testing::runUntilIdle();
        return list;
    }
    // Returns the text of the row's cell, or an empty string when the table gives no cell for that
    // row.
    static std::string titleOfRow(const MyCollectViewController& list, long row) {
        auto cell = list.contentTableView()->cellForRowAtIndexPath({0, row});
        return cell ? cell->textLabel()->text() : "";
    }
};

TEST_F(FavouritesTest, AnEmptyListShowsTheCoverThatTakesNoTaps) {
    auto list = showList();
    // The cover appears asynchronously once the store answers that there are no favourites. Its
    // retry button is not interactive, and the table has no rows.
    ASSERT_TRUE(ns::testing::spinUntil([&] { return !list->coverView()->isHidden(); }));
    EXPECT_EQ(list->coverView()->textLabel()->text(), "没有收藏记录");
    EXPECT_FALSE(list->coverView()->retryButton()->isUserInteractionEnabled());
    EXPECT_EQ(list->contentTableView()->numberOfRowsInSection(0), 0);
}

TEST_F(FavouritesTest, RowsAreNewestFirstAndASwipeDeletesFromTheStore) {
    keep("9001", "第一篇");
    keep("9002", "第二篇");
    auto list = showList();
    ASSERT_TRUE(ns::testing::spinUntil([&] { return list->dataArray().size() == 2; }));
    // An empty task on the news queue, followed by running the main loop until idle, lets both the
    // store work and the table reload finish before cells are read.
    newsManagerOf(*CoreDunMar::sharedCore())->news_queue()->sync([] {});
    ns::testing::runUntilIdle();
    EXPECT_EQ(titleOfRow(*list, 0), "第二篇");
    EXPECT_EQ(titleOfRow(*list, 1), "第一篇");
    auto cell = list->contentTableView()->cellForRowAtIndexPath({0, 0});
    // Ten characters hold a day in yyyy-MM-dd form: 4 + 1 + 2 + 1 + 2.
    EXPECT_EQ(cell->detailTextLabel()->text().size(), 10u) << "the day only: yyyy-MM-dd";
    EXPECT_EQ(list->contentTableView()->rectForRowAtIndexPath({0, 0}).size.height, 70);
    EXPECT_TRUE(
        testing_support::matchesDumpFixture(testing_support::stableDump(*list->view()), "favourites"));

    auto table = list->contentTableView();
    // The swipe exposes delete on the newest row, and committing the confirmation removes it from
    // both the table and the store. The cover stays hidden because one row remains.
    ASSERT_TRUE(ui::testing::swipeToDelete(*table, {0, 0}));
    table->commitDeleteConfirmation();
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_EQ(titleOfRow(*list, 0), "第一篇");
    EXPECT_TRUE(list->coverView()->isHidden());
    auto gone = std::make_shared<NewsAbstract>();
    gone->setAbstractId("9002");
    // A new abstract with the deleted id is used to ask the store, which no longer holds it as a
    // favourite.
    EXPECT_FALSE(newsManagerOf(*CoreDunMar::sharedCore())->isFavoriteWithAbstract(gone));

    list->tableViewCommitEditingStyleForRowAtIndexPath(*table, 1, {0, 5});  // beyond the rows: nothing
    EXPECT_EQ(list->dataArray().size(), 1u);
    ASSERT_TRUE(ui::testing::swipeToDelete(*table, {0, 0}));
    // A second swipe must again produce a pending delete confirmation before it is committed.
    ASSERT_TRUE(table->indexPathForDeleteConfirmation());
    table->commitDeleteConfirmation();
    EXPECT_TRUE(list->dataArray().empty()) << list->dataArray().size();
    EXPECT_FALSE(list->coverView()->isHidden()) << "the last row gone: the empty cover at once";
}

}  // namespace
