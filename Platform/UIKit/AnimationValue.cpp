/*
 * Converts between ns::Value and the AnimValue variant, blends and adds AnimValues, and reads or
 * writes a layer property or one component of it through a dotted key path. A key path splits at
 * its first dot into a property and a component. readKeyPath reads the whole property, then picks
 * out the component. writeKeyPath reads the whole property, patches the component and stores the
 * whole back, so writing one component keeps the property's other parts. Values of different kinds
 * are never blended or added: interpolate switches from one to the other at the half-way point,
 * and add returns its first operand.
 */
#include "UIKit/AnimationValue.h"

#include "UIKit/Animation.h"

namespace ui::detail {

// Tries the kinds in a fixed order and returns the first match. An affine transform becomes a
// Transform3D, so both transform forms animate through the same path. A value of none of these
// kinds gives nullopt.
std::optional<AnimValue> animValueFromValue(const ns::Value& value) {
    if (auto number = value.number()) return AnimValue(*number);
    if (auto point = value.pointValue()) return AnimValue(*point);
    if (auto size = value.sizeValue()) return AnimValue(*size);
    if (auto rect = value.rectValue()) return AnimValue(*rect);
    if (auto transform = value.transformValue()) return AnimValue(Transform3DMakeAffineTransform(*transform));
    if (auto transform = transform3DFromValue(value)) return AnimValue(*transform);
    if (auto color = colorFromValue(value)) return AnimValue(*color);
    return std::nullopt;
}

// The reverse conversion. Colours and 3-D transforms need their own wrappers; every other
// alternative is wrapped by ns::Value directly.
ns::Value valueFromAnimValue(const AnimValue& value) {
    return std::visit(
        [](const auto& v) -> ns::Value {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Color>)
                return colorValue(v);
            else if constexpr (std::is_same_v<T, Transform3D>)
                return transform3DValue(v);
            else
                return ns::Value(v);
        },
        value);
}

namespace {

// Linear blend: t = 0 gives a and t = 1 gives b. A t outside 0-1 extrapolates, e.g. mix(10, 20,
// 1.5) = 25.
double mix(double a, double b, double t) {
    return a + (b - a) * t;
}
Point mix(Point a, Point b, double t) {
    return Point{mix(a.x, b.x, t), mix(a.y, b.y, t)};
}
Size mix(Size a, Size b, double t) {
    return Size{mix(a.width, b.width, t), mix(a.height, b.height, t)};
}

}  // namespace

// Two kinds cannot be blended, so the result shows a while t is below 0.5 and b from 0.5 on; e.g.
// t = 0.49 still returns a.
AnimValue interpolate(const AnimValue& a, const AnimValue& b, double t) {
    if (a.index() != b.index()) return t < 0.5 ? a : b;
    if (auto* x = std::get_if<double>(&a)) return mix(*x, std::get<double>(b), t);
    if (auto* x = std::get_if<Point>(&a)) return mix(*x, std::get<Point>(b), t);
    if (auto* x = std::get_if<Size>(&a)) return mix(*x, std::get<Size>(b), t);
    if (auto* x = std::get_if<Rect>(&a)) {
        const Rect& y = std::get<Rect>(b);
        return Rect(mix(x->origin, y.origin, t), mix(x->size, y.size, t));
    }
    // Transforms are blended by their decomposed scale, rotation and translation rather than by
    // matrix entries, so a turn passes through in-between angles. The result is composed from
    // these five parts only.
    if (auto* x = std::get_if<Transform3D>(&a)) {
        TransformParts p = decomposeTransform(*x), q = decomposeTransform(std::get<Transform3D>(b));
        TransformParts r;
        r.scaleX = mix(p.scaleX, q.scaleX, t);
        r.scaleY = mix(p.scaleY, q.scaleY, t);
        r.rotation = mix(p.rotation, q.rotation, t);
        r.translateX = mix(p.translateX, q.translateX, t);
        r.translateY = mix(p.translateY, q.translateY, t);
        return composeTransform(r);
    }
    // Any alternative not matched above is taken to be Color. Each channel, alpha included, is
    // blended on its own.
    const Color& x = std::get<Color>(a);
    const Color& y = std::get<Color>(b);
    return Color(mix(x.red(), y.red(), t), mix(x.green(), y.green(), t), mix(x.blue(), y.blue(), t),
                 mix(x.alpha(), y.alpha(), t));
}

