#pragma once
// RoundProgressButton: the common drawing of the round play and record buttons. A bundle picture fills the
// button and, over it, a band along the edge of the centred square grows clockwise from twelve o'clock with
// the fraction set (played part or recording level). The players, the recorder and the screens set the
// picture, the fraction and the colour; the button holds no audio logic. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Render/Image.h"
#include "UIKit/Animation.h"
#include "UIKit/Button.h"
#include "UIKit/ImageView.h"

class RoundProgressButton : public ui::Button, public ui::AnimationDelegate {
public:
    explicit RoundProgressButton(const ui::Rect& frame);

    float progress() const { return progress_; }
    // Stores the fraction (0 no ring, 1 full ring) and redraws.
    void setProgress(float progress);
    void setColourR(float r, float G, float B, float A);
    float r() const { return r_; }
    float g() const { return g_; }
    float b() const { return b_; }
    float a() const { return a_; }

    // Changing the picture does not redraw by itself; callers ask for a redraw.
    const std::string& imageName() const { return imageName_; }
    void setImageName(std::string name) { imageName_ = std::move(name); }
    const ui::ImagePtr& image() const { return image_; }
    void setImage(ui::ImagePtr image) { image_ = std::move(image); }

    // The two squares, as drawing computes them from the button's frame.
    void setupCircleRect();
    const ui::Rect& outerCircleRect() const { return outerCircleRect_; }
    const ui::Rect& innerCircleRect() const { return innerCircleRect_; }

    // A picture turning once every 2 s over the button, the ring hidden; offered to callers that wait.
    void startSpin();
    void stopSpin();
    const std::shared_ptr<ui::ImageView>& loadingView() const { return loadingView_; }
    void animationDidStart(const ui::AnimationPtr& animation) override;
    void animationDidStop(const ui::AnimationPtr& animation, bool finished) override;

    void drawRect(const ui::Rect& rect) override;

protected:
    // The pictures under which no ring is drawn.
    virtual bool isRestingImage(const std::string& name) const = 0;
    // Distances of the band's outer and inner edge from the square's edge.
    virtual double outerRingDistance() const { return 3; }
    virtual double innerRingDistance() const { return 8; }
    // Drawn between the picture and the ring (the record button's badge).
    virtual void drawBadge(const ui::Rect& /*rect*/) {}

private:
    void computeCircleRects(const ui::Rect& rect);

    float r_ = 195.0f / 255.0f;
    float g_ = 143.0f / 255.0f;
    float b_ = 29.0f / 255.0f;
    float a_ = 1.0f;
    float progress_ = 0;
    ui::Rect outerCircleRect_;
    ui::Rect innerCircleRect_;
    ui::ImagePtr image_;
    std::shared_ptr<ui::ImageView> loadingView_;
    std::string imageName_;
};
