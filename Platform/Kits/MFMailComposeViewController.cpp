/*
 * Mail composer. `loadView` lays out the recipients, subject and body as labels. `viewWillAppear`
 * makes this the current composer and records the message, but only the first time. `finish`
 * queues the result for the delegate on the main queue. The test hooks reach the composer through
 * a weak static pointer. They act on it only while it is still presented.
 */
#include "Kits/MFMailComposeViewController.h"

#include "Dispatch/Queue.h"
#include "Foundation/Bundle.h"
#include "UIKit/Label.h"
#include "UIKit/Recorder.h"
#include "UIKit/Screen.h"
#include "UIKit/WebDocument.h"

namespace kits {

namespace {

// Held weakly so this global never keeps a composer alive. Each appearance replaces it.
std::weak_ptr<MFMailComposeViewController>& currentComposer() {
    static std::weak_ptr<MFMailComposeViewController> composer;
    return composer;
}

std::string joined(const std::vector<std::string>& texts) {
    std::string line;
    // The separator goes only between items: {"a","b"} gives "a, b" and an empty list gives "".
    for (const auto& text : texts) line += (line.empty() ? "" : ", ") + text;
    return line;
}

}  // namespace

bool MFMailComposeViewController::canSendMail() {
    // When the setting is absent or not a boolean, the answer is true.
    return ns::Bundle::main().settings()["services"]["mail"]["canSendMail"].boolean().value_or(true);
}

void MFMailComposeViewController::loadView() {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    auto view = ui::View::create(screen);
    view->setBackgroundColor(ui::Color::whiteColor());
    // Leaves a 10-point margin on each side of every label.
    const double width = screen.size.width - 20;
    auto addLine = [&](const std::string& text, double y, double height) {
        auto label = std::make_shared<ui::Label>(ui::Rect{10, y, width, height});
        label->setNumberOfLines(0);
        label->setText(text);
        view->addSubview(label);
    };
    // The sheet shows the fields as the user would check them before sending.
    addLine("收件人: " + joined(toRecipients_), 64, 30);
    addLine("主题: " + subject_, 94, 30);
    // An HTML body reads as a mail app shows it: its text with the links' texts in place, no markup.
    const std::string body = isHTML_ ? ui::WebDocument::parseHTML(
                                           ns::Data(messageBody_.begin(), messageBody_.end()), "about:blank")
                                           .text
                                     : messageBody_;
    // The body label runs from y 124 to 10 points above the bottom. A 480-point screen gives a
    // height of 346.
    addLine(body, 124, screen.size.height - 134);
    setView(view);
}

void MFMailComposeViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // `shared_from_this` needs the controller to be owned by a `shared_ptr`, which `create`
    // provides. The pointer is reset on every appearance, so the composer shown most recently is
    // the current one.
    currentComposer() = std::static_pointer_cast<MFMailComposeViewController>(shared_from_this());
    // If the sheet appears again, for instance after something covering it goes away, it is not
    // recorded a second time.
    if (recorded_) return;
    recorded_ = true;
    ns::Array recipients;
    for (const auto& recipient : toRecipients_) recipients.push_back(ns::Value(recipient));
    ui::record(
        "mail", subject_,
        {{"subject", subject_}, {"toRecipients", recipients}, {"body", messageBody_}, {"isHTML", isHTML_}});
}

void MFMailComposeViewController::finish(MFMailComposeResult result) {
    // `self` is captured strongly, so the controller lives until the block runs even if it is
    // dismissed in between.
    auto self = std::static_pointer_cast<MFMailComposeViewController>(shared_from_this());
    dispatch::Queue::main()->async([self, result] {
        auto delegate = self->delegate_.lock();
        if (!delegate) return;
        std::optional<ns::Error> error;
        // Only `Failed` carries an error, code 1 in `MFMailComposeErrorDomain`. Every other result
        // passes none.
        if (result == MFMailComposeResultFailed) error = ns::Error("MFMailComposeErrorDomain", 1);
        delegate->mailComposeControllerDidFinishWithResult(*self, result, error);
    });
}

namespace testing {

std::shared_ptr<MFMailComposeViewController> currentMailComposer() {
    auto composer = currentComposer().lock();
    // A composer that has been dismissed is no longer the one the user sees.
    if (composer && !composer->presentingViewController()) return nullptr;
    return composer;
}

bool finishMailComposer(MFMailComposeResult result) {
    auto composer = currentMailComposer();
    if (!composer) return false;
    // `finish` only queues the result. The delegate hears it after the main queue runs.
    composer->finish(result);
    return true;
}

}  // namespace testing

}  // namespace kits
