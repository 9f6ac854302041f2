// The web view with its own selection menu.

#include <gtest/gtest.h>

#include "Content/NewsWebView.h"
#include "Foundation/NotificationCenter.h"
#include "UIKit/MenuController.h"
#include "UIKit/Pasteboard.h"

namespace {

// Records each operation the web view hands to its owner as selector:text, with "(none)" when
// there is no selected text.
class Reader : public NewsWebViewDelegate {
public:
    void newsWebViewWillRunSelector(const std::string& selector,
                                    const std::optional<std::string>& selectedText) override {
        // Selectors end in a colon of their own, so an entry reads for example "lookUp::" followed
        // by the text.
        heard.push_back(selector + ":" + selectedText.value_or("(none)"));
    }
    std::vector<std::string> heard;
};

// Lists the shared menu's items as title=action, in order.
std::vector<std::string> menuTitles() {
    std::vector<std::string> titles;
    for (const auto& item : ui::MenuController::sharedMenuController().menuItems())
        titles.push_back(item.title + "=" + item.action);
    return titles;
}

class NewsWebViewTest : public ::testing::Test {};

TEST_F(NewsWebViewTest, ChosenItemsRunTheOwnersOperationWithTheCopiedSelection) {
    auto webView = std::make_shared<NewsWebView>(ui::Rect{0, 0, 320, 480});
    auto reader = std::make_shared<Reader>();
    webView->setNewsWebViewdelegate(reader);
    webView->setCustomMenus({{"分享", "shareSelection:"}, {"查词", "lookUp:"}});
    // Custom items are put on the shared menu under actions numbered by their position, custom_0
    // and custom_1, whatever their selectors are.
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"分享=custom_0", "查词=custom_1"}));

    webView->setSelectedText(std::string("一段文字"));
    ui::MenuController::sharedMenuController().setMenuVisible(true);
    // Choosing item 1 first copies the selection to the pasteboard and then hands lookUp: to the
    // owner; custom_0 then hands shareSelection: over.
    ui::MenuController::sharedMenuController().performItemAtIndex(1);
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "一段文字");
    EXPECT_TRUE(webView->performAction("custom_0"));
    EXPECT_EQ(reader->heard, (std::vector<std::string>{"lookUp::一段文字", "shareSelection::一段文字"}));

    // Not ours: the normal way.
    for (const char* action : {"custom_", "custom_9", "custom_x", "select:"}) {
        // custom_9 is still accepted, though no menu stands behind it and no owner hears it. An
        // empty number, a non-number and a system action go the normal way and return false.
        EXPECT_EQ(webView->performAction(action), std::string(action) == "custom_9") << action;
    }
    EXPECT_EQ(reader->heard.size(), 2u) << "an item past the menus reaches nobody";
}

TEST_F(NewsWebViewTest, OnlyCustomItemsAndCopyAreOffered) {
    NewsWebView webView;
    for (const auto& [action, offered] : {std::pair{"custom_0", true},
                                          {"copy:", true},
                                          {"paste:", false},
                                          {"select:", false},
                                          {"selectAll:", false},
                                          {"define:", false}}) {
        // Only the custom actions and copy: are offered; paste, select, select-all and define are
        // refused.
        EXPECT_EQ(webView.canPerformAction(action), offered) << action;
    }
}

TEST_F(NewsWebViewTest, TheItemsComeBackWhenTheMenuHides) {
    auto webView = std::make_shared<NewsWebView>();
    webView->setCustomMenus({{"分享", "shareSelection:"}});
    // The shared items are cleared; the hide notification puts the custom items back.
    ui::MenuController::sharedMenuController().setMenuItems({});
    ns::NotificationCenter::defaultCenter().post(ui::UIMenuControllerDidHideMenuNotification);
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"分享=custom_0"}));
}

}  // namespace
