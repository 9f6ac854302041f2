// The loading cover: its three looks, the retry picture that alone takes the tap, the styles.

#include <gtest/gtest.h>

#include "Render/Image.h"
#include "UIKit/InteractionTesting.h"
#include "Widgets/HXActivityIndicatorCoverView.h"
#include "WidgetsTestSupport.h"

namespace {

// Each test gets a window from WindowFixture, and makeCover puts the cover into it so that taps at
// screen points can reach the cover's subviews.
class CoverViewTest : public widgets_testing::WindowFixture {
protected:
    std::shared_ptr<HXActivityIndicatorCoverView> makeCover(
        long style = HXActivityIndicatorCoverStyleDefault) {
        // The cover is 320 by 568, so its middle is at 160, 284. The expected frames below are
        // worked out from that size.
        auto cover = std::make_shared<HXActivityIndicatorCoverView>(ui::Rect{0, 0, 320, 568}, style);
        window->addSubview(cover);
        return cover;
    }
};

TEST_F(CoverViewTest, LoadingRetryAndLoadedLooks) {
    auto cover = makeCover();
    EXPECT_TRUE(cover->isHidden()) << "hidden until a load starts";
    // The picture's centre is at 205.5 + 105 / 2 = 258, which is 284 − 26. The spinner is centred
    // on the same point.
    EXPECT_EQ(cover->retryButton()->frame(), (ui::Rect{130, 205.5, 60, 105})) << "26 points above the middle";
    EXPECT_EQ(cover->indicator()->center(), (ui::Point{160, 258}));
    // This frame is in the picture's coordinates. An x of −50 with a width of 160 centres the
    // label on the 60-wide picture (−50 + 80 = 30), and a y of 105 equals the picture's height, so
    // the label starts at its bottom edge.
    EXPECT_EQ(cover->textLabel()->frame(), (ui::Rect{-50, 105, 160, 16})) << "hangs under the picture";
    EXPECT_EQ(cover->textLabel()->text(), "点击加载");

    cover->startAnimating();
    EXPECT_FALSE(cover->isHidden());
    EXPECT_TRUE(cover->isAnimating());
    EXPECT_TRUE(cover->retryButton()->isHidden());

    cover->textLabel()->setText("没有收藏记录");
    // No action and an empty target still give the retry look. The text set just before is kept,
    // not reset.
    cover->stopAnimationWithRetryAction(nullptr, {});
    EXPECT_FALSE(cover->isHidden());
    EXPECT_FALSE(cover->isAnimating());
    EXPECT_TRUE(cover->indicator()->isHidden());
    EXPECT_FALSE(cover->retryButton()->isHidden());
    EXPECT_EQ(cover->textLabel()->text(), "没有收藏记录") << "the screen's own empty text";

    // Unlike the retry variant, stopAnimating hides the whole cover.
    cover->stopAnimating();
    EXPECT_TRUE(cover->isHidden());
}

TEST_F(CoverViewTest, OnlyThePictureRetriesAndOnlyWithAnActionAndALiveTarget) {
    auto cover = makeCover();
    int reloads = 0;
    bool spinningWhenReloaded = false;
    // The int's value is never read. The pointer only stands for the screen, whose lifetime
    // decides whether a reload may run.
    auto screen = std::make_shared<int>(0);
    auto reload = [&] {
        ++reloads;
        spinningWhenReloaded = cover->isAnimating();
    };

    cover->stopAnimationWithRetryAction(reload, screen);
    ui::testing::tap(ui::Point{160, 345});
    EXPECT_EQ(reloads, 0) << "the text under the picture takes no tap";
    // Point 280 lies inside the picture, which spans y 205.5 to 310.5 on this cover.
    ui::testing::tap(ui::Point{160, 280});
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(spinningWhenReloaded) << "the spinner runs before the reload starts";
    EXPECT_TRUE(cover->retryButton()->isHidden());

    struct Case {
        const char* what;
        std::function<void()> action;
        std::shared_ptr<int> target;
    };
    // Each case leaves out one of the two. The reload count stays at 1 and the spinner stays off,
    // so the tap is ignored as a whole.
    for (const Case& c : {Case{"no action", nullptr, screen}, Case{"no target", reload, nullptr}}) {
        cover->stopAnimationWithRetryAction(c.action, c.target);
        ui::testing::tap(ui::Point{160, 280});
        EXPECT_EQ(reloads, 1) << c.what;
        EXPECT_FALSE(cover->isAnimating()) << c.what;
    }

    // A screen gone by the time of the tap reloads nothing; the spinner runs on.
    auto gone = std::make_shared<int>(0);
    cover->stopAnimationWithRetryAction(reload, gone);
    gone.reset();
    // tapped is called directly, with no screen point, so only the released target decides the
    // outcome.
    cover->tapped();
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(cover->isAnimating());
}

TEST_F(CoverViewTest, StylesSetBackgroundSpinnerAndPictures) {
    struct Case {
        long style;
        std::optional<ui::Color> background;
        std::optional<ui::ActivityIndicatorViewStyle> spinner;
        const char* picture;
    };
    // Style 2 looks like style 0. An unknown style such as 7 gets no background, no spinner and no
    // picture.
    const Case cases[] = {
        {0, ui::Color::whiteColor(), ui::UIActivityIndicatorViewStyleGray, "cover_reload_normal_article.png"},
        {1, ui::Color::blackColor(), ui::UIActivityIndicatorViewStyleWhite, "cover_reload_normal_photo.png"},
        {2, ui::Color::whiteColor(), ui::UIActivityIndicatorViewStyleGray, "cover_reload_normal_article.png"},
        {7, std::nullopt, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        auto cover = makeCover(c.style);
        EXPECT_EQ(cover->backgroundColor(), c.background) << c.style;
        EXPECT_EQ(cover->indicator() != nullptr, c.spinner.has_value()) << c.style;
        // The spinner's style is read only when one is expected, because indicator() is null
        // otherwise.
        if (c.spinner) EXPECT_EQ(cover->indicator()->activityIndicatorViewStyle(), *c.spinner);
        auto picture = cover->retryButton()->imageForState(ui::UIControlStateNormal);
        EXPECT_EQ(picture, c.picture ? ui::Image::imageNamed(c.picture) : nullptr) << c.style;
        cover->startAnimating();  // a cover without a spinner still shows and hides
        EXPECT_FALSE(cover->isHidden());
    }
}

}  // namespace
