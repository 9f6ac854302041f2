// E-mail sharing: the one HTML body builder, the footer kept once, and the two ways out (the composer sheet,
// or a "mailto:" URL whose values survive their own "&", "=", "?" and "#").

#include <gtest/gtest.h>

#include "Foundation/Bundle.h"
#include "Foundation/ManualClock.h"
#include "Foundation/TextHelpers.h"
#include "Kits/MFMailComposeViewController.h"
#include "Share/HXEmailSharing.h"
#include "ShareScreenFixture.h"
#include "UIKit/Recorder.h"

namespace {

// Every test uses the same shared HXEmailSharing instance. The constructor therefore resets the
// body, subject, recipient and HTML flag, and points the sheet at this test's root controller.
class HXEmailSharingTest : public share_testing::ShareScreenTest {
protected:
    HXEmailSharingTest() {
        mail = HXEmailSharing::sharedHXEmailSharing();
        mail->setBody(std::nullopt);
        mail->setSubject(std::nullopt);
        mail->setToRecipient(std::nullopt);
        mail->setIsHtml(false);
        mail->setParentController(root);
    }
    // The mail capability decides between the composer sheet and a "mailto:" URL. The store page
    // URL contains "?", "&" and "#", so the tests can see how the footer escapes it.
    void canSendMail(bool can) {
        ns::Bundle::setSettingsOverride(ns::Value(ns::Dictionary{
            {"services", ns::Dictionary{{"mail", ns::Dictionary{{"canSendMail", can}}}}},
            {"web", ns::Dictionary{{"storePageURL", "http://store.example/app?id=1&from=mail#top"}}}}));
    }
    std::shared_ptr<HXEmailSharing> mail;
};

TEST_F(HXEmailSharingTest, ShareBodyEscapesTitleAndLinkAndQuotesTheTarget) {
    struct Case {
        std::string title, link, expected;
    };
    // In the second case, an empty title and link give only the empty brackets and a trailing
    // space, with no anchor. In the third, "<", ">", "&", double and single quotes are all
    // escaped, so the link cannot close the href attribute early.
    const Case cases[] = {
        {"春晓", "http://a.example/1",
         "我从白鹭新闻客户端分享新闻 【春晓】 <a href=\"http://a.example/1\">http://a.example/1</a>"},
        {"", "", "我从白鹭新闻客户端分享新闻 【】 "},
        {"<b>R&D</b>", "http://a.example/?q=1&r=\"x\" onmouseover='y'",
         "我从白鹭新闻客户端分享新闻 【&lt;b&gt;R&amp;D&lt;/b&gt;】 "
         "<a href=\"http://a.example/?q=1&amp;r=&quot;x&quot; onmouseover=&#39;y&#39;\">"
         "http://a.example/?q=1&amp;r=&quot;x&quot; onmouseover=&#39;y&#39;</a>"},
    };
    for (const auto& c : cases) EXPECT_EQ(HXEmailSharing::shareBody(c.title, c.link), c.expected) << c.title;

    // The optional third argument adds a second anchor after the first, separated by a single
    // space.
    EXPECT_EQ(HXEmailSharing::shareBody("t", "http://p", "http://a.mp3"),
              "我从白鹭新闻客户端分享新闻 【t】 <a href=\"http://p\">http://p</a> <a "
              "href=\"http://a.mp3\">http://a.mp3</a>");
    // Only the web's own schemes become links; any other address a reply gives stays text.
    const Case links[] = {
        {"t", "HTTPS://a.example/1", "<a href=\"HTTPS://a.example/1\">HTTPS://a.example/1</a>"},
        {"t", "javascript:alert(document.cookie)", "javascript:alert(document.cookie)"},
        {"t", "JavaScript:alert(1)", "JavaScript:alert(1)"},
        {"t", " http://a.example/", " http://a.example/"},
        {"t", "data:text/html,<script>x</script>", "data:text/html,&lt;script&gt;x&lt;/script&gt;"},
        {"t", "file:///etc/passwd", "file:///etc/passwd"},
        {"t", "//a.example/1", "//a.example/1"},
    };
    // Only http and https become links, and the scheme match ignores case, since "HTTPS" is
    // accepted. A leading space, another scheme or a scheme-relative "//" address is left as
    // escaped text.
    for (const auto& c : links)
        EXPECT_EQ(HXEmailSharing::shareBody(c.title, c.link),
                  "我从白鹭新闻客户端分享新闻 【t】 " + c.expected)
            << c.link;
    // The audio address is filtered the same way: "javascript:x" stays text after the page link.
    EXPECT_EQ(HXEmailSharing::shareBody("t", "http://p", "javascript:x"),
              "我从白鹭新闻客户端分享新闻 【t】 <a href=\"http://p\">http://p</a> javascript:x");
    const std::string longTitle(10000, 'x');
    // A 10000-character title appears whole in the body, so titles are not shortened.
    EXPECT_NE(HXEmailSharing::shareBody(longTitle, "l").find(longTitle), std::string::npos);
}

TEST_F(HXEmailSharingTest, TheFooterIsAppendedOnceWhateverIsSetAgain) {
    canSendMail(true);
    const std::string footer =
        "<p>zaze下载地址:<a href=\"http://store.example/app?id=1&amp;from=mail#top\">"
        "http://store.example/app?id=1&amp;from=mail#top</a></p>";
    // The footer wraps the store page URL with "&" escaped to "&amp;", while "?" and "#" stay as
    // they are.
    EXPECT_EQ(HXEmailSharing::footer(), footer);
    mail->setBody(std::string("body"));
    // setBody stores the given text with the footer appended. A text that already carries the
    // footer is not given a second one.
    EXPECT_EQ(mail->body(), "body" + footer);
    mail->setBody(std::string("body"));
    EXPECT_EQ(mail->body(), "body" + footer) << "the same text again: still one footer";
    mail->setBody(mail->body());
    EXPECT_EQ(mail->body(), "body" + footer) << "the stored body itself changes nothing";
    mail->setBody(std::nullopt);
    // Clearing the body leaves nothing at all, not even the footer.
    EXPECT_FALSE(mail->body());
}

TEST_F(HXEmailSharingTest, WithAComposerTheSheetShowsTheMessageAndClosesOnAnyOutcome) {
    canSendMail(true);
    mail->setSubject(std::string("春晓"));
    mail->setBody(HXEmailSharing::shareBody("春晓", "http://a.example/1"));
    mail->setIsHtml(true);
    mail->sendEMail();
    // Advancing the clock lets the composer presentation happen before the checks below.
    ns::testing::advance(1);

    auto composer = kits::testing::currentMailComposer();
    ASSERT_TRUE(composer);
    EXPECT_EQ(root->presentedViewController(), composer);
    EXPECT_EQ(composer->subject(), "春晓");
    EXPECT_TRUE(composer->toRecipients().empty()) << "no recipient is set";
    EXPECT_TRUE(composer->isHTML());
    EXPECT_EQ(composer->messageBody(), *mail->body());
    auto recorded = ui::testing::recorded("mail");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].details["body"].text(), mail->body());
    // With a composer available, no URL is opened.
    EXPECT_TRUE(ui::testing::recorded("openURL").empty());

    // A failed send still closes the sheet, so the result passed to the composer is not acted on.
    ASSERT_TRUE(kits::testing::finishMailComposer(kits::MFMailComposeResultFailed));
    ns::testing::advance(1);
    EXPECT_FALSE(root->presentedViewController()) << "the sheet closes, nothing is reported";
    EXPECT_FALSE(kits::testing::currentMailComposer());
}