// Used to apply additive and by values. If the kinds differ, a is returned unchanged and b is
// ignored.
AnimValue add(const AnimValue& a, const AnimValue& b) {
    if (a.index() != b.index()) return a;
    if (auto* x = std::get_if<double>(&a)) return *x + std::get<double>(b);
    if (auto* x = std::get_if<Point>(&a)) {
        const Point& y = std::get<Point>(b);
        return Point{x->x + y.x, x->y + y.y};
    }
    if (auto* x = std::get_if<Size>(&a)) {
        const Size& y = std::get<Size>(b);
        return Size{x->width + y.width, x->height + y.height};
    }
    if (auto* x = std::get_if<Rect>(&a)) {
        const Rect& y = std::get<Rect>(b);
        return Rect(x->origin.x + y.origin.x, x->origin.y + y.origin.y, x->size.width + y.size.width,
                    x->size.height + y.size.height);
    }
    // Operand order matters here: b is passed first and a second, and transforms that don't
    // commute give a different result if the order is swapped.
    if (auto* x = std::get_if<Transform3D>(&a)) return Transform3DConcat(std::get<Transform3D>(b), *x);
    const Color& x = std::get<Color>(a);
    const Color& y = std::get<Color>(b);
    // Channels are summed one by one, e.g. alpha 0.5 + 0.25 = 0.75.
    return Color(x.red() + y.red(), x.green() + y.green(), x.blue() + y.blue(), x.alpha() + y.alpha());
}

// Splits at the first dot only: "transform.rotation.z" gives property "transform" and component
// "rotation.z". A path with no dot gives an empty component, which stands for the whole property.
KeyPath splitKeyPath(const std::string& keyPath) {
    auto dot = keyPath.find('.');
    if (dot == std::string::npos) return KeyPath{keyPath, {}};
    return KeyPath{keyPath.substr(0, dot), keyPath.substr(dot + 1)};
}

// The same sixteen names that readProperty and writeProperty handle; a name outside this list can
// be neither read nor written.
bool isKnownProperty(const std::string& property) {
    static const char* known[] = {"position",        "bounds",       "transform",    "opacity",
                                  "backgroundColor", "cornerRadius", "borderWidth",  "borderColor",
                                  "shadowOpacity",   "shadowRadius", "shadowOffset", "anchorPoint",
                                  "zPosition",       "strokeEnd",    "strokeStart",  "sublayerTransform"};
    for (const char* name : known)
        if (property == name) return true;
    return false;
}

