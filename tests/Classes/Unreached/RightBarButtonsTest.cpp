/*
 * Checks the group of bar buttons. Each added button is 44 by 44 and lands 69 points right of the
 * previous one, while the group's frame widens leftward so its right edge stays at 320. Also
 * checks lookup by tag and the like button's two-leg pop animation.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Foundation/ManualClock.h"
#include "Render/Image.h"
#include "Unreached/RightBarButtonsView.h"
#include "Widgets/HXAlphaButton.h"

namespace {

TEST(RightBarButtons, AddedButtonsLineUpFlushWithTheBarsRightEdge) {
    auto group = std::make_shared<RightBarButtonsView>();
    struct Step {
        void (RightBarButtonsView::*add)(std::weak_ptr<const void>, const std::string&,
                                         RightBarButtonsView::Action);
        ui::Rect button;
        ui::Rect group;
    };
    // Group x is 320 minus its width: 320 - 44 = 276, 320 - 113 = 207 and 320 - 182 = 138, where
    // 113 = 69 + 44 and 182 = 138 + 44.
    const Step steps[] = {
        {&RightBarButtonsView::addFavoriteButtonWithTarget, {0, 0, 44, 44}, {276, 0, 44, 44}},
        {&RightBarButtonsView::addShareBarButtonWithTarget, {69, 0, 44, 44}, {207, 0, 113, 44}},
        {&RightBarButtonsView::addLikeButtonWithTarget, {138, 0, 44, 44}, {138, 0, 182, 44}},
    };
    for (const Step& step : steps) {
        ((*group).*step.add)({}, "pressed", nullptr);
        EXPECT_EQ(group->subviews().back()->frame(), step.button);
        EXPECT_EQ(group->frame(), step.group);
    }
    EXPECT_EQ(group->favoriteButton()->frame().origin.x, 0) << "found by tag whatever the order";
    EXPECT_EQ(group->shareButton()->tag(), 22);
    EXPECT_EQ(group->likeButton()->tag(), 24);

    // The count is the class's: a second group starts again at x 0.
    auto second = std::make_shared<RightBarButtonsView>();
    second->addLikeButtonWithTarget({}, "pressed", nullptr);
    EXPECT_EQ(second->frame(), (ui::Rect{276, 0, 44, 44}));
    EXPECT_EQ(second->likeButton()->frame(), (ui::Rect{0, 0, 44, 44}));
    second->setFavoriteButtonFavoritedImage();  // no such button: nothing
    EXPECT_FALSE(second->favoriteButton());
}

TEST(RightBarButtons, ThePopShowsTheNewPictureOnlyOnceBackToSize) {
    auto group = std::make_shared<RightBarButtonsView>();
    group->addLikeButtonWithTarget({}, "like", nullptr);
    group->setLikeButtonLikeImage();
    auto like = group->likeButton();
    auto before = like->imageForState(ui::UIControlStateNormal);
    // The button first scales to 1.5. At 0.25 s it is shrinking back with the old picture still
    // set, and by 0.45 s the liked picture is in place.
    group->setLikeButtonLikedImageAnimated();
    EXPECT_EQ(like->transform(), ui::AffineTransformMakeScale(1.5, 1.5));
    ns::testing::advance(0.25);
    EXPECT_EQ(like->transform(), ui::AffineTransformIdentity) << "the second leg is under way";
    EXPECT_EQ(like->imageForState(ui::UIControlStateNormal), before);
    ns::testing::advance(0.2);
    ASSERT_TRUE(like->imageForState(ui::UIControlStateNormal));
    EXPECT_EQ(like->imageForState(ui::UIControlStateNormal)->name(), "navigationBarItem_liked_normal.png");
}

}  // namespace
