/*
 * Builds and combines the layer's 4 x 4 transforms for row vectors: a point is multiplied on the
 * left, so Concat(a, b) applies a first and then b. Each Make function starts from the default
 * identity and sets only its own entries. Scale, Rotate and Translate put the new step in front of
 * `t` through Concat. The affine conversions and the parts functions read and write only the plane
 * entries (m11, m12, m21, m22, m41, m42), so whatever else a transform holds is lost on the way
 * out.
 */
#include "UIKit/Transform3D.h"

#include <cmath>

namespace ui {

bool Transform3DIsIdentity(const Transform3D& t) {
    return t == Transform3DIdentity;
}

bool Transform3DIsAffine(const Transform3D& t) {
    // Translation in the plane (m41, m42) is allowed. Every entry that involves z or the
    // perspective column must equal the identity's.
    return t.m13 == 0 && t.m14 == 0 && t.m23 == 0 && t.m24 == 0 && t.m31 == 0 && t.m32 == 0 && t.m33 == 1 &&
           t.m34 == 0 && t.m43 == 0 && t.m44 == 1;
}

Transform3D Transform3DMakeScale(double sx, double sy, double sz) {
    Transform3D t;
    t.m11 = sx;
    t.m22 = sy;
    t.m33 = sz;
    return t;
}

Transform3D Transform3DMakeRotation(double angle, double x, double y, double z) {
    double length = std::sqrt(x * x + y * y + z * z);
    // A zero axis has no direction, so it means no rotation. Normalising makes the axis length
    // irrelevant: (0, 0, 2) acts as (0, 0, 1).
    if (length == 0) return Transform3DIdentity;
    x /= length;
    y /= length;
    z /= length;
    double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    Transform3D t;
    // Row-vector convention: about z this gives [c s; -s c], clockwise on screen with y down.
    t.m11 = c + x * x * k;
    t.m12 = x * y * k + z * s;
    t.m13 = x * z * k - y * s;
    t.m21 = x * y * k - z * s;
    t.m22 = c + y * y * k;
    t.m23 = y * z * k + x * s;
    t.m31 = x * z * k + y * s;
    t.m32 = y * z * k - x * s;
    t.m33 = c + z * z * k;
    return t;
}

Transform3D Transform3DMakeTranslation(double tx, double ty, double tz) {
    Transform3D t;
    t.m41 = tx;
    t.m42 = ty;
    t.m43 = tz;
    return t;
}

// Computes R = A × B. With row vectors, p·A·B applies a first: Concat(scale 2, translate (10, 0))
// maps x = 1 to 2, then to 12.
Transform3D Transform3DConcat(const Transform3D& a, const Transform3D& b) {
    const double A[4][4] = {{a.m11, a.m12, a.m13, a.m14},
                            {a.m21, a.m22, a.m23, a.m24},
                            {a.m31, a.m32, a.m33, a.m34},
                            {a.m41, a.m42, a.m43, a.m44}};
    const double B[4][4] = {{b.m11, b.m12, b.m13, b.m14},
                            {b.m21, b.m22, b.m23, b.m24},
                            {b.m31, b.m32, b.m33, b.m34},
                            {b.m41, b.m42, b.m43, b.m44}};
    double R[4][4] = {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) R[i][j] += A[i][k] * B[k][j];
    return Transform3D{R[0][0], R[0][1], R[0][2], R[0][3], R[1][0], R[1][1], R[1][2], R[1][3],
                       R[2][0], R[2][1], R[2][2], R[2][3], R[3][0], R[3][1], R[3][2], R[3][3]};
}

Transform3D Transform3DScale(const Transform3D& t, double sx, double sy, double sz) {
    return Transform3DConcat(Transform3DMakeScale(sx, sy, sz), t);
}

Transform3D Transform3DRotate(const Transform3D& t, double angle, double x, double y, double z) {
    return Transform3DConcat(Transform3DMakeRotation(angle, x, y, z), t);
}

Transform3D Transform3DTranslate(const Transform3D& t, double tx, double ty, double tz) {
    // Because the new step comes first, it works in the units before `t`: Translate(scale 2, 10,
    // 0, 0) maps x = 0 to 10 and then to 20.
    return Transform3DConcat(Transform3DMakeTranslation(tx, ty, tz), t);
}

// The affine form [a b; c d; tx ty] goes into the x row, the y row and the translation row. All z
// entries stay at the identity.
Transform3D Transform3DMakeAffineTransform(const AffineTransform& a) {
    Transform3D t;
    t.m11 = a.a;
    t.m12 = a.b;
    t.m21 = a.c;
    t.m22 = a.d;
    t.m41 = a.tx;
    t.m42 = a.ty;
    return t;
}

AffineTransform Transform3DGetAffineTransform(const Transform3D& t) {
    return AffineTransform{t.m11, t.m12, t.m21, t.m22, t.m41, t.m42};
}

// scaleX and rotation are the length and angle of the first row. scaleY is the determinant divided
// by scaleX, so a mirrored transform gets a negative scaleY. Example: m11 = 2, m22 = 3 gives
// scaleX 2, rotation 0, determinant 6, scaleY 3. With a zero first row, the second row's length is
// used.
TransformParts decomposeTransform(const Transform3D& t) {
    TransformParts parts;
    parts.translateX = t.m41;
    parts.translateY = t.m42;
    parts.scaleX = std::sqrt(t.m11 * t.m11 + t.m12 * t.m12);
    parts.rotation = std::atan2(t.m12, t.m11);
    double determinant = t.m11 * t.m22 - t.m12 * t.m21;
    parts.scaleY = parts.scaleX != 0 ? determinant / parts.scaleX : std::sqrt(t.m21 * t.m21 + t.m22 * t.m22);
    return parts;
}

// Lays out the rows (sx·c, sx·s) and (−sy·s, sy·c), which is MakeRotation's turn about z with each
// row scaled. Decomposing the result gives the same parts back when scaleX is positive.
Transform3D composeTransform(const TransformParts& parts) {
    double c = std::cos(parts.rotation), s = std::sin(parts.rotation);
    Transform3D t;
    t.m11 = parts.scaleX * c;
    t.m12 = parts.scaleX * s;
    t.m21 = -parts.scaleY * s;
    t.m22 = parts.scaleY * c;
    t.m41 = parts.translateX;
    t.m42 = parts.translateY;
    return t;
}

}  // namespace ui
