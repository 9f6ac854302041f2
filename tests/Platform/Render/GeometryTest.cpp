/*
 * Checks the rectangle and affine-transform helpers. Rectangles are rounded outward, intersected,
 * joined, inset and tested for points. Transforms are composed in order, rotated on a y-down
 * screen, inverted, and used to take the bounding box of a turned rectangle.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "Render/Geometry.h"

namespace {

using namespace ui;

TEST(Geometry, IntegralFloorsTheOriginAndCeilsTheFarEdge) {
    struct Case {
        Rect in, out;
    };
    // A negative size is normalised first: (10, 10, -5, -5) spans 5..10, so it gives (5, 5, 5, 5).
    // In (-0.5, 1.2, 1, 1), x floors to -1 and the far edge 0.5 ceils to 1, giving width 2. y
    // floors to 1 and 2.2 ceils to 3, giving height 2.
    for (const Case& c :
         {Case{Rect(0.5, 0.5, 10, 10), Rect(0, 0, 11, 11)}, Case{Rect(-0.5, 1.2, 1, 1), Rect(-1, 1, 2, 2)},
          Case{Rect(10, 10, -5, -5), Rect(5, 5, 5, 5)}, Case{Rect(1, 2, 3, 4), Rect(1, 2, 3, 4)}}) {
        EXPECT_EQ(RectIntegral(c.in), c.out);
    }
    EXPECT_TRUE(RectIsNull(RectIntegral(RectNull)));
}

TEST(Geometry, IntersectionUnionAndContainment) {
    Rect a(0, 0, 10, 10);
    EXPECT_EQ(RectIntersection(a, Rect(5, 5, 10, 10)), Rect(5, 5, 5, 5));
    EXPECT_TRUE(RectIsNull(RectIntersection(a, Rect(20, 0, 5, 5))));
    EXPECT_FALSE(RectIntersectsRect(a, Rect(10, 0, 5, 5))) << "sharing an edge is no overlap";
    EXPECT_TRUE(RectIntersectsRect(a, Rect(9.5, 0, 5, 5)));
    EXPECT_EQ(RectUnion(a, RectNull), a);
    // The union spans x from 0 to 21 and y from -5 to 10, which gives (0, -5, 21, 15).
    EXPECT_EQ(RectUnion(a, Rect(20, -5, 1, 1)), Rect(0, -5, 21, 15));
    EXPECT_TRUE(RectContainsPoint(a, {0, 0}));
    EXPECT_FALSE(RectContainsPoint(a, {10, 5})) << "the max edge is outside";
    // Insetting 6 from each side of a width of 10 leaves a negative width, which yields the null
    // rectangle.
    EXPECT_TRUE(RectIsNull(RectInset(a, 6, 0)));
    EXPECT_EQ(RectInset(a, 2, 3), Rect(2, 3, 6, 4));
    // Traced from the result, the fields read top 1, left 2, bottom 3, right 4. The width is 10 -
    // 2 - 4 = 4 and the height is 10 - 1 - 3 = 6.
    EXPECT_EQ(EdgeInsetsInsetRect(a, EdgeInsets{1, 2, 3, 4}), Rect(2, 1, 4, 6));
    EXPECT_EQ(RectGetMidX(Rect(10, 0, 20, 0)), 20);
}

TEST(Geometry, TransformsComposeInThePhonesOrder) {
    AffineTransform scaleThenMove =
        AffineTransformConcat(AffineTransformMakeScale(2, 2), AffineTransformMakeTranslation(10, 0));
    // Concat applies its first argument first: (1, 1) scales to (2, 2), then moves by 10 to (12,
    // 2).
    EXPECT_EQ(PointApplyAffineTransform({1, 1}, scaleThenMove), (Point{12, 2}));
    // Translate(t, ...) applies the translation before t.
    EXPECT_EQ(
        PointApplyAffineTransform({1, 1}, AffineTransformTranslate(AffineTransformMakeScale(2, 2), 10, 0)),
        (Point{22, 2}));

    // A quarter turn maps (1, 0) to (0, 1).
    Point turned = PointApplyAffineTransform({1, 0}, AffineTransformMakeRotation(std::numbers::pi / 2));
    EXPECT_NEAR(turned.x, 0, 1e-12);
    EXPECT_NEAR(turned.y, 1, 1e-12) << "positive angles turn clockwise on a y-down screen";

    AffineTransform t = AffineTransformRotate(AffineTransformMakeTranslation(3, 4), 0.7);
    AffineTransform roundTrip = AffineTransformConcat(t, AffineTransformInvert(t));
    // A transform followed by its inverse must give the identity: a and d equal 1, and b, c, tx
    // and ty equal 0.
    for (double v :
         {roundTrip.a - 1, roundTrip.b, roundTrip.c, roundTrip.d - 1, roundTrip.tx, roundTrip.ty}) {
        EXPECT_NEAR(v, 0, 1e-12);
    }
    AffineTransform singular = AffineTransformMakeScale(0, 1);
    // A zero scale cannot be inverted, and the transform comes back unchanged.
    EXPECT_EQ(AffineTransformInvert(singular), singular);

    // A quarter turn maps (x, y) to (-y, x). The 10 x 20 box then spans x -20..0 and y 0..10, so
    // its width is 20 and its height 10.
    Rect box =
        RectApplyAffineTransform(Rect(0, 0, 10, 20), AffineTransformMakeRotation(std::numbers::pi / 2));
    EXPECT_NEAR(box.origin.x, -20, 1e-9);
    EXPECT_NEAR(box.size.width, 20, 1e-9);
    EXPECT_NEAR(box.size.height, 10, 1e-9);
}

}  // namespace
