#pragma once
// NewsCellVideo: the ordinary article row, the text row plus a large picture under the source line when the
// item comes with one. A tap on the picture of a video item asks the list screen to play it in place.

#include <memory>
#include <optional>
#include <string>

#include "Content/NewsCellNone.h"
#include "UIKit/ImageView.h"

class NewsCellVideo;

// What the picture of a video row reports to its cell.
class NewsCellVideoContentViewDelegate {
public:
    virtual ~NewsCellVideoContentViewDelegate() = default;
    virtual void clickVideoImageView(const std::shared_ptr<ui::ImageView>& imageView,
                                     const std::optional<std::string>& videoUrl) = 0;
};

// What a video row reports to its list screen (the data source makes the screen every row's delegate).
class NewsCellVideoDelegate {
public:
    virtual ~NewsCellVideoDelegate() = default;
    virtual void clickVideoImageView(const std::shared_ptr<ui::ImageView>& imageView,
                                     const std::optional<std::string>& videoUrl, NewsCellVideo& cell) = 0;
};

class NewsCellVideoContentView : public NewsCellNoneContentView {
public:
    NewsCellVideoContentView();
    ~NewsCellVideoContentView() override;
    std::string className() const override { return "NewsCellVideoContentView"; }

    // The text drawing, then the picture: shown and loaded for an item with a picture, else hidden.
    void startDraw() override;
    // The picture's tap: only a video item asks to play, and only while nothing plays.
    void clickImageView();
    void startPlay() { isPlaying_ = true; }
    void stopPlay() { isPlaying_ = false; }
    bool isPlaying() const { return isPlaying_; }
    void setDelegate(std::weak_ptr<NewsCellVideoContentViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

private:
    std::shared_ptr<ui::ImageView> imageView_;
    bool tapAdded_ = false;
    bool isPlaying_ = false;
    std::weak_ptr<NewsCellVideoContentViewDelegate> delegate_;
};

class NewsCellVideo : public NewsCellNone, public NewsCellVideoContentViewDelegate {
public:
    using NewsCellNone::NewsCellNone;
    std::string className() const override { return "NewsCellVideo"; }

    // The text row's record; with a picture the row is 222 points taller, the picture under the source and
    // the hairline at the bottom. The content view keeps the text part's height.
    static CellDisplayInfoPtr cellDisplayInfo(const AbstractPtr& abstract);

    void initContentView() override;
    std::shared_ptr<NewsCellVideoContentView> videoContentView() const {
        return std::dynamic_pointer_cast<NewsCellVideoContentView>(cellContentView());
    }
    void startPlay();
    void stopPlay();
    void clickVideoImageView(const std::shared_ptr<ui::ImageView>& imageView,
                             const std::optional<std::string>& videoUrl) override;
};
