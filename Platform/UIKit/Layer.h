#pragma once
// Layers: the geometry and look of every view (each view has one) and free-standing layers the app adds
// itself. A view's geometry lives in its layer: frame, bounds, centre (the position), transform, alpha
// (opacity), hidden, background colour and clipping. Sublayers of a view's layer include its subviews'
// layers, in subview order, so drawing and stacking follow one tree. Main thread.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Object.h"
#include "Foundation/Value.h"
#include "Render/BezierPath.h"
#include "Render/Color.h"
#include "Render/Geometry.h"
#include "Render/Image.h"
#include "UIKit/Transform3D.h"

namespace ui {

class Animation;
class Layer;
class View;
using LayerPtr = std::shared_ptr<Layer>;
using AnimationPtr = std::shared_ptr<Animation>;

inline constexpr const char* kCAGravityCenter = "center";
inline constexpr const char* kCAGravityTop = "top";
inline constexpr const char* kCAGravityBottom = "bottom";
inline constexpr const char* kCAGravityLeft = "left";
inline constexpr const char* kCAGravityRight = "right";
inline constexpr const char* kCAGravityTopLeft = "topLeft";
inline constexpr const char* kCAGravityTopRight = "topRight";
inline constexpr const char* kCAGravityBottomLeft = "bottomLeft";
inline constexpr const char* kCAGravityBottomRight = "bottomRight";
inline constexpr const char* kCAGravityResize = "resize";
inline constexpr const char* kCAGravityResizeAspect = "resizeAspect";
inline constexpr const char* kCAGravityResizeAspectFill = "resizeAspectFill";

// Every stored property of a layer, so the presentation copy is one assignment.
struct LayerProperties {
    Rect bounds;
    Point position;
    Point anchorPoint{0.5, 0.5};
    double zPosition = 0;
    Transform3D transform;
    Transform3D sublayerTransform;
    double opacity = 1;
    bool hidden = false;
    std::optional<Color> backgroundColor;
    double cornerRadius = 0;
    bool masksToBounds = false;
    double borderWidth = 0;
    Color borderColor = Color::blackColor();
    std::optional<BezierPath> shadowPath;
    Color shadowColor = Color::blackColor();
    double shadowOpacity = 0;
    double shadowRadius = 3;
    Size shadowOffset{0, -3};
    ImagePtr contents;
    std::string contentsGravity = kCAGravityResize;
    double contentsScale = 1;
    bool shouldRasterize = false;  // accepted, no effect
    double rasterizationScale = 1;
    std::string name;
    double strokeStart = 0;  // shape layers
    double strokeEnd = 1;
};

// What a running transition adds to a layer's drawing.
struct TransitionState {
    bool active = false;
    double alpha = 1;  // fade: the new look fades in
    Point offset;      // push / move-in: the new look slides in by this much (points, layer space)
};

class Layer : public ns::Object {
public:
    Layer();
    ~Layer() override;
    static LayerPtr layer() { return std::make_shared<Layer>(); }
    std::string className() const override { return "CALayer"; }

    // --- Geometry
    Rect bounds() const { return model_.bounds; }
    void setBounds(const Rect& bounds);
    Point position() const { return model_.position; }
    void setPosition(const Point& position);
    Point anchorPoint() const { return model_.anchorPoint; }
    void setAnchorPoint(const Point& anchorPoint);
    double zPosition() const { return model_.zPosition; }
    void setZPosition(double z) { model_.zPosition = z; }
    // The bounding box of the transformed bounds, placed by position and anchor point.
    Rect frame() const;
    void setFrame(const Rect& frame);
    Transform3D transform() const { return model_.transform; }
    void setTransform(const Transform3D& transform);
    AffineTransform affineTransform() const { return Transform3DGetAffineTransform(model_.transform); }
    void setAffineTransform(const AffineTransform& transform) {
        setTransform(Transform3DMakeAffineTransform(transform));
    }
    Transform3D sublayerTransform() const { return model_.sublayerTransform; }
    void setSublayerTransform(const Transform3D& transform) { model_.sublayerTransform = transform; }

    // --- Look
    double opacity() const { return model_.opacity; }
    void setOpacity(double opacity);
    bool isHidden() const { return model_.hidden; }
    void setHidden(bool hidden) { model_.hidden = hidden; }
    std::optional<Color> backgroundColor() const { return model_.backgroundColor; }
    void setBackgroundColor(std::optional<Color> color);
    double cornerRadius() const { return model_.cornerRadius; }
    void setCornerRadius(double radius);
    bool masksToBounds() const { return model_.masksToBounds; }
    void setMasksToBounds(bool masks) { model_.masksToBounds = masks; }
    double borderWidth() const { return model_.borderWidth; }
    void setBorderWidth(double width);
    Color borderColor() const { return model_.borderColor; }
    void setBorderColor(const Color& color) { model_.borderColor = color; }
    const std::optional<BezierPath>& shadowPath() const { return model_.shadowPath; }
    void setShadowPath(std::optional<BezierPath> path) { model_.shadowPath = std::move(path); }
    Color shadowColor() const { return model_.shadowColor; }
    void setShadowColor(const Color& color) { model_.shadowColor = color; }
    double shadowOpacity() const { return model_.shadowOpacity; }
    void setShadowOpacity(double opacity);
    double shadowRadius() const { return model_.shadowRadius; }
    void setShadowRadius(double radius) { model_.shadowRadius = radius; }
    Size shadowOffset() const { return model_.shadowOffset; }
    void setShadowOffset(const Size& offset) { model_.shadowOffset = offset; }
    const ImagePtr& contents() const { return model_.contents; }
    void setContents(ImagePtr image) { model_.contents = std::move(image); }
    const std::string& contentsGravity() const { return model_.contentsGravity; }
    void setContentsGravity(std::string gravity) { model_.contentsGravity = std::move(gravity); }
    double contentsScale() const { return model_.contentsScale; }
    void setContentsScale(double scale) { model_.contentsScale = scale; }
    bool shouldRasterize() const { return model_.shouldRasterize; }
    void setShouldRasterize(bool rasterize) { model_.shouldRasterize = rasterize; }
    double rasterizationScale() const { return model_.rasterizationScale; }
    void setRasterizationScale(double scale) { model_.rasterizationScale = scale; }
    const std::string& name() const { return model_.name; }
    void setName(std::string name) { model_.name = std::move(name); }
    const LayerProperties& modelProperties() const { return model_; }

