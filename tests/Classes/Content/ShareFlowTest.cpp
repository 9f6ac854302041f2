// The short-link request and the messages of the article browser's share flow, against the demo server's
// microblog endpoint.

#include <gtest/gtest.h>

#include "BrowserFixture.h"
#include "Content/NewsBrowserController.h"
#include "Content/WeiboShortLink.h"
#include "Share/HXEmailSharing.h"
#include "Share/HXShareBoardItem.h"
#include "Share/HXShareEngine.h"
#include "UIKit/Recorder.h"
#include "Utility/NSStringurlEncoding.h"

namespace {

using content_testing::BrowserFixture;
using ns::testing::runUntilIdle;
using ns::testing::spinUntil;

constexpr const char* kShortLinkPath = "2/short_url/shorten.json";

// Table-driven check of the reply parser. A body counts only when it is a JSON array, or an object
// whose "urls" is an array. Only the last record is read, and it must be an object whose url_short
// is a non-empty string. For example, records a then b give b, while a then a bare string gives
// nothing.
TEST(WeiboShortLinkReply, OnlyALastRecordWithAShortLinkTextIsTaken) {
    struct Case {
        // An absent body stands for no reply at all. An absent link means the parser must yield
        // nothing.
        std::optional<std::string> body;
        std::optional<std::string> link;
    };
    const Case cases[] = {
        {R"({"urls":[{"url_short":"http://t.cn/a","url_long":"x"}]})", "http://t.cn/a"},
        {R"([{"url_short":"http://t.cn/a"},{"url_short":"http://t.cn/b"}])", "http://t.cn/b"},
        {R"({"urls":[{"url_short":"http://t.cn/a"},{"url_short":"http://t.cn/b"}]})", "http://t.cn/b"},
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"not json", std::nullopt},
        {R"({"error":"source paramter(appkey) is missing","error_code":10006})", std::nullopt},
        {R"({"urls":[]})", std::nullopt},
        {R"([])", std::nullopt},
        {R"({"urls":{"url_short":"http://t.cn/a"}})", std::nullopt},
        {R"({"urls":"http://t.cn/a"})", std::nullopt},
        {R"({"urls":[{"url_short":"http://t.cn/a"},"http://t.cn/b"]})", std::nullopt},
        {R"({"urls":[{"url_short":"http://t.cn/a"},{"url_long":"x"}]})", std::nullopt},
        {R"({"urls":[{"url_short":12345}]})", std::nullopt},
        {R"({"urls":[{"url_short":""}]})", std::nullopt},
        {R"({"urls":[{"url_short":null}]})", std::nullopt},
        {R"("http://t.cn/a")", std::nullopt},
        {R"(42)", std::nullopt},
    };
    for (const Case& c : cases) {
        // Labels each failure with its body, or "(none)" when there is no body, since every case
        // reports from the same line.
        SCOPED_TRACE(c.body.value_or("(none)"));
        EXPECT_EQ(WeiboShortLink::shortLinkFromReply(c.body), c.link);
    }
}

class ShareFlowTest : public BrowserFixture {
protected:
    // Builds a browser for the link, gives it the fixture's abstract for that same link and pushes
    // it onto the stack. The stack and the returned pointer are the owners the closing-screen test
    // later drops.
    std::shared_ptr<NewsBrowserController> open(const std::string& link) {
        auto browser = std::make_shared<NewsBrowserController>();
        browser->initWithMainPageUrlString(link);
        browser->setCurrentAbstract(article(link));
        push(browser);
        return browser;
    }
};

// The first share click starts the short-link request. A message built before the reply arrives
// has no link. The reply then fills the slot after exactly one GET, and a later click sends
// nothing more.
TEST_F(ShareFlowTest, MessagesCarryTheShortLinkOnceItCameAndItIsAskedForOnce) {
    const std::string link = server->urlFor("pages/article/2.html?from=list&id=2");
    auto browser = open(link);
    browser->didClickToShare();
    // A share chosen before the reply: title, text and picture, no link.
    auto early = browser->configShareMessage(std::nullopt, 2);
    EXPECT_EQ(early->title(), "老街的茶馆");
    EXPECT_EQ(early->summary(), "文章记录了当地人的日常生活。");
    EXPECT_EQ(early->imageUrl(), browser->currentAbstract()->imageUrl());
    EXPECT_FALSE(early->linkUrl());

    // Waits for the asynchronous reply. The ASSERT ends the test here if the reply never lands, so
    // later checks don't dereference an empty slot.
    ASSERT_TRUE(spinUntil([&] { return browser->weiboShortLink().has_value(); }));
    ASSERT_EQ(requestsFor(kShortLinkPath), 1u);
    const demo::LoggedRequest sent = lastRequestFor(kShortLinkPath);
    EXPECT_EQ(sent.method, "GET");
    // The long link goes through NSStringurlEncoding, so its own "?", "&" and "=" reach the server
    // inside url_long instead of splitting into extra parameters.
    EXPECT_EQ(sent.query, "source=1234567890&url_long=" + NSStringurlEncoding::urlEncoding(link));
    // rfind at position 0 returning 0 is a prefix test. The demo server shortens to its base URL
    // followed by "s/".
    EXPECT_EQ(browser->weiboShortLink()->rfind(server->baseURL() + "s/", 0), 0u);

    browser->didClickToShare();
    // Lets any request the second click might start reach the server before the count is checked.
    runUntilIdle();
    EXPECT_EQ(requestsFor(kShortLinkPath), 1u) << "a held short link is not asked for again";
    // A selected passage is passed in, and it becomes the message's copy text beside the held
    // short link.
    auto late = browser->configShareMessage(std::string("选中的一段"), 1);
    EXPECT_EQ(late->linkUrl(), browser->weiboShortLink());
    EXPECT_EQ(late->articleCopyText(), "选中的一段");
}

// Every share action builds a fresh board. The board wired to the flow disables the swipe-back pan
// until the board is cancelled or hidden.
TEST_F(ShareFlowTest, EachShareShowsANewBoardAndSwipeBackIsOffWhileItIsUp) {
    auto browser = open(server->urlFor("pages/article/2.html"));
    browser->didClickToShare();
    const auto first = browser->shareFlow()->shareBoardView();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->delegate(), browser->shareFlow());
    EXPECT_FALSE(browser->isPanValid());
    first->cancelAction();
    EXPECT_TRUE(browser->isPanValid());
    // Moves the test clock one step so the first dismissal finishes before the next share begins.
    ns::testing::advance(1);

    browser->cellShareItemActionWithText(std::string("一段"));
    const auto second = browser->shareFlow()->shareBoardView();
    ASSERT_NE(second, first);
    // Replacing the board clears the old board's delegate, so only the newest board can report
    // back to the flow.
    EXPECT_FALSE(first->delegate()) << "the old board lets go of the screen";
    EXPECT_EQ(second->articleCopyText(), "一段");
    EXPECT_FALSE(browser->isPanValid());
    second->hidden();
    ns::testing::advance(1);
    EXPECT_TRUE(browser->isPanValid());
}

TEST_F(ShareFlowTest, TheChosenServiceGetsTheMessageAndTheEmailTheItemsOwnLink) {
    // Registers service type 2 so that choosing identifier "2" reaches the recorded kit calls.
    HXShareEngine::defaultEngine().registerApplicationWithServicesType({2});
    // The "&" and "<>" in this link let the email check tell the item's own link apart from the
    // short link.
    auto browser = open(server->urlFor("pages/article/2.html?a=1&b=<2>"));
    browser->setWeiboShortLink(std::string("http://t.cn/short"));
    // Simulates a tap: it opens a board, makes an item with the identifier and hands it to the
    // flow. Any selection must turn swipe-back on again.
    auto choose = [&](const std::string& identifier) {
        browser->didClickToShare();
        auto item = std::make_shared<HXShareBoardItem>(ui::Rect{0, 0, 60, 62});
        item->setShareBoardItemIdentifier(identifier);
        browser->shareFlow()->shareBoardViewDidSelectButton(item, std::nullopt);
        EXPECT_TRUE(browser->isPanValid()) << identifier;
        ns::testing::advance(1);
    };

    choose("2");
    std::vector<ns::Dictionary> sent;
    // Keeps only the kit effects recorded as a send request, so other recorded calls don't affect
    // the count.
    for (const auto& effect : ui::testing::recorded("kit"))
        if (effect.summary == "wechat sendReq") sent.push_back(effect.details);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ns::Value(sent[0])["message"]["title"].text(), "老街的茶馆");
    // The service message links to the held short link, not the long article link.
    EXPECT_EQ(ns::Value(sent[0])["message"]["pageURL"].text(), "http://t.cn/short");

    const auto kitCalls = ui::testing::recorded("kit").size();
    // Identifier "2000" must add no kit effect, so the count taken just before stays unchanged.
    choose("2000");
    EXPECT_EQ(ui::testing::recorded("kit").size(), kitCalls) << "saving to the album does nothing here";

    // Identifier "1000" fills the shared email sharer. Its HTML body is built from the title and
    // the abstract's own link, plus the footer.
    choose("1000");
    auto mail = HXEmailSharing::sharedHXEmailSharing();
    EXPECT_EQ(mail->subject(), "老街的茶馆");
    EXPECT_TRUE(mail->isHtml());
    EXPECT_EQ(mail->body(), HXEmailSharing::shareBody("老街的茶馆", *browser->currentAbstract()->link()) +
                                HXEmailSharing::footer());
    EXPECT_EQ(mail->body()->find("t.cn/short"), std::string::npos);
}

// Each single-bit type from 1 to 1024 carries the abstract's picture. Zero, the combined value 3,
// the board identifiers 1000 and 2000, and 2048 carry none.
TEST_F(ShareFlowTest, OnlyServiceSharesCarryTheItemsPicture) {
    auto browser = open(server->urlFor("pages/article/2.html"));
    for (int type : {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024}) {
        EXPECT_EQ(browser->configShareMessage(std::nullopt, type)->imageUrl(),
                  browser->currentAbstract()->imageUrl())
            << type;
    }
    for (int type : {0, 3, 1000, 2000, 2048}) {
        EXPECT_FALSE(browser->configShareMessage(std::nullopt, type)->imageUrl()) << type;
    }
}

// Three refusals are scripted: an empty url list, a 403 error body and an HTML page. None of them
// may overwrite a link already held.
TEST_F(ShareFlowTest, ARefusedReplyLeavesTheSlotAsItWas) {
    auto browser = open(server->urlFor("pages/article/2.html"));
    const std::vector<demo::ScriptedReply> refusals = [] {
        demo::ScriptedReply empty;
        empty.body = R"({"urls":[]})";
        demo::ScriptedReply error;
        error.status = 403;
        error.body = R"({"error":"source paramter(appkey) is missing","error_code":10006})";
        demo::ScriptedReply page;
        page.contentType = "text/html";
        page.body = "<html><body>busy</body></html>";
        return std::vector<demo::ScriptedReply>{empty, error, page};
    }();
    browser->setWeiboShortLink(std::string("http://t.cn/old"));
    for (std::size_t i = 0; i < refusals.size(); ++i) {
        server->pushReply(kShortLinkPath, refusals[i]);
        // Asked for even with a link held, as the essay reader and the dialogue screen do.
        browser->shareFlow()->generateWeiboShortLink(browser->currentAbstract()->link(), false);
        // Waiting until no request is pending ensures the reply was fully handled before the slot
        // is checked.
        ASSERT_TRUE(spinUntil([] { return WeiboShortLink::testing::pendingRequests() == 0; }));
        // The count rising by one each round proves every call reached the server. The unchanged
        // slot is therefore due to the refusal, not to a skipped request.
        EXPECT_EQ(requestsFor(kShortLinkPath), i + 1);
        EXPECT_EQ(browser->weiboShortLink(), "http://t.cn/old");
    }
}

// The scripted reply stays held under the name "short" until openGate, so the request is still in
// flight when the screen closes.
TEST_F(ShareFlowTest, AClosedScreenIsNotKeptAliveByItsShortLinkRequest) {
    demo::ScriptedReply held;
    held.holdUntil = "short";
    held.pass = true;
    server->pushReply(kShortLinkPath, held);
    std::weak_ptr<NewsBrowserController> weak;
    std::weak_ptr<NewsShareFlow> flow;
    {
        auto browser = open(server->urlFor("pages/article/2.html"));
        weak = browser;
        flow = browser->shareFlow();
        browser->didClickToShare();
        // Waits until the server is actually holding the request, so the screen closes while the
        // request is outstanding.
        ASSERT_TRUE(spinUntil([&] { return server->heldCount("short") == 1; }));
        stack->popViewControllerAnimated(false);
        runUntilIdle();
    }
    EXPECT_TRUE(weak.expired()) << "the request holds its screen weakly";
    EXPECT_TRUE(flow.expired());
    server->openGate("short");
    // The late answer finds no screen and is dropped.
    ASSERT_TRUE(spinUntil([] { return WeiboShortLink::testing::pendingRequests() == 0; }));
    // Still one request, because the dropped late answer starts no retry.
    EXPECT_EQ(requestsFor(kShortLinkPath), 1u);
}

}  // namespace
