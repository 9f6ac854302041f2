#pragma once
// The layer's 4 x 4 transform, applied to row vectors as on the phone. Only what the layer tree draws
// matters: the affine part (rotation about z, scale, translation in the plane).

#include "Render/Geometry.h"

namespace ui {

struct Transform3D {
    double m11 = 1, m12 = 0, m13 = 0, m14 = 0;
    double m21 = 0, m22 = 1, m23 = 0, m24 = 0;
    double m31 = 0, m32 = 0, m33 = 1, m34 = 0;
    double m41 = 0, m42 = 0, m43 = 0, m44 = 1;
    friend bool operator==(const Transform3D&, const Transform3D&) = default;
};

inline const Transform3D Transform3DIdentity{};

bool Transform3DIsIdentity(const Transform3D& t);
bool Transform3DIsAffine(const Transform3D& t);
Transform3D Transform3DMakeScale(double sx, double sy, double sz);
// Radians about the axis (x, y, z); about z a positive angle turns clockwise on screen.
Transform3D Transform3DMakeRotation(double angle, double x, double y, double z);
Transform3D Transform3DMakeTranslation(double tx, double ty, double tz);
// `a` then `b`.
Transform3D Transform3DConcat(const Transform3D& a, const Transform3D& b);
// Each applies the new step first, then `t`.
Transform3D Transform3DScale(const Transform3D& t, double sx, double sy, double sz);
Transform3D Transform3DRotate(const Transform3D& t, double angle, double x, double y, double z);
Transform3D Transform3DTranslate(const Transform3D& t, double tx, double ty, double tz);
Transform3D Transform3DMakeAffineTransform(const AffineTransform& t);
AffineTransform Transform3DGetAffineTransform(const Transform3D& t);

// The plane part of a transform as scale, rotation and translation (skew is dropped), for interpolating and
// for the "transform.scale" / "transform.rotation.z" key paths.
struct TransformParts {
    double scaleX = 1, scaleY = 1;
    double rotation = 0;  // radians
    double translateX = 0, translateY = 0;
};
TransformParts decomposeTransform(const Transform3D& t);
Transform3D composeTransform(const TransformParts& parts);

}  // namespace ui
