/*
 * Builds HTML mail bodies and sends them. shareBody and footer assemble escaped text, and setBody
 * stores a body with the footer. sendEMail picks either the composer sheet or a mailto URL, both
 * built from the same subject, recipient and body. The composer reports back to
 * mailComposeControllerDidFinishWithResult on this object, which only closes it.
 */
#include "Share/HXEmailSharing.h"

#include "Foundation/Bundle.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/TextHelpers.h"
#include "Foundation/Thread.h"
#include "UIKit/Application.h"
#include "UIKit/ViewController.h"

namespace {

// A link the reader can follow: an http or https address. An address of any other scheme (a reply may hold
// "javascript:" or "data:") is written as text, so it cannot run or open anything from the mail.
std::string anchor(std::string_view link) {
    const std::string escaped = ns::escapeHTML(link);
    const std::string lower = ns::lowercaseString(link);
    if (!ns::hasPrefix(lower, "http://") && !ns::hasPrefix(lower, "https://")) return escaped;
    return "<a href=\"" + escaped + "\">" + escaped + "</a>";
}

}  // namespace

std::shared_ptr<HXEmailSharing> HXEmailSharing::sharedHXEmailSharing() {
    static ns::ProcessWide<std::shared_ptr<HXEmailSharing>> instance(
        "HXEmailSharing::sharedHXEmailSharing", [] { return std::make_shared<HXEmailSharing>(); });
    return instance.get();
}

std::string HXEmailSharing::shareBody(std::string_view title, std::string_view link,
                                      std::string_view secondLink) {
    std::string body =
        std::string(kHXEmailSharingLeadSentence) + " 【" + ns::escapeHTML(title) + "】 " + anchor(link);
    if (!secondLink.empty()) body += " " + anchor(secondLink);
    return body;
}

std::string HXEmailSharing::footer() {
    // A missing setting gives an empty address, which has no http prefix, so the footer ends with
    // its label and no link.
    const std::string address = ns::Bundle::main().settings()["web"]["storePageURL"].text().value_or("");
    return "<p>zaze下载地址:" + anchor(address) + "</p>";
}

void HXEmailSharing::setBody(const std::optional<std::string>& body) {
    // Passing the stored body back compares equal and returns, so the footer is not appended
    // twice.
    if (body == body_) return;
    if (!body) {
        body_.reset();
        return;
    }
    body_ = *body + footer();
}

void HXEmailSharing::sendEMail() {
    NS_ASSERT_MAIN_THREAD();
    if (kits::MFMailComposeViewController::canSendMail())
        displayComposerSheet();
    else
        launchMailAppOnDevice();
}

void HXEmailSharing::displayComposerSheet() {
    NS_ASSERT_MAIN_THREAD();
    auto composer = kits::MFMailComposeViewController::create();
    // The composer's delegate is this object, so its finish callback arrives in
    // mailComposeControllerDidFinishWithResult.
    composer->setMailComposeDelegate(std::static_pointer_cast<HXEmailSharing>(shared_from_this()));
    composer->setSubject(subject_.value_or(""));
    if (toRecipient_) composer->setToRecipients({*toRecipient_});
    composer->setMessageBody(body_.value_or(""), isHtml_);
    // Without a live parent controller the composer is made but never shown.
    if (auto parent = parentController()) parent->presentViewController(composer, true);
}

std::string HXEmailSharing::mailtoURL() const {
    std::string url = "mailto:";
    if (toRecipient_)
        url += ns::percentEncode(*toRecipient_, std::string(ns::kURLUnreservedCharacters) + "@");
    url += "?subject=" + ns::percentEncode(subject_.value_or(""));
    url += "&body=" + ns::percentEncode(body_.value_or(""));
    return url;
}

void HXEmailSharing::launchMailAppOnDevice() {
    NS_ASSERT_MAIN_THREAD();
    ui::Application::sharedApplication().openURL(mailtoURL());
}

void HXEmailSharing::mailComposeControllerDidFinishWithResult(kits::MFMailComposeViewController& controller,
                                                              kits::MFMailComposeResult /*result*/,
                                                              const std::optional<ns::Error>& /*error*/) {
    NS_ASSERT_MAIN_THREAD();
    controller.dismissViewControllerAnimated(true);
}
