#pragma once
// The web screens against the demo server: the settings point the short-link endpoint at it and name it, as
// "localhost", the app store; a plain screen at the bottom of the stack to push the browsers on.

#include <future>
#include <memory>
#include <string>

#include "ContentFixture.h"
#include "Foundation/Bundle.h"
#include "Foundation/ManualClock.h"
#include "Model/NewsAbstract.h"
#include "Net/Reachability.h"
#include "UIKit/WebView.h"

namespace content_testing {

class BrowserFixture : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        ns::Bundle::setSettingsOverride(ns::Value(ns::Dictionary{
            {"web", ns::Dictionary{{"appStoreHost", "localhost"}}},
            {"services",
             ns::Dictionary{{"sinaWeibo",
                             ns::Dictionary{{"appKey", "1234567890"},
                                            {"shortLinkURL", server->urlFor("2/short_url/shorten.json")}}}}},
        }));
        root = std::make_shared<HXViewController>();
        show(root);
    }

    void TearDown() override {
        net::testing::clearReachabilityStatus();
        ContentFixture::TearDown();
        ns::Bundle::setSettingsOverride(std::nullopt);
    }

    // Pushed without animation, its view loaded and on screen.
    void push(const HXViewControllerPtr& screen) {
        stack->pushViewController(screen, false);
        ns::testing::runUntilIdle();
    }

    static std::shared_ptr<NewsAbstract> article(const std::optional<std::string>& link,
                                                 std::int32_t likes = 7) {
        auto item = std::make_shared<NewsAbstract>();
        item->setAbstractId("20025");
        item->setTitle("老街的茶馆");
        item->setContent("文章记录了当地人的日常生活。");
        item->setImageUrl("http://127.0.0.1/media/pic/photo-02.jpg");
        item->setLink(link);
        item->setLikeNum(likes);
        return item;
    }

    // The first navigation has ended, one way or the other: the page is shown.
    static bool waitForPage(ui::WebView& webView) {
        return ns::testing::spinUntil([&] { return webView.alpha() == 1 && !webView.isLoading(); });
    }

    // The page requests the server saw, by path.
    std::size_t requestsFor(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : server->requests()) count += request.path == path;
        return count;
    }

    demo::LoggedRequest lastRequestFor(const std::string& path) const {
        demo::LoggedRequest last;
        for (const auto& request : server->requests())
            if (request.path == path) last = request;
        return last;
    }

    HXViewControllerPtr root;
};

}  // namespace content_testing
