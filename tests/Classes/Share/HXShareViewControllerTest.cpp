// The share edit screen: the weighted count against each service's limit (links included), the right item's
// state, the routing of the share helper, and how the screen follows the services' notifications.

#include <gtest/gtest.h>

#include "Foundation/ManualClock.h"
#include "Render/Image.h"
#include "Share/HXShareServiceHandler.h"
#include "Share/HXShareViewController.h"
#include "Share/UIViewControllerShareHelper.h"
#include "ShareScreenFixture.h"
#include "Shell/UIBarButtonItemHelpers.h"
#include "UIKit/ActivityIndicatorView.h"
#include "UIKit/ImageView.h"
#include "UIKit/NavigationItem.h"
#include "UIKit/Recorder.h"
#include "Utility/UIColorHelper.h"

namespace {

class HXShareViewControllerTest : public share_testing::ShareScreenTest {
protected:
    // Presents the screen over root without animation and drains pending work, so its view, text
    // and count are set before the test reads them.
    HXShareViewControllerPtr open(int type, const HXShareMessagePtr& message) {
        auto screen = HXShareViewController::initWithServiceType(type, message);
        root->presentViewController(screen, false);
        ns::testing::runUntilIdle();
        return screen;
    }
    static bool rightItemEnabled(HXShareViewController& screen) {
        return screen.navigationItem()->rightBarButtonItem()->isEnabled();
    }
    // The change callback is called by hand after the text is set, because the count and the right
    // item are updated there.
    static void type(HXShareViewController& screen, const std::string& text) {
        screen.textView()->setText(text);
        screen.textViewDidChange(*screen.textView());
    }
};

TEST_F(HXShareViewControllerTest, TwoLatinCharactersWeighAsMuchAsOneChinese) {
    struct Case {
        const char* text;
        long count;
    };
    // Two Latin characters weigh one unit, and an odd one rounds up, so abc weighs 2. A Chinese
    // character or an emoji weighs one full unit. Blanks add half units inside text, but a text of
    // blanks alone weighs 0.
    const Case cases[] = {
        {"", 0},       {"abc", 2}, {"中文", 2}, {"a b", 2}, {"   ", 0}, {"中 ", 2},
        {"\t\t中", 2}, {"😀", 2},   {"a", 1},    {"ab", 1},  {"中a", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HXShareViewController::calculateTextNumber(c.text), c.count) << c.text;
}

TEST_F(HXShareViewControllerTest, TheCountIncludesTheLinksExceptForQZone) {
    auto message = HXShareMessage::message();
    message->setTitle(std::string("标题"));
    message->setArticleCopyText(std::string("段落"));
    message->setLinkUrl(std::string("http://a.example/12"));  // 19 characters and a blank: 10
    auto weibo = open(1, message);
    // The text view shows the passage with the title in brackets, and the link is added only to
    // the shared content. The six Chinese characters weigh 6 and the link with its blank weighs
    // 10, which leaves 140 − 6 − 10 = 124.
    EXPECT_EQ(weibo->textView()->text(), "段落【标题】");
    EXPECT_EQ(weibo->shareContent(), "段落【标题】 http://a.example/12");
    EXPECT_EQ(weibo->numberLimitation()->text(), std::to_string(140 - 6 - 10));
    EXPECT_EQ(weibo->navigationTitle(), "分享至新浪微博");
    root->dismissViewControllerAnimated(false);
    // The clock is moved on by one so that the dismissal has run before the next screen is
    // presented.
    ns::testing::advance(1);

    message->setLinkUrl2(std::string("http://b"));
    auto qzone = open(8, message);
    // QZone's limit is 65 and its content leaves out both links, so 65 − 6 = 59 remain.
    EXPECT_EQ(qzone->maxNumberToInput(), 65);
    EXPECT_EQ(qzone->shareContent(), "段落【标题】") << "QZone gets no link";
    EXPECT_EQ(qzone->numberLimitation()->text(), "59");
}

TEST_F(HXShareViewControllerTest, TheRightItemFollowsTheCount) {
    auto screen = open(1, HXShareMessage::message());
    // An empty message counts 0, so the full 140 remains, yet the right item stays off because
    // there is nothing to send.
    EXPECT_EQ(screen->numberLimitation()->text(), "140") << "nothing countable";
    EXPECT_FALSE(rightItemEnabled(*screen));
    EXPECT_EQ(screen->numberLimitation()->textColor(), UIColorHelper::colorWithHex(0xF10F0F));

    // 280 Latin characters weigh 140, which leaves 0 and turns the item on. 282 weigh 141, which
    // leaves −1 and turns it off.
    type(*screen, std::string(280, 'x'));
    EXPECT_EQ(screen->numberLimitation()->text(), "0");
    EXPECT_TRUE(rightItemEnabled(*screen));
    EXPECT_EQ(screen->numberLimitation()->textColor(), UIColorHelper::colorWithHex(0xA6ACBB));
    type(*screen, std::string(282, 'x'));
    EXPECT_EQ(screen->numberLimitation()->text(), "-1");
    EXPECT_FALSE(rightItemEnabled(*screen));
    EXPECT_EQ(screen->textView()->text().size(), 282u) << "typing is never blocked";
    type(*screen, "   ");
    EXPECT_FALSE(rightItemEnabled(*screen)) << "blanks alone are nothing to send";
}

TEST_F(HXShareViewControllerTest, LinkAndPictureMarksSitUnderTheTextsRightEnd) {
    auto screen = open(1, HXShareMessage::message());
    auto marks = [&] {
        std::vector<std::shared_ptr<ui::ImageView>> found;
        for (const auto& view : screen->view()->subviews())
            if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view);
                image && image->frame().size == ui::Size(15, 15))
                found.push_back(image);
        return found;
    };
    EXPECT_TRUE(marks().empty());
    screen->addLinkUrlMark();
    screen->addImageUrlMark();
    const auto added = marks();
    ASSERT_EQ(added.size(), 2u);
    // Both marks share one top edge, 131 below the navigation bar, and the link mark sits to the
    // right of the picture mark.
    const double top = screen->navigationBarHeight() + 131;
    const double xs[] = {243, 215};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(added[i]->frame(), ui::Rect(xs[i], top, 15, 15));
        ASSERT_TRUE(added[i]->image()) << "the bundle has the mark's picture";
        EXPECT_EQ(added[i]->image()->size(), ui::Size(15, 15));
    }
}

