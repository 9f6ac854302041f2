#pragma once
// NewsCellMusic: a song. Its title with a small music icon after it, the line "歌手 : …" with the singer, the
// singer again in small type and the cover on the right; always 95 points high. Its read state lives only in
// its record.

#include <memory>

#include "Content/NewsCellIMG.h"
#include "UIKit/ImageView.h"

class NewsCellMusicContentView : public NewsCellNoneContentView {
public:
    NewsCellMusicContentView();
    ~NewsCellMusicContentView() override;
    std::string className() const override { return "NewsCellMusicContentView"; }

    void startDraw() override;
    // Pressed: grey, with the mask's pressed picture.
    void highlighted() override;
    void normalize() override;

    const std::shared_ptr<ui::ImageView>& thumbnail() const { return thumbnail_; }
    const std::shared_ptr<ui::ImageView>& thumbnailMask() const { return thumbnailMask_; }
    const std::shared_ptr<ui::ImageView>& musicIcon() const { return musicIcon_; }

private:
    std::shared_ptr<ui::ImageView> thumbnail_;
    std::shared_ptr<ui::ImageView> thumbnailMask_;
    std::shared_ptr<ui::ImageView> musicIcon_;
};

class NewsCellMusic : public NewsCellIMG {
public:
    // The card cell's set-up, then no selection style and nothing clipped.
    NewsCellMusic(long style, const std::string& reuseIdentifier);
    std::string className() const override { return "NewsCellMusic"; }
    static CellDisplayInfoPtr cellDisplayInfo(const AbstractPtr& abstract);

protected:
    CellContentViewPtr makeCellContentView() const override {
        return std::make_shared<NewsCellMusicContentView>();
    }
};
