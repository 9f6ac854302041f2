#pragma once
// NewsCellIMG: the picture card of study items, a white card inset on a grey ground with a wide picture, a
// one-line title, up to four lines of content, the source and a like button; study items carry an earphone
// badge on the picture. The like button looks the like up, records a tap through the data manager and plays
// a short pop in the middle of the window. NewsCellRecommand is the same card with other fonts for daily
// picks.

#include <memory>

#include "Content/NewsCellNone.h"
#include "UIKit/Button.h"
#include "UIKit/ImageView.h"

class NewsCellIMGContentView : public NewsCellNoneContentView {
public:
    // Title 27 pt RGB 47,47,47, content 17 pt RGB 51,51,51.
    static const CellContentStyle& imgStyle();
    explicit NewsCellIMGContentView(const CellContentStyle& look = imgStyle());
    ~NewsCellIMGContentView() override;
    std::string className() const override { return "NewsCellIMGContentView"; }

    void startDraw() override;
    // A pressed card shows no highlight.
    void highlighted() override {}
    // The base's read marking, then the like is looked up again (it may have been given in the article).
    void deselected() override;
    void checkLikeState();
    void addLike();
    void commitLikeAnimation();
    bool isChecking() const { return isChecking_; }

    const std::shared_ptr<ui::ImageView>& thumbnail() const { return thumbnail_; }
    const std::shared_ptr<ui::ImageView>& frontCoverImage() const { return frontCoverImage_; }
    const std::shared_ptr<ui::ImageView>& earphoneImage() const { return earphoneImage_; }
    const std::shared_ptr<ui::Button>& likeBtn() const { return likeBtn_; }

private:
    void showLiked(bool liked);

    std::shared_ptr<ui::ImageView> thumbnail_;
    std::shared_ptr<ui::ImageView> frontCoverImage_;
    std::shared_ptr<ui::ImageView> earphoneImage_;
    std::shared_ptr<ui::Button> likeBtn_;
    bool likeTargetAdded_ = false;
    bool isChecking_ = false;
};

class NewsCellIMG : public NewsBaseCell {
public:
    // The card cell: no touch mask of its own, nothing clipped, a grey ground around the card.
    NewsCellIMG(long style, const std::string& reuseIdentifier);
    std::string className() const override { return "NewsCellIMG"; }

    static CellDisplayInfoPtr cellDisplayInfo(const AbstractPtr& abstract);
    static double titleHeight() { return 30; }
    // The card laid out in the given look for the given cell class.
    static CellDisplayInfoPtr cardDisplayInfo(const AbstractPtr& abstract, const CellContentStyle& look,
                                              const char* cellClass);

    void updateContentViewData() override;

protected:
    CellContentViewPtr makeCellContentView() const override {
        return std::make_shared<NewsCellIMGContentView>();
    }
};

class NewsCellRecommandContentView : public NewsCellIMGContentView {
public:
    // Title 19 pt, content 17 pt, the base colours.
    static const CellContentStyle& recommandStyle();
    NewsCellRecommandContentView() : NewsCellIMGContentView(recommandStyle()) {}
    std::string className() const override { return "NewsCellRecommandContentView"; }
    static double titleHeight() { return 22; }
};

class NewsCellRecommand : public NewsCellIMG {
public:
    using NewsCellIMG::NewsCellIMG;
    std::string className() const override { return "NewsCellRecommand"; }
    static CellDisplayInfoPtr cellDisplayInfo(const AbstractPtr& abstract);

protected:
    CellContentViewPtr makeCellContentView() const override {
        return std::make_shared<NewsCellRecommandContentView>();
    }
};