TEST_F(HXShareViewControllerTest, TheShareHelperRoutesByCode) {
    struct Case {
        int code;
        bool opensEditScreen;
    };
    for (const Case c :
         {Case{32, true}, Case{1024, true}, Case{64, false}, Case{0, false}, Case{3, false}, Case{1, true}}) {
        auto message = HXShareMessage::message();
        UIViewControllerShareHelper::shareMessage(root, message, c.code);
        ns::testing::advance(1);
        auto screen = std::dynamic_pointer_cast<HXShareViewController>(root->presentedViewController());
        EXPECT_EQ(screen != nullptr, c.opensEditScreen) << c.code;
        if (screen) {
            EXPECT_EQ(screen->serviceType(), c.code);
            EXPECT_EQ(screen->shareMessage(), message);
            EXPECT_TRUE(screen->isPresented());
            // Each screen is dismissed and the queue drained, so the next code starts with nothing
            // presented.
            root->dismissViewControllerAnimated(false);
            ns::testing::runUntilIdle();
        }
    }
}

// The program's set-up registered the share library, as the launch does.
TEST_F(HXShareViewControllerTest, ControllersThatKeepTheDefaultRotationStayUpright) {
    class InlineVideo : public ui::ViewController {
    public:
        std::string className() const override { return "MPInlineVideoFullscreenViewController"; }
    };
    class Turning : public ui::ViewController {
    public:
        bool shouldAutorotate() override { return true; }
    };
    // The root and the share screen keep the default answer, so neither turns.
    EXPECT_FALSE(root->shouldAutorotate());
    EXPECT_FALSE(
        HXShareViewController::initWithServiceType(1, HXShareMessage::message())->shouldAutorotate());
    EXPECT_TRUE(std::make_shared<InlineVideo>()->shouldAutorotate()) << "only inline video full screen turns";
    EXPECT_TRUE(std::make_shared<Turning>()->shouldAutorotate()) << "a controller's own answer stands";
}

TEST_F(HXShareViewControllerTest, OpenedWithoutAMessageTheScreenRefusesToSend) {
    // Type 2 with no message: typing enables the right item, but send must not start the
    // indicator, call any kit or dismiss the screen.
    auto screen = open(2, nullptr);
    type(*screen, "一段话");
    ASSERT_TRUE(rightItemEnabled(*screen));
    screen->send();
    ns::testing::runUntilIdle();
    EXPECT_FALSE(screen->indicatorView()->isAnimating());
    EXPECT_TRUE(ui::testing::recorded("kit").empty()) << "nothing went to a service";
    EXPECT_EQ(root->presentedViewController(), screen);
}

}  // namespace
