#pragma once
// HXBrowserPopView: the drop-down menu behind a content screen's "more" bar button: a dark panel under the
// bar's right end with one row per action (share, download, favourite) over a transparent layer that closes
// the menu when tapped anywhere else. Shown and hidden by its alpha alone, at once. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "UIKit/View.h"

// What the rows tell the menu's owner. Each operation is optional, and the menu asks whether its owner
// answers one (a row the owner does not answer leaves the menu open), so each has an interface of its own.
class HXBrowserPopViewShareDelegate {
public:
    virtual ~HXBrowserPopViewShareDelegate() = default;
    virtual void didClickToShare() = 0;
};
class HXBrowserPopViewDownloadDelegate {
public:
    virtual ~HXBrowserPopViewDownloadDelegate() = default;
    virtual void didClickToDownload() = 0;
};
class HXBrowserPopViewFavoriteDelegate {
public:
    virtual ~HXBrowserPopViewFavoriteDelegate() = default;
    virtual void didClickToFavorite() = 0;
};
// The delegate slot's type: an owner adds the interfaces of the rows it answers.
class HXBrowserPopViewDelegate {
public:
    virtual ~HXBrowserPopViewDelegate() = default;
};

inline constexpr const char* kHXBrowserPopShareTitle = "转发";
inline constexpr const char* kHXBrowserPopDownloadTitle = "下载";
inline constexpr const char* kHXBrowserPopFavoriteTitle = "收藏";

class HXBrowserPopView : public ui::View {
public:
    // Row tags: the action a row button stands for.
    static constexpr long kShareTag = 100;
    static constexpr long kDownloadTag = 101;
    static constexpr long kFavoriteTag = 102;

    // The owner passes the area under its navigation bar. Rows share, download, favourite.
    static std::shared_ptr<HXBrowserPopView> initWithFrame(const ui::Rect& frame);
    // Rows share, favourite.
    static std::shared_ptr<HXBrowserPopView> initNoDownLoadWithFrame(const ui::Rect& frame);
    // Rows share, download.
    static std::shared_ptr<HXBrowserPopView> initNoCollectWithFrame(const ui::Rect& frame);
    // Row share.
    static std::shared_ptr<HXBrowserPopView> initOnlyShareWithFrame(const ui::Rect& frame);

    explicit HXBrowserPopView(const ui::Rect& frame);
    std::string className() const override { return "HXBrowserPopView"; }

    // The closing layer, the panel and one row per title; titles and icon names pair up by place.
    void initSubviews(const std::vector<std::string>& titles, const std::vector<std::string>& icons);

    void show() { setAlpha(1); }
    void hide() { setAlpha(0); }
    // Only at full opacity: the alpha cut to a whole number.
    bool isShown() const { return static_cast<long>(alpha()) != 0; }

    // A row's touch-up-inside: the owner hears the row's action when it answers it, after the menu hid.
    void menuBtnClick(const ui::View& button);

    std::shared_ptr<HXBrowserPopViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HXBrowserPopViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The panel holding the rows.
    const ui::ViewPtr& panel() const { return panel_; }

    // Panel geometry, laid out for a 320-point screen: its right edge at x 310.
    static constexpr double kPanelX = 208;
    static constexpr double kPanelY = 3;
    static constexpr double kPanelWidth = 102;
    static constexpr double kRowTop = 7;
    static constexpr double kRowHeight = 48;

private:
    std::weak_ptr<HXBrowserPopViewDelegate> delegate_;
    ui::ViewPtr panel_;
};

using HXBrowserPopViewPtr = std::shared_ptr<HXBrowserPopView>;