    // Arbitrary values the app hangs on a layer (setValue:forKey:).
    void setValue(const std::string& key, ns::Value value);
    ns::Value valueForKey(const std::string& key) const;

    // --- Tree. Sublayers are owned; the superlayer is not.
    LayerPtr superlayer() const;
    Layer* superlayerPointer() const { return superlayer_; }
    const std::vector<LayerPtr>& sublayers() const { return sublayers_; }
    void addSublayer(LayerPtr layer);
    void insertSublayer(LayerPtr layer, long index);
    void insertSublayerBelow(LayerPtr layer, const Layer* sibling);
    void insertSublayerAbove(LayerPtr layer, const Layer* sibling);
    void replaceSublayer(const Layer* oldLayer, LayerPtr newLayer);
    void removeFromSuperlayer();
    // The view whose layer this is (its delegate on the phone); none for free-standing layers.
    View* owningView() const { return owningView_; }

    // --- Coordinates and hit testing (model values)
    Point convertPointToLayer(const Point& point, const Layer* layer) const;
    Point convertPointFromLayer(const Point& point, const Layer* layer) const;
    Rect convertRectToLayer(const Rect& rect, const Layer* layer) const;
    Rect convertRectFromLayer(const Rect& rect, const Layer* layer) const;
    // In the superlayer's coordinates.
    bool containsPoint(const Point& point) const;  // in this layer's own coordinates
    LayerPtr hitTest(const Point& pointInSuperlayer);

    // --- Drawing
    void setNeedsDisplay() { needsDisplay_ = true; }
    bool needsDisplay() const { return needsDisplay_; }
    // Custom drawing of a free-standing layer subclass, in its own coordinates, into the current context.
    virtual void drawInCurrentContext() {}

    // --- Animations. They change only what is shown (the presentation); the model keeps its values.
    // A same-key animation is replaced and stops with NO. An empty key gets a made-up one. The animation is
    // copied.
    void addAnimation(const AnimationPtr& animation, const std::string& key);
    AnimationPtr animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();

    // A free-standing copy showing the values at the current clock time (no sublayers, no animations).
    LayerPtr presentationLayer() const;
    // The presentation values at `time` (clock seconds).
    LayerProperties presentationProperties(double time) const;
    TransitionState transitionState(double time) const;
    // Whether a block animation started without "allow user interaction" still runs on this layer.
    bool isBlockingInteraction() const;

    // Internal to the animation engine.
    struct RunningAnimation;

protected:
    // Starts the action a change of an animatable key gets: the enclosing block for a view's layer, an
    // implicit animation for a free-standing one. Call before storing the new model value.
    void willChangeValue(const std::string& key);
    void didChangeValue(const std::string& key);

    LayerProperties model_;

private:
    friend class View;
    friend struct AnimationEngine;

    void setOwningView(View* view) { owningView_ = view; }
    void detachFromSuperlayer();

    std::map<std::string, ns::Value> values_;
    Layer* superlayer_ = nullptr;  // the superlayer owns this one and clears the pointer when it goes
    std::vector<LayerPtr> sublayers_;
    View* owningView_ = nullptr;
    bool needsDisplay_ = false;

    std::vector<std::shared_ptr<RunningAnimation>> animations_;  // in the order added
    unsigned long attachedAtStep_ = 0;  // the animation step count when it joined a tree
    struct PendingChange;
    std::unique_ptr<PendingChange> pendingChange_;
};

// A layer that draws a path: fill (none = clear) then stroke.
class ShapeLayer : public Layer {
public:
    static std::shared_ptr<ShapeLayer> layer() { return std::make_shared<ShapeLayer>(); }
    std::string className() const override { return "CAShapeLayer"; }

    const std::optional<BezierPath>& path() const { return path_; }
    void setPath(std::optional<BezierPath> path) { path_ = std::move(path); }
    const std::optional<Color>& fillColor() const { return fillColor_; }
    void setFillColor(std::optional<Color> color) { fillColor_ = std::move(color); }
    const std::optional<Color>& strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<Color> color) { strokeColor_ = std::move(color); }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    const std::string& lineCap() const { return lineCap_; }
    void setLineCap(std::string cap) { lineCap_ = std::move(cap); }
    const std::string& lineJoin() const { return lineJoin_; }
    void setLineJoin(std::string join) { lineJoin_ = std::move(join); }
    double strokeStart() const { return modelProperties().strokeStart; }
    void setStrokeStart(double start);
    double strokeEnd() const { return modelProperties().strokeEnd; }
    void setStrokeEnd(double end);

    void drawInCurrentContext() override;

private:
    friend class Layer;
    std::optional<BezierPath> path_;
    std::optional<Color> fillColor_ = Color::blackColor();
    std::optional<Color> strokeColor_;
    double lineWidth_ = 1;
    std::string lineCap_ = "butt";
    std::string lineJoin_ = "miter";
};

}  // namespace ui