namespace {

std::optional<AnimValue> readProperty(const LayerProperties& p, const std::string& property) {
    if (property == "position") return p.position;
    if (property == "bounds") return p.bounds;
    if (property == "transform") return p.transform;
    if (property == "sublayerTransform") return p.sublayerTransform;
    if (property == "opacity") return p.opacity;
    // An unset background colour reads as clear, so animating from no colour starts from
    // transparent.
    if (property == "backgroundColor") return p.backgroundColor.value_or(Color::clearColor());
    if (property == "cornerRadius") return p.cornerRadius;
    if (property == "borderWidth") return p.borderWidth;
    if (property == "borderColor") return p.borderColor;
    if (property == "shadowOpacity") return p.shadowOpacity;
    if (property == "shadowRadius") return p.shadowRadius;
    if (property == "shadowOffset") return p.shadowOffset;
    if (property == "anchorPoint") return p.anchorPoint;
    if (property == "zPosition") return p.zPosition;
    if (property == "strokeEnd") return p.strokeEnd;
    if (property == "strokeStart") return p.strokeStart;
    return std::nullopt;
}

// Writes only when the value holds exactly T. A value of any other kind leaves the field as it
// was, with no error.
template <class T>
void assign(T& target, const AnimValue& value) {
    if (auto* v = std::get_if<T>(&value)) target = *v;
}

void writeProperty(LayerProperties& p, const std::string& property, const AnimValue& value) {
    if (property == "position")
        assign(p.position, value);
    else if (property == "bounds")
        assign(p.bounds, value);
    else if (property == "transform")
        assign(p.transform, value);
    else if (property == "sublayerTransform")
        assign(p.sublayerTransform, value);
    else if (property == "opacity")
        assign(p.opacity, value);
    else if (property == "backgroundColor") {
        // backgroundColor is optional, so it is set here directly instead of through assign; a
        // Color write always leaves it set.
        if (auto* c = std::get_if<Color>(&value)) p.backgroundColor = *c;
    } else if (property == "cornerRadius")
        assign(p.cornerRadius, value);
    else if (property == "borderWidth")
        assign(p.borderWidth, value);
    else if (property == "borderColor")
        assign(p.borderColor, value);
    else if (property == "shadowOpacity")
        assign(p.shadowOpacity, value);
    else if (property == "shadowRadius")
        assign(p.shadowRadius, value);
    else if (property == "shadowOffset")
        assign(p.shadowOffset, value);
    else if (property == "anchorPoint")
        assign(p.anchorPoint, value);
    else if (property == "zPosition")
        assign(p.zPosition, value);
    else if (property == "strokeEnd")
        assign(p.strokeEnd, value);
    else if (property == "strokeStart")
        assign(p.strokeStart, value);
}

// An empty component returns the whole value. A transform is decomposed first, and "scale" reports
// scaleX alone. A component the kind doesn't have gives nullopt, which makes readKeyPath fail.
std::optional<AnimValue> readComponent(const AnimValue& whole, const std::string& component) {
    if (component.empty()) return whole;
    if (auto* t = std::get_if<Transform3D>(&whole)) {
        TransformParts parts = decomposeTransform(*t);
        if (component == "scale") return parts.scaleX;
        if (component == "scale.x") return parts.scaleX;
        if (component == "scale.y") return parts.scaleY;
        if (component == "rotation" || component == "rotation.z") return parts.rotation;
        if (component == "translation.x") return parts.translateX;
        if (component == "translation.y") return parts.translateY;
        // "translation" is reported as a Size, width holding x and height holding y, so it can be
        // written back by the same shape.
        if (component == "translation") return Size{parts.translateX, parts.translateY};
        return std::nullopt;
    }
    if (auto* p = std::get_if<Point>(&whole)) {
        if (component == "x") return p->x;
        if (component == "y") return p->y;
        return std::nullopt;
    }
    if (auto* r = std::get_if<Rect>(&whole)) {
        if (component == "origin") return r->origin;
        if (component == "size") return r->size;
        if (component == "origin.x") return r->origin.x;
        if (component == "origin.y") return r->origin.y;
        if (component == "size.width") return r->size.width;
        if (component == "size.height") return r->size.height;
        return std::nullopt;
    }
    if (auto* s = std::get_if<Size>(&whole)) {
        if (component == "width") return s->width;
        if (component == "height") return s->height;
    }
    return std::nullopt;
}

// A write whose value kind doesn't fit the component is dropped; e.g. a Point written to "scale"
// leaves the transform untouched.
void writeComponent(AnimValue& whole, const std::string& component, const AnimValue& value) {
    if (component.empty()) {
        whole = value;
        return;
    }
    const double* number = std::get_if<double>(&value);
    if (auto* t = std::get_if<Transform3D>(&whole)) {
        TransformParts parts = decomposeTransform(*t);
        if (number && component == "scale")
            parts.scaleX = parts.scaleY = *number;
        else if (number && component == "scale.x")
            parts.scaleX = *number;
        else if (number && component == "scale.y")
            parts.scaleY = *number;
        else if (number && (component == "rotation" || component == "rotation.z"))
            parts.rotation = *number;
        else if (number && component == "translation.x")
            parts.translateX = *number;
        else if (number && component == "translation.y")
            parts.translateY = *number;
        else if (auto* size = std::get_if<Size>(&value); size && component == "translation") {
            // The Size maps back as width to x and height to y, mirroring readComponent.
            parts.translateX = size->width;
            parts.translateY = size->height;
        } else
            return;
        *t = composeTransform(parts);
        // The transform is recomposed only when some part was set, because the else branch above
        // returns first.
        return;
    }
    if (auto* p = std::get_if<Point>(&whole)) {
        if (number && component == "x") p->x = *number;
        if (number && component == "y") p->y = *number;
        return;
    }
    if (auto* r = std::get_if<Rect>(&whole)) {
        // "origin" takes a Point and "size" takes a Size; the number components cover single
        // fields of either.
        if (auto* o = std::get_if<Point>(&value); o && component == "origin") r->origin = *o;
        if (auto* s = std::get_if<Size>(&value); s && component == "size") r->size = *s;
        if (number && component == "origin.x") r->origin.x = *number;
        if (number && component == "origin.y") r->origin.y = *number;
        if (number && component == "size.width") r->size.width = *number;
        if (number && component == "size.height") r->size.height = *number;
        return;
    }
    // A Size whole accepts only "width" and "height" with a number; any other component leaves it
    // unchanged.
    if (auto* s = std::get_if<Size>(&whole)) {
        if (number && component == "width") s->width = *number;
        if (number && component == "height") s->height = *number;
    }
}

}  // namespace

// Gives nullopt when the property is unknown or the component doesn't exist for that property's
// kind.
std::optional<AnimValue> readKeyPath(const LayerProperties& properties, const KeyPath& keyPath) {
    auto whole = readProperty(properties, keyPath.property);
    if (!whole) return std::nullopt;
    return readComponent(*whole, keyPath.component);
}

// Read-modify-write of the whole property. An unknown property changes nothing, and a mismatched
// component stores back the unchanged whole.
void writeKeyPath(LayerProperties& properties, const KeyPath& keyPath, const AnimValue& value) {
    auto whole = readProperty(properties, keyPath.property);
    if (!whole) return;
    writeComponent(*whole, keyPath.component, value);
    writeProperty(properties, keyPath.property, *whole);
}

}  // namespace ui::detail
