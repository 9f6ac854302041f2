#pragma once
// HXEmailSharing: sends an item by e-mail, in the mail composer sheet when the device can send mail, else
// through a "mailto:" URL for the device's mail app. Every body ends with the footer inviting the reader to
// download the app. The content screens take the one instance, set the subject and a body made by shareBody,
// set themselves as parent controller and call sendEMail. Main thread (debug builds check it).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Object.h"
#include "Foundation/TextHelpers.h"
#include "Kits/MFMailComposeViewController.h"

namespace ui {
class ViewController;
}

// The lead sentence of every shared e-mail.
inline constexpr const char* kHXEmailSharingLeadSentence = "我从白鹭新闻客户端分享新闻";

class HXEmailSharing : public ns::Object, public kits::MFMailComposeViewControllerDelegate {
public:
    // The one instance, made on the first call.
    static std::shared_ptr<HXEmailSharing> sharedHXEmailSharing();

    // The HTML body every content screen sends: the lead sentence, the title in corner brackets and the link
    // as an anchor whose target and text are the link (then the second link the same way, when given). Title
    // and links are HTML-escaped and the targets quoted, so a title or link with "<", "&" or quotes can
    // neither break the markup nor add to it. Only an http or https link becomes an anchor; any other is
    // written as text.
    static std::string shareBody(std::string_view title, std::string_view link,
                                 std::string_view secondLink = {});
    // Text made safe for HTML element content and quoted attribute values.
    static std::string htmlEscaped(std::string_view text) { return ns::escapeHTML(text); }
    // "<p>zaze下载地址:<a href="…">…</a></p>" with the store page address of the settings.
    static std::string footer();

    // Stored with the footer appended; setting the stored body again changes nothing. None clears it.
    const std::optional<std::string>& body() const { return body_; }
    void setBody(const std::optional<std::string>& body);
    const std::optional<std::string>& subject() const { return subject_; }
    void setSubject(std::optional<std::string> subject) { subject_ = std::move(subject); }
    const std::optional<std::string>& toRecipient() const { return toRecipient_; }
    void setToRecipient(std::optional<std::string> recipient) { toRecipient_ = std::move(recipient); }
    bool isHtml() const { return isHtml_; }
    void setIsHtml(bool isHtml) { isHtml_ = isHtml; }
    std::shared_ptr<ui::ViewController> parentController() const { return parentController_.lock(); }
    void setParentController(const std::shared_ptr<ui::ViewController>& controller) {
        parentController_ = controller;
    }

    // The composer when the device can send mail, else the mail app.
    void sendEMail();
    void displayComposerSheet();
    void launchMailAppOnDevice();
    // "mailto:<recipient>?subject=…&body=…" ("mailto:?subject=…" without a recipient), every value
    // percent-encoded in UTF-8 so "&", "=", "?" and "#" stay inside their value.
    std::string mailtoURL() const;

    // The sheet closes, whatever the outcome; nothing is shown.
    void mailComposeControllerDidFinishWithResult(kits::MFMailComposeViewController& controller,
                                                  kits::MFMailComposeResult result,
                                                  const std::optional<ns::Error>& error) override;

private:
    std::optional<std::string> body_;
    std::optional<std::string> subject_;
    std::optional<std::string> toRecipient_;
    bool isHtml_ = false;
    std::weak_ptr<ui::ViewController> parentController_;
};
