/*
 * Checks the share message's text fallbacks, how it picks and shrinks the thumbnail, and the keyed
 * archiving of messages and user info. The fixture points the render resource path at a temporary
 * folder that holds a 4×4 share icon, so every thumbnail fallback can be recognised by that size,
 * and it clears the path afterwards. noisyImage makes pictures whose PNG form is larger than the
 * thumbnail limit, which forces the shrinking path.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "CachedPictures.h"
#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Render/Color.h"
#include "Render/GraphicsContext.h"
#include "Render/Image.h"
#include "Render/RenderSettings.h"
#include "Share/HXShareMessage.h"
#include "Share/HXShareServiceUserInfo.h"
#include "ShareFixture.h"

namespace {

// A picture of coloured squares: noise keeps its PNG form large.
ui::ImagePtr noisyImage(double width, double height) {
    // The context is opaque at scale 1.0, so the picture's pixel size equals the requested size.
    ui::GraphicsBeginImageContextWithOptions(ui::Size(width, height), true, 1.0);
    auto context = ui::GraphicsGetCurrentContext();
    // With a fixed seed every run paints the same picture, so PNG sizes and the shrink results
    // stay the same from run to run.
    unsigned seed = 12345;
    for (int y = 0; y < height; y += 2) {
        for (int x = 0; x < width; x += 2) {
            seed = seed * 1103515245u + 12345u;
            // Red, green and blue come from three different byte ranges of the state, so
            // neighbouring squares rarely match and PNG compression gains little.
            context->setRGBFillColor(((seed >> 8) & 255) / 255.0, ((seed >> 16) & 255) / 255.0,
                                     ((seed >> 24) & 255) / 255.0, 1);
            ui::RectFill(ui::Rect(x, y, 2, 2));
        }
    }
    auto image = ui::GraphicsGetImageFromCurrentImageContext();
    ui::GraphicsEndImageContext();
    return image;
}

class HXShareMessageTest : public ShareTest {
protected:
    HXShareMessageTest() {
        // A bundle folder with the share icon the thumbnail falls back to.
        ui::render::setResourcePath(images_.path());
        ui::Image::solidColorImage(ui::Color::redColor(), ui::Size(4, 4))
            ->bitmap()
            .writePNG(images_.file("shareWeiboIcon.png"));
    }
    // The path is cleared so that later tests do not read resources from this fixture's folder.
    ~HXShareMessageTest() override { ui::render::setResourcePath(""); }
    testing_support::TempDir images_;
};

TEST_F(HXShareMessageTest, SessionTextsFallBackAndJoinThePassage) {
    auto message = HXShareMessage::message();
    // With no title set, both titles fall back to the same default text.
    EXPECT_EQ(message->sessionTitle(), "白鹭新闻");
    EXPECT_EQ(message->timelineTitle(), "白鹭新闻");
    message->setTitle("标题");
    EXPECT_EQ(message->sessionTitle(), "标题");

    struct Case {
        std::optional<std::string> summary, passage, expected;
    };
    // When both are present they are joined as the summary followed by the passage in brackets,
    // and either one alone is used as it is. With neither there is no summary. An empty summary
    // still counts as present, so only the bracketed passage shows.
    const Case cases[] = {
        {"abc", "xyz", "abc【xyz】"}, {std::nullopt, "xyz", "xyz"},
        {"abc", std::nullopt, "abc"}, {std::nullopt, std::nullopt, std::nullopt},
        {"", "xyz", "【xyz】"},
    };
    for (const auto& c : cases) {
        message->setSummary(c.summary);
        message->setArticleCopyText(c.passage);
        EXPECT_EQ(message->sessionSummary(), c.expected);
        EXPECT_EQ(message->timelineSummary(), c.expected);
    }
}

TEST_F(HXShareMessageTest, ImageIconUsesTheCachedPictureWithinTheThumbnailLimit) {
    auto small = ui::Image::solidColorImage(ui::Color::blueColor(), ui::Size(100, 80));
    auto large = noisyImage(300, 200);
    // This guards the test's premise: if the noisy picture did not exceed the limit, the shrinking
    // branch below would never run.
    ASSERT_GT(large->PNGRepresentation()->size(), HXShareMessage::kThumbnailByteLimit);
    CachedPictures cache;
    cache.put("http://img.example/small.png", small);
    cache.put("http://img.example/large.jpg", large);

    auto message = HXShareMessage::message();
    auto fallback = message->imageIcon();
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->size(), ui::Size(4, 4)) << "no image URL: the bundle icon";

    message->setImageUrl("http://img.example/missing.png");
    EXPECT_EQ(message->imageIcon()->size(), ui::Size(4, 4)) << "nothing cached: the bundle icon";

    // An upper-case scheme and host still find the entry stored in lower case.
    message->setImageUrl("HTTP://IMG.EXAMPLE/small.png");
    EXPECT_EQ(message->imageIcon(), small)
        << "a picture within the limit is used as it is, found under the URL's absolute text";

    message->setImageUrl("http://img.example/large.jpg");
    auto icon = message->imageIcon();
    ASSERT_TRUE(icon);
    EXPECT_LE(icon->PNGRepresentation()->size(), HXShareMessage::kThumbnailByteLimit);
    EXPECT_LT(icon->size().width, 300);
    // The source is 300×200, a ratio of 1.5, and the shrunk picture must stay within 0.05 of it.
    EXPECT_NEAR(icon->size().width / icon->size().height, 1.5, 0.05) << "the aspect ratio is kept";

    message->setImageUrl("not a url");
    EXPECT_EQ(message->imageIcon()->size(), ui::Size(4, 4));
}

TEST_F(HXShareMessageTest, APictureThatCannotFitFallsBackToTheShareIcon) {
    auto large = noisyImage(300, 200);
    // No PNG, not even of one pixel, fits in 40 bytes: the reduction stops at 1×1 and gives up.
    EXPECT_FALSE(HXShareMessage::imageFittingPNGBytes(large, 40));
    EXPECT_FALSE(HXShareMessage::imageFittingPNGBytes(nullptr, 40));
    // A 4000-byte limit is within reach, so a picture that fits it is returned instead of null.
    auto fits = HXShareMessage::imageFittingPNGBytes(large, 4000);
    ASSERT_TRUE(fits) << "a reachable limit is reached within the rounds";
    EXPECT_LE(fits->PNGRepresentation()->size(), 4000u);

    CachedPictures cache;
    // The cached bytes exist but decode to no image, and this must still end at the 4×4 icon
    // rather than at an empty thumbnail.
    cache.putFile("http://img.example/broken.png", ns::Data{'n', 'o', 't'});
    auto message = HXShareMessage::message();
    message->setImageUrl("http://img.example/broken.png");
    EXPECT_EQ(message->imageIcon()->size(), ui::Size(4, 4))
        << "a cached file that is no picture: the bundle icon";
}

TEST_F(HXShareMessageTest, ArchiveKeepsTheEightArchivedFields) {
    auto message = HXShareMessage::messageWithTitle("t", "s", "http://i/1.png", "http://l/1");
    message->setContent("c");
    message->setImageFinalUrl("http://i/final.png");
    message->setArticleCopyText("p");
    message->setImage(ui::Image::solidColorImage(ui::Color::greenColor(), ui::Size(3, 2)));
    message->setImageData(ns::Data{1, 2, 3});
    // imageData and linkUrl2 are set here only to show that archiving drops them.
    message->setLinkUrl2("http://l/2");

    auto back =
        ns::KeyedUnarchiver::unarchiveObjectWithData(ns::KeyedArchiver::archivedDataWithRootObject(message))
            .objectAs<HXShareMessage>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title(), "t");
    EXPECT_EQ(back->summary(), "s");
    EXPECT_EQ(back->content(), "c");
    EXPECT_EQ(back->imageUrl(), "http://i/1.png");
    EXPECT_EQ(back->imageFinalUrl(), "http://i/final.png");
    EXPECT_EQ(back->linkUrl(), "http://l/1");
    EXPECT_EQ(back->articleCopyText(), "p");
    ASSERT_TRUE(back->image());
    EXPECT_EQ(back->image()->size(), ui::Size(3, 2));
    EXPECT_FALSE(back->imageData());
    EXPECT_FALSE(back->linkUrl2());

    // A message with nothing set comes back with its optional fields still empty.
    auto empty = ns::KeyedUnarchiver::unarchiveObjectWithData(
                     ns::KeyedArchiver::archivedDataWithRootObject(HXFeedBackMessage::message()))
                     .objectAs<HXFeedBackMessage>();
    ASSERT_TRUE(empty) << "the subclass comes back as itself";
    EXPECT_FALSE(empty->title());
    EXPECT_FALSE(empty->image());
}

TEST_F(HXShareMessageTest, UserInfoArchiveRoundTrips) {
    auto info = HXShareServiceUserInfo::userInfoWithName("n", "http://icon");
    info->setDescription("d");
    auto back =
        ns::KeyedUnarchiver::unarchiveObjectWithData(ns::KeyedArchiver::archivedDataWithRootObject(info))
            .objectAs<HXShareServiceUserInfo>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->userName(), "n");
    EXPECT_EQ(back->iconURL(), "http://icon");
    EXPECT_EQ(back->description(), "d");
}

}  // namespace