TEST_F(HXEmailSharingTest, WithoutMailTheMailAppGetsEveryValueWhole) {
    canSendMail(false);
    mail->setSubject(std::string("A&B=C?"));
    mail->setBody(std::string("x & y #1"));
    mail->sendEMail();
    auto opened = ui::testing::recordedSummaries("openURL");
    ASSERT_EQ(opened.size(), 1u);
    const std::string& url = opened[0];
    // The URL has no recipient part, since none was set.
    ASSERT_TRUE(ns::hasPrefix(url, "mailto:?subject=")) << url;
    const auto bodyAt = url.find("&body=");
    ASSERT_NE(bodyAt, std::string::npos);
    // The offset 16 is the length of "mailto:?subject=" (7 + 1 + 8), and +6 below skips "&body=".
    // Both values decode back whole, so their "&", "=" and "?" were percent-encoded.
    EXPECT_EQ(ns::percentDecode(url.substr(16, bodyAt - 16)), "A&B=C?");
    EXPECT_EQ(ns::percentDecode(url.substr(bodyAt + 6)), *mail->body());
    // The body's "#", and the "#top" in its footer, are encoded too, so no fragment can cut the
    // body off.
    EXPECT_EQ(url.find('#'), std::string::npos);
    EXPECT_FALSE(root->presentedViewController());

    mail->setToRecipient(std::string("reader@example.com"));
    // A recipient goes between "mailto:" and the "?" of the query.
    EXPECT_TRUE(ns::hasPrefix(mail->mailtoURL(), "mailto:reader@example.com?subject=")) << mail->mailtoURL();
}

}  // namespace
