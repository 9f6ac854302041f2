#pragma once
// The content that travels from a content screen to a share service: title, text, picture, link and the
// passage the user had selected. Every field may be nil. Archivable (eight of its fields). Main thread: made
// and read by the screens and the share services.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Object.h"
#include "Foundation/Value.h"
#include "Render/Color.h"

inline constexpr const char* HXShareMessageTitle = "HXShareMessageTitle";
inline constexpr const char* HXShareMessageSummary = "HXShareMessageSummary";
inline constexpr const char* HXShareMessageContent = "HXShareMessageContent";
inline constexpr const char* HXShareMessageImageUrl = "HXShareMessageImageUrl";
inline constexpr const char* HXShareMessageImage = "HXShareMessageImage";
inline constexpr const char* HXShareMessageLinkUrl = "HXShareMessageLinkUrl";
inline constexpr const char* HXShareMessageArticleCopyText = "HXShareMessageArticleCopyText";
inline constexpr const char* HXShareMessageImageFinalUrl = "HXShareMessageImageFinalUrl";

class HXShareMessage : public ns::Object {
public:
    using Text = std::optional<std::string>;

    // A new, empty message: how every content screen makes one.
    static std::shared_ptr<HXShareMessage> message();
    static std::shared_ptr<HXShareMessage> messageWithTitle(const Text& title, const Text& summary,
                                                            const Text& imageUrl);
    static std::shared_ptr<HXShareMessage> messageWithTitle(const Text& title, const Text& summary,
                                                            const Text& imageUrl, const Text& linkUrl);
    HXShareMessage() = default;
    HXShareMessage(const Text& title, const Text& summary, const Text& imageUrl);

    const Text& title() const { return title_; }
    void setTitle(Text value) { title_ = std::move(value); }
    const Text& summary() const { return summary_; }
    void setSummary(Text value) { summary_ = std::move(value); }
    // The final text to publish, written by the share edit screen.
    const Text& content() const { return content_; }
    void setContent(Text value) { content_ = std::move(value); }
    // The item's picture: the key of the image cache and the picture of a microblog post.
    const Text& imageUrl() const { return imageUrl_; }
    void setImageUrl(Text value) { imageUrl_ = std::move(value); }
    const Text& imageFinalUrl() const { return imageFinalUrl_; }
    void setImageFinalUrl(Text value) { imageFinalUrl_ = std::move(value); }
    const ui::ImagePtr& image() const { return image_; }
    void setImage(ui::ImagePtr value) { image_ = std::move(value); }
    const std::optional<ns::Data>& imageData() const { return imageData_; }
    void setImageData(std::optional<ns::Data> value) { imageData_ = std::move(value); }
    const Text& linkUrl() const { return linkUrl_; }
    void setLinkUrl(Text value) { linkUrl_ = std::move(value); }
    // The passage the user selected before sharing.
    const Text& articleCopyText() const { return articleCopyText_; }
    void setArticleCopyText(Text value) { articleCopyText_ = std::move(value); }
    // A second link the share edit screen appends after the first.
    const Text& linkUrl2() const { return linkUrl2_; }
    void setLinkUrl2(Text value) { linkUrl2_ = std::move(value); }

    // The title, or the app's name when there is none.
    std::string sessionTitle() const;
    // The summary, the passage, or "summary【passage】" when both are there; none when neither is.
    Text sessionSummary() const;
    std::string timelineTitle() const { return sessionTitle(); }
    Text timelineSummary() const { return sessionSummary(); }
    // The share thumbnail: the cached picture under imageUrl reduced to a PNG of at most 32,768 bytes, else
    // the bundle image "shareWeiboIcon.png". Nothing is downloaded.
    ui::ImagePtr imageIcon() const;
    // The picture the image cache holds under imageUrl, as it is; none without one. Nothing is downloaded.
    ui::ImagePtr cachedImage() const;

    // The largest thumbnail PNG the share kits take.
    static constexpr std::size_t kThumbnailByteLimit = 32768;
    // A picture whose PNG cannot get under the limit in this many rounds is given up on.
    static constexpr int kMaxReductionRounds = 8;
    // The image scaled down, keeping its aspect ratio, until its PNG form fits the limit: each round
    // multiplies both sides by the square root of limit / PNG size, rounded down. An image that fits comes
    // back as it is; none when it cannot be made to fit (1×1 reached, the rounds used up, or no PNG form).
    static ui::ImagePtr imageFittingPNGBytes(const ui::ImagePtr& image, std::size_t limit);

    void encodeWithCoder(ns::KeyedArchiver& coder) const override;
    bool initWithCoder(const ns::KeyedUnarchiver& coder) override;

private:
    Text title_;
    Text summary_;
    Text content_;
    Text imageUrl_;
    Text imageFinalUrl_;
    ui::ImagePtr image_;
    std::optional<ns::Data> imageData_;
    Text linkUrl_;
    Text articleCopyText_;
    Text linkUrl2_;
};

using HXShareMessagePtr = std::shared_ptr<HXShareMessage>;

// A message kind of its own for feedback; it adds nothing.
class HXFeedBackMessage : public HXShareMessage {
public:
    static std::shared_ptr<HXFeedBackMessage> message() { return std::make_shared<HXFeedBackMessage>(); }
};
