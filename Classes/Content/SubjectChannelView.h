#pragma once
// SubjectChannelView: one study category in the category list: its picture under a mask, its name, level and
// number of learners, on a row 103 points high. Main thread.

#include <memory>

#include "Model/SubjectChannel.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"
#include "UIKit/View.h"

class SubjectChannelView : public ui::View {
public:
    explicit SubjectChannelView(const ui::Rect& frame);
    ~SubjectChannelView() override;
    std::string className() const override { return "SubjectChannelView"; }

    static double cellHeight() { return 103; }
    const std::shared_ptr<SubjectChannel>& channel() const { return channel_; }
    void setChannel(std::shared_ptr<SubjectChannel> channel) { channel_ = std::move(channel); }
    // The texts of the channel, and its picture loaded anew.
    void update();

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& levelLabel() const { return levelLabel_; }
    const std::shared_ptr<ui::Label>& numLabel() const { return numLabel_; }

private:
    void initSubviews();

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> levelLabel_;
    std::shared_ptr<ui::Label> numLabel_;
    std::shared_ptr<SubjectChannel> channel_;
};
