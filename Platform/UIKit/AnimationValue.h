#pragma once
// Internal: the values animations interpolate, and reading / writing them in layer properties by key path.

#include <optional>
#include <string>
#include <variant>

#include "Foundation/Value.h"
#include "Render/Color.h"
#include "Render/Geometry.h"
#include "UIKit/Layer.h"
#include "UIKit/Transform3D.h"

namespace ui::detail {

using AnimValue = std::variant<double, Point, Size, Rect, Transform3D, Color>;

std::optional<AnimValue> animValueFromValue(const ns::Value& value);
ns::Value valueFromAnimValue(const AnimValue& value);

// a + (b - a) * t, componentwise; transforms through their scale, rotation and translation. Values of
// different kinds give `b` from halfway.
AnimValue interpolate(const AnimValue& a, const AnimValue& b, double t);
AnimValue add(const AnimValue& a, const AnimValue& b);

// A key path split into the layer property it animates and the part of it ("scale", "rotation.z", "x" ...).
struct KeyPath {
    std::string property;
    std::string component;
};
KeyPath splitKeyPath(const std::string& keyPath);
bool isKnownProperty(const std::string& property);

// The value of a property (or a part of it); none for an unknown one.
std::optional<AnimValue> readKeyPath(const LayerProperties& properties, const KeyPath& keyPath);
// Writes a property (or part); values of the wrong kind are ignored.
void writeKeyPath(LayerProperties& properties, const KeyPath& keyPath, const AnimValue& value);

}  // namespace ui::detail
