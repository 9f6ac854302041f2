#pragma once
// Coach marks: one-time hint overlays laid over the whole screen, a stretchable bubble with a picture and a
// short white text. An overlay goes away 5 s after it shows, or when a finger lifts from it (a finger held on
// it stops the timer); then its flag is written "1" in the standard user defaults at once, so the hint never
// shows again. The overlay's tag (1000 to 1005) is its identity and selects its flag. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Render/Image.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"
#include "UIKit/View.h"

class HXBgGuideView : public ui::View {
public:
    using ui::View::View;
    std::string className() const override { return "HXBgGuideView"; }

    // The subclasses build their bubble and then call this, which starts the 5 s timer.
    virtual void layoutSubviewsInView();
    void touchesBegan(const ui::TouchSet& touches, ui::Event* event) override;
    void touchesEnded(const ui::TouchSet& touches, ui::Event* event) override;
    // Records the flag, then takes the overlay and its parts off the screen.
    void p_RemoveBgGuideView();
    // The flag's key for the overlay's tag; none for a tag outside the table.
    std::optional<std::string> p_ShowSaveUserDefaultsKeyValue() const;

    static ui::ImagePtr p_GetBgImage();
    static std::shared_ptr<ui::ImageView> p_GetBgImageView(const ui::Rect& frame);
    static std::shared_ptr<ui::ImageView> p_ShowImageView(const ui::Rect& frame, ui::ImagePtr image);
    static std::shared_ptr<ui::Label> p_ShowLable(const ui::Rect& frame, const std::string& text);

    static constexpr double kShowSeconds = 5.0;
};

class HXRightOrLeftSlidePage : public HXBgGuideView {
public:
    using HXBgGuideView::HXBgGuideView;
    std::string className() const override { return "HXRightOrLeftSlidePage"; }
    void layoutSubviewsInView() override;
};

class HXMoreChannel : public HXBgGuideView {
public:
    using HXBgGuideView::HXBgGuideView;
    std::string className() const override { return "HXMoreChannel"; }
    void layoutSubviewsInView() override;
};

class HXPlayVideo : public HXBgGuideView {
public:
    using HXBgGuideView::HXBgGuideView;
    std::string className() const override { return "HXPlayVideo"; }
    void layoutSubviewsInView() override;
};

class HXUpDataFontsize : public HXBgGuideView {
public:
    using HXBgGuideView::HXBgGuideView;
    std::string className() const override { return "HXUpDataFontsize"; }
    void layoutSubviewsInView() override;
};

class HXLastPageView : public HXBgGuideView {
public:
    using HXBgGuideView::HXBgGuideView;
    std::string className() const override { return "HXLastPageView"; }
    void layoutSubviewsInView() override;
};

class HXWatchComment : public HXBgGuideView {
public:
    using HXBgGuideView::HXBgGuideView;
    std::string className() const override { return "HXWatchComment"; }
    void layoutSubviewsInView() override;
};

// Declared by the framework with nothing of its own.
class HXNavigationView : public HXBgGuideView {
public:
    using HXBgGuideView::HXBgGuideView;
    std::string className() const override { return "HXNavigationView"; }
};
