#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Kits/MFMailComposeViewController.h"
#include "KitsFixture.h"
#include "UIKit/Label.h"

namespace kits::testing {
namespace {

// Every text the composer's sheet shows, joined by new lines.
std::string shownTexts(const ui::ViewPtr& view) {
    std::string texts;
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) texts += label->text() + "\n";
    for (const auto& sub : view->subviews()) texts += shownTexts(sub);
    return texts;
}

using MailComposerTest = KitsTest;

// A mail app shows an HTML body as its text with the links' texts in place; a plain body shows as given.
TEST_F(MailComposerTest, AnHtmlBodyShowsItsTextAndLinksWithoutTheMarkup) {
    const std::string html =
        "我在看 【春晓 &amp; 秋思】 <a href=\"http://a.example/1\">http://a.example/1</a>"
        "<p>下载地址:<a href=\"http://b.example/\">商店</a></p>";
    auto composer = MFMailComposeViewController::create();
    composer->setMessageBody(html, true);
    const std::string shown = shownTexts(composer->view());
    EXPECT_NE(shown.find("我在看 【春晓 & 秋思】 http://a.example/1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("下载地址:商店"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('<'), std::string::npos) << shown;
    EXPECT_EQ(shown.find("&amp;"), std::string::npos) << shown;

    auto plain = MFMailComposeViewController::create();
    plain->setMessageBody("a <b> & c", false);
    EXPECT_NE(shownTexts(plain->view()).find("a <b> & c"), std::string::npos);
}

}  // namespace
}  // namespace kits::testing
