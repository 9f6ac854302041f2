/*
 * Holds what a screen hands to a share service and derives the shared forms from it. sessionTitle
 * and sessionSummary fill gaps with the default title or with the selected passage. imageIcon
 * reads the image cache only, never the network, and repeatedly shrinks the cached picture until
 * its PNG fits the thumbnail limit, falling back to a bundle icon. Archiving writes eight fields
 * and leaves out imageData and linkUrl2.
 */
#include "Share/HXShareMessage.h"

#include <algorithm>
#include <cmath>

#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Foundation/URL.h"
#include "Render/GraphicsContext.h"
#include "Render/Image.h"
#include "Widgets/RemoteImageCache.h"

namespace {

// Returned by sessionTitle, and so by timelineTitle, whenever the title is nil.
constexpr const char* kDefaultTitle = "白鹭新闻";
// The bundle image imageIcon returns when there is no cached picture or it cannot be shrunk to
// fit.
constexpr const char* kDefaultIcon = "shareWeiboIcon.png";

// Turns a nil field into a nil value rather than an empty string, so an absent field archives as
// absent.
ns::Value optionalText(const HXShareMessage::Text& text) {
    return text ? ns::Value(*text) : ns::Value();
}

}  // namespace

std::shared_ptr<HXShareMessage> HXShareMessage::message() {
    return std::make_shared<HXShareMessage>();
}

HXShareMessage::HXShareMessage(const Text& title, const Text& summary, const Text& imageUrl) {
    summary_ = summary;
    title_ = title;
    imageUrl_ = imageUrl;
}

std::shared_ptr<HXShareMessage> HXShareMessage::messageWithTitle(const Text& title, const Text& summary,
                                                                 const Text& imageUrl) {
    return std::make_shared<HXShareMessage>(title, summary, imageUrl);
}

std::shared_ptr<HXShareMessage> HXShareMessage::messageWithTitle(const Text& title, const Text& summary,
                                                                 const Text& imageUrl, const Text& linkUrl) {
    // Built through the three-field factory, then the link is set on the result.
    auto message = messageWithTitle(title, summary, imageUrl);
    message->setLinkUrl(linkUrl);
    return message;
}

std::string HXShareMessage::sessionTitle() const {
    return title_ ? *title_ : kDefaultTitle;
}

HXShareMessage::Text HXShareMessage::sessionSummary() const {
    // Without a passage the summary comes back as it is, nil included.
    if (!articleCopyText_) return summary_;
    if (summary_) return *summary_ + "【" + *articleCopyText_ + "】";
    return articleCopyText_;
}

ui::ImagePtr HXShareMessage::imageFittingPNGBytes(const ui::ImagePtr& image, std::size_t limit) {
    if (!image) return nullptr;
    ui::ImagePtr current = image;
    // Example with a 131,072-byte PNG and a limit of 32,768: round 0 computes the factor
    // sqrt(0.25) = 0.5, so 400×300 becomes 200×150. The loop then encodes again and checks the new
    // size.
    for (int round = 0;; ++round) {
        auto png = current->PNGRepresentation();
        // A picture that cannot even be written as PNG is no thumbnail.
        if (!png) return nullptr;
        if (png->size() <= limit) return current;
        // round counts PNG checks, so at most eight reductions are made and the ninth check is the
        // last.
        if (round == kMaxReductionRounds) return nullptr;
        const double factor = std::sqrt(static_cast<double>(limit) / static_cast<double>(png->size()));
        const ui::Size size = current->size();
        // Each side is floored and kept at least 1, so a thin strip can still shrink along its
        // long side.
        const ui::Size smaller(std::max(1.0, std::floor(size.width * factor)),
                               std::max(1.0, std::floor(size.height * factor)));
        // At 1×1, or when rounding keeps the size, no further round can help.
        if (smaller == size) return nullptr;
        // Draws the current picture into a new context of the smaller size. The context is ended
        // before the result is checked, so no path leaves it open.
        ui::GraphicsBeginImageContextWithOptions(smaller, false, 1.0);
        current->drawInRect(ui::Rect(0, 0, smaller.width, smaller.height));
        ui::ImagePtr next = ui::GraphicsGetImageFromCurrentImageContext();
        ui::GraphicsEndImageContext();
        if (!next) return nullptr;
        current = next;
    }
}

ui::ImagePtr HXShareMessage::cachedImage() const {
    if (!imageUrl_) return nullptr;
    auto url = ns::URL::URLWithString(*imageUrl_);
    // The cache key is the parsed URL's absolute string, not the raw text. When imageUrl does not
    // parse, the result is none.
    return url ? RemoteImageCache::getImageForKey(url->absoluteString()) : nullptr;
}

ui::ImagePtr HXShareMessage::imageIcon() const {
    if (auto cached = cachedImage()) {
        // A failed reduction falls through to the default icon just like a cache miss does.
        if (auto thumbnail = imageFittingPNGBytes(cached, kThumbnailByteLimit)) return thumbnail;
    }
    return ui::Image::imageNamed(kDefaultIcon);
}

void HXShareMessage::encodeWithCoder(ns::KeyedArchiver& coder) const {
    coder.encodeObject(optionalText(title_), HXShareMessageTitle);
    coder.encodeObject(optionalText(summary_), HXShareMessageSummary);
    coder.encodeObject(optionalText(content_), HXShareMessageContent);
    coder.encodeObject(optionalText(imageUrl_), HXShareMessageImageUrl);
    // A picture is archived as its PNG form.
    if (image_) {
        // If the picture has no PNG form, its key is not written at all.
        if (auto png = image_->PNGRepresentation()) coder.encodeObject(ns::Value(*png), HXShareMessageImage);
    }
    coder.encodeObject(optionalText(linkUrl_), HXShareMessageLinkUrl);
    coder.encodeObject(optionalText(articleCopyText_), HXShareMessageArticleCopyText);
    coder.encodeObject(optionalText(imageFinalUrl_), HXShareMessageImageFinalUrl);
}

// Always reports success. imageData_ and linkUrl2_ are not read, so they keep whatever values they
// held.
bool HXShareMessage::initWithCoder(const ns::KeyedUnarchiver& coder) {
    title_ = coder.decodeObjectForKey(HXShareMessageTitle).text();
    summary_ = coder.decodeObjectForKey(HXShareMessageSummary).text();
    content_ = coder.decodeObjectForKey(HXShareMessageContent).text();
    imageUrl_ = coder.decodeObjectForKey(HXShareMessageImageUrl).text();
    ns::Value picture = coder.decodeObjectForKey(HXShareMessageImage);
    // Only a data value becomes a picture; anything else leaves image_ empty.
    image_ = picture.data() ? ui::Image::imageWithData(*picture.data()) : nullptr;
    linkUrl_ = coder.decodeObjectForKey(HXShareMessageLinkUrl).text();
    articleCopyText_ = coder.decodeObjectForKey(HXShareMessageArticleCopyText).text();
    imageFinalUrl_ = coder.decodeObjectForKey(HXShareMessageImageFinalUrl).text();
    return true;
}
