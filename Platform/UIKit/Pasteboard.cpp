/*
 * Holds the general pasteboard as one process-wide object whose content is either strings or an
 * image. Each setter replaces the other kind, raises the change count and records a "pasteboard"
 * effect. Every lookup through generalPasteboard first drops content left by an application that
 * has since been replaced.
 */
#include "UIKit/Pasteboard.h"

#include "Foundation/Thread.h"
#include "UIKit/Recorder.h"
#include "UIKit/TouchDispatcher.h"

namespace ui {

Pasteboard& Pasteboard::generalPasteboard() {
    static Pasteboard pasteboard;
    pasteboard.forgetStale();
    return pasteboard;
}

void Pasteboard::forgetStale() {
    // Content belongs to one run of the application; tests that reset UIKit start with an empty one.
    if (!detail::applicationWasReplaced(application_)) return;
    strings_.clear();
    image_.reset();
    changeCount_ = 0;
}

std::optional<std::string> Pasteboard::string() const {
    if (strings_.empty()) return std::nullopt;
    return strings_.front();
}

void Pasteboard::setString(std::string text) {
    NS_ASSERT_MAIN_THREAD();
    // The change count rises on every write, even one that repeats the current content.
    record("pasteboard", text);
    strings_ = {std::move(text)};
    image_.reset();
    ++changeCount_;
}

void Pasteboard::setStrings(std::vector<std::string> texts) {
    NS_ASSERT_MAIN_THREAD();
    ns::Array recorded;
    for (const auto& text : texts) recorded.push_back(ns::Value(text));
    // The summary is the first string, or empty when there is none; the details carry them all.
    record("pasteboard", texts.empty() ? std::string() : texts.front(),
           ns::Dictionary{{"strings", ns::Value(std::move(recorded))}});
    strings_ = std::move(texts);
    image_.reset();
    ++changeCount_;
}

void Pasteboard::setImage(ImagePtr image) {
    NS_ASSERT_MAIN_THREAD();
    record("pasteboard", "(image)",
           ns::Dictionary{{"image", ns::Value(image ? image->name() : std::string())}});
    strings_.clear();
    image_ = std::move(image);
    ++changeCount_;
}

}  // namespace ui
