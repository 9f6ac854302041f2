/*
 * Sets up and drives the arrow style of the refresh band. initAttributes sets fonts and spacing
 * and derives the arrow's centre from the inset. initViews builds the arrow layer, a gray spinner
 * on the same centre, and the left-aligned labels beside them. The status overrides then swap
 * arrow and spinner or turn the arrow. They use indicatorLayer_ and indicatorView_ without a
 * check, so initViews must run before any status change.
 */
#include "Widgets/HXArrowRefreshControl.h"

#include <numbers>

#include "Render/Image.h"
#include "UIKit/Animation.h"
#include "UIKit/Screen.h"

namespace {

constexpr const char* kArrowImage = "common_refresh_arrow.png";
// The arrow turns in a short layer transaction.
constexpr double kTurnDuration = 0.15;
// The labels start this far right of the arrow's centre.
constexpr double kLabelGap = 21;
// The first arrow sits this much above the spinner's line.
constexpr double kArrowLift = 3;

}  // namespace

void HXArrowRefreshControl::initAttributes() {
    HXRefreshControl::initAttributes();
    HXRefreshControlAttribute& a = attribute_;
    a.timeFontSize = 10;
    a.titleFontSize = 13;
    a.topInterval = 15;
    a.middleInterval = 2;
    a.bottomInterval = 15;
    a.offsetThreshold = 0;
    // The arrow padding below reads contentInsetTop after this call, so it follows whatever inset
    // the call leaves.
    deriveInsetFromLineHeights(lineHeightOfPullText("HelveticaNeue", a.titleFontSize),
                               lineHeightOfPullText("HelveticaNeue", a.timeFontSize));
    arrowAttribute_.indicatorXCenterLeftPadding = 105;
    // Half the inset less the middle interval: with an inset of 60 the centre sits 28 points above
    // the lower edge.
    arrowAttribute_.indicatorYCenterBottomPadding = a.contentInsetTop / 2 - a.middleInterval;
}

ui::LayerPtr HXArrowRefreshControl::makeArrowLayer(const std::string& imageName, double y) const {
    auto layer = ui::Layer::layer();
    ui::ImagePtr image = ui::Image::imageNamed(imageName);
    layer->setContents(image);
    // A picture that fails to load leaves a zero-sized layer rather than failing.
    layer->setBounds({0, 0, image ? image->size().width : 0, image ? image->size().height : 0});
    layer->setPosition({arrowAttribute_.indicatorXCenterLeftPadding, y});
    layer->setContentsGravity(ui::kCAGravityResizeAspect);
    layer->setContentsScale(ui::Screen::mainScreen().scale());
    return layer;
}

void HXArrowRefreshControl::initViews() {
    HXRefreshControl::initViews();
    const double height = bounds().size.height;
    const double arrowY = height - arrowAttribute_.indicatorYCenterBottomPadding - kArrowLift;
    indicatorLayer_ = makeArrowLayer(kArrowImage, arrowY);
    layer()->addSublayer(indicatorLayer_);

    indicatorView_ = std::make_shared<ui::ActivityIndicatorView>(ui::UIActivityIndicatorViewStyleGray);
    indicatorView_->setHidesWhenStopped(true);
    indicatorView_->stopAnimating();
    // The spinner takes the arrow's centre, so hiding one and starting the other reads as a swap
    // in place.
    indicatorView_->setCenter(indicatorLayer_->position());
    addSubview(indicatorView_);

    const double labelX = arrowAttribute_.indicatorXCenterLeftPadding + kLabelGap;
    // With a padding of 105 on a 320-wide band, the labels start at 126 and are 215 wide.
    const double labelWidth = bounds().size.width - arrowAttribute_.indicatorXCenterLeftPadding;
    for (const ui::LabelPtr& label : {titleLabel(), timeLabel()}) {
        label->setTextAlignment(ui::NSTextAlignmentLeft);
        ui::Rect frame = label->frame();
        frame.origin.x = labelX;
        frame.size.width = labelWidth;
        label->setFrame(frame);
    }
    reloadUIElements();
}

void HXArrowRefreshControl::reloadUIElements() {
    HXRefreshControl::reloadUIElements();
    // Until initViews has made the layer there is nothing to update; after that, each reload sets
    // the default arrow picture again.
    if (indicatorLayer_) indicatorLayer_->setContents(ui::Image::imageNamed(kArrowImage));
}

void HXArrowRefreshControl::setArrowWithImageName(const std::string& imageName) {
    ui::LayerPtr arrow =
        makeArrowLayer(imageName, bounds().size.height - arrowAttribute_.indicatorYCenterBottomPadding);
    // Replacing keeps the new arrow at the old one's place in the sublayer order.
    if (indicatorLayer_)
        layer()->replaceSublayer(indicatorLayer_.get(), arrow);
    else
        layer()->addSublayer(arrow);
    indicatorLayer_ = std::move(arrow);
}

void HXArrowRefreshControl::setNormalStatusWithForce(bool /*force*/) {
    ui::Transaction::begin();
    // With implicit actions off, the arrow shows unrotated at once instead of turning back.
    ui::Transaction::setDisableActions(true);
    indicatorLayer_->setTransform(ui::Transform3DIdentity);
    indicatorLayer_->setHidden(false);
    ui::Transaction::commit();
    // hidesWhenStopped, set in initViews, makes this hide the spinner too.
    indicatorView_->stopAnimating();
}

void HXArrowRefreshControl::setRefreshingStatusWithForce(bool /*force*/) {
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    indicatorLayer_->setHidden(true);
    indicatorLayer_->setTransform(ui::Transform3DIdentity);
    ui::Transaction::commit();
    indicatorView_->startAnimating();
}

void HXArrowRefreshControl::turnArrow(const ui::Transform3D& transform) {
    ui::Transaction::begin();
    // Unlike the status changes, these turns are animated.
    ui::Transaction::setAnimationDuration(kTurnDuration);
    indicatorLayer_->setTransform(transform);
    ui::Transaction::commit();
}

void HXArrowRefreshControl::setPullingDownStatusWithOffset(double /*offset*/) {
    turnArrow(ui::Transform3DIdentity);
}

void HXArrowRefreshControl::setPullingReleaseStatusWithOffset(double /*offset*/) {
    // Half a turn about the z axis points the arrow the other way.
    turnArrow(ui::Transform3DMakeRotation(std::numbers::pi, 0, 0, 1));
}

void HXArrowRefreshControl::setPullingNoneStatusWithOffset(double offset) {
    // Handled like a plain pull: the arrow turns back to its identity orientation.
    setPullingDownStatusWithOffset(offset);
}
