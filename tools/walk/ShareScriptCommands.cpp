/*
 * Registers the walk's share commands, which drive the share flow as a content screen would.
 * share-board builds a WalkShareScreen for a title and link, opens the share board with it as
 * delegate, and keeps it in a static slot so it outlives the command. The user's later choice on
 * the board is routed to e-mail or to the share helper, with whatever controller is on top at that
 * moment as parent. kit-answer and share-marks first run the app on the run-loop clock, for up to
 * kKitRequestSeconds, until a kit request or the share edit screen appears. mail-result finishes
 * the showing mail composer. Each command answers a usage or state problem as a string, or none
 * when it acted.
 */
#include "ShareScriptCommands.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Value.h"
#include "Kits/KitsTesting.h"
#include "Kits/MFMailComposeViewController.h"
#include "ScriptRunner.h"
#include "Share/HXEmailSharing.h"
#include "Share/HXShareBoardView.h"
#include "Share/HXShareEngine.h"
#include "Share/HXShareViewController.h"
#include "Share/UIViewControllerShareHelper.h"
#include "UIKit/Application.h"
#include "UIKit/ViewController.h"
#include "UIKit/Window.h"

namespace {

// How long an answering kit waits for the app's request.
constexpr double kKitRequestSeconds = 10;

// The controller the user sees: the key window's root, or what it presents on top.
std::shared_ptr<ui::ViewController> topController() {
    // Any missing link (no delegate, no window, no root) yields null. The loop then climbs through
    // presented controllers, so a modal shown over the root is what callers get.
    auto delegate = ui::Application::sharedApplication().delegate();
    auto window = delegate ? delegate->window() : nullptr;
    auto controller = window ? window->rootViewController() : nullptr;
    while (controller && controller->presentedViewController())
        controller = controller->presentedViewController();
    return controller;
}

// Stands where a content screen stands: owns the board while it is up and routes the choice.
class WalkShareScreen : public HXShareBoardViewDelegate {
public:
    WalkShareScreen(std::string title, std::string link) : title_(std::move(title)), link_(std::move(link)) {}

    // `self` must be the shared pointer that owns this screen, because the screen cannot make one
    // from `this`. The board takes it as delegate, so choices and dismissal come back here.
    void open(const std::shared_ptr<WalkShareScreen>& self) {
        auto services = HXShareEngine::defaultEngine().availableServices();
        board_ = HXShareBoardView::initShareBoardViewWithShareServices(services, nullptr, 0);
        board_->setDelegate(self);
        board_->show();
    }
    void shareBoardViewDidCancel() override {}
    void shareBoardViewDidSelectButton(const HXShareBoardItemPtr& item,
                                       const std::optional<std::string>& articleCopyText) override {
        // The item's identifier is read as an integer through ns::Value and compared with the
        // board's button types. The parent is looked up at choice time, not when the board opened.
        const int type = static_cast<int>(ns::Value(item->shareBoardItemIdentifier()).intValue());
        auto parent = topController();
        // Save-to-album is taken as a choice but does nothing here.
        if (type == HXShareBoardButtonTypeSaveToAlbum) return;
        if (type == HXShareBoardButtonTypeEmail) {
            auto mail = HXEmailSharing::sharedHXEmailSharing();
            mail->setSubject(title_);
            mail->setBody(HXEmailSharing::shareBody(title_, link_));
            mail->setIsHtml(true);
            mail->setParentController(parent);
            mail->sendEMail();
            return;
        }
        // Every type other than save-to-album and e-mail becomes a share message, and the helper
        // routes it by `type`.
        auto message = HXShareMessage::message();
        message->setTitle(title_);
        message->setLinkUrl(link_);
        message->setArticleCopyText(articleCopyText);
        UIViewControllerShareHelper::shareMessage(parent, message, type);
    }
    // Only the board is released; the screen itself stays in currentShareScreen until the next
    // share-board replaces it.
    void shareBoardViewDismiss() override { board_.reset(); }

private:
    std::string title_;
    std::string link_;
    HXShareBoardViewPtr board_;
};

// This is a single program-wide slot holding the last opened share screen. Assigning a new screen
// drops this slot's hold on the previous one.
std::shared_ptr<WalkShareScreen>& currentShareScreen() {
    static std::shared_ptr<WalkShareScreen> screen;
    return screen;
}

// Only these four names map to a kit; any other name answers none, which kit-answer reports.
std::optional<kits::Kit> kitNamed(const std::string& name) {
    if (name == "sinaWeibo") return kits::Kit::SinaWeibo;
    if (name == "wechat") return kits::Kit::WeChat;
    if (name == "qq") return kits::Kit::QQ;
    if (name == "tencentWeibo") return kits::Kit::TencentWeibo;
    return std::nullopt;
}

// Splits the text on '&' and each pair at its first '='. Values are kept verbatim, with no
// decoding. A pair with no '=' is skipped, including the empty pair in "a=1&&b=2". For example,
// "code=x=1&y" gives only code → "x=1".
ns::Dictionary fieldsOf(const std::string& text) {
    ns::Dictionary fields;
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        // With no '&' left, the last pair has been taken and `rest` empties, ending the loop; a
        // trailing '&' also leaves `rest` empty.
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        const auto eq = pair.find('=');
        if (eq == std::string_view::npos) continue;
        fields.set(std::string(pair.substr(0, eq)), std::string(pair.substr(eq + 1)));
    }
    return fields;
}

}  // namespace

void registerShareScriptCommands() {
    walk::registerAppScriptCommand("share-board",
                                   [](const std::vector<std::string>& texts) -> std::optional<std::string> {
                                       if (texts.size() != 2)
                                           return "share-board takes a \"title\" and a \"link\"";
                                       // The screen is opened with its own owning pointer, then
                                       // stored so it stays alive after this lambda returns.
                                       auto screen = std::make_shared<WalkShareScreen>(texts[0], texts[1]);
                                       screen->open(screen);
                                       currentShareScreen() = screen;
                                       return std::nullopt;
                                   });
    walk::registerAppScriptCommand("kit-answer",
                                   [](const std::vector<std::string>& texts) -> std::optional<std::string> {
                                       if (texts.size() != 2)
                                           return "kit-answer takes a \"kit\" and its \"fields\"";
                                       auto kit = kitNamed(texts[0]);
                                       if (!kit) return "no kit is called '" + texts[0] + "'";
                                       // The app asks the kit once its own steps before have run
                                       // (a login after a tap): the answer waits for the request.
                                       std::vector<std::string> pending;
                                       walk::runAppUntil(
                                           [&] {
                                               // Each poll overwrites `pending`, so after the wait
                                               // it holds the ids from the last check, which is
                                               // empty if the time ran out.
                                               pending = kits::testing::pendingRequestIds(*kit);
                                               return !pending.empty();
                                           },
                                           kKitRequestSeconds);
                                       if (pending.empty())
                                           return "the kit " + texts[0] + " waits for no answer";
                                       // Only the last id in the list is answered; any other
                                       // pending requests stay waiting.
                                       kits::testing::respond(*kit, pending.back(), fieldsOf(texts[1]));
                                       return std::nullopt;
                                   });
    // The share edit screen's link and picture marks, which no screen of the app adds.
    walk::registerAppScriptCommand(
        "share-marks", [](const std::vector<std::string>& texts) -> std::optional<std::string> {
            if (!texts.empty()) return "share-marks takes nothing";
            std::shared_ptr<HXShareViewController> editor;
            walk::runAppUntil(
                [&] {
                    // The assignment inside the condition keeps the cast result, so `editor`
                    // afterwards holds the share edit screen found on top, or null on timeout.
                    return (editor = std::dynamic_pointer_cast<HXShareViewController>(topController())) !=
                           nullptr;
                },
                kKitRequestSeconds);
            if (!editor) return "no share edit screen is showing";
            editor->addLinkUrlMark();
            editor->addImageUrlMark();
            return std::nullopt;
        });
    walk::registerAppScriptCommand(
        "mail-result", [](const std::vector<std::string>& texts) -> std::optional<std::string> {
            if (texts.size() != 1) return "mail-result takes one \"result\"";
            const std::string& name = texts[0];
            // Starting at Sent lets "sent" pass the chain without a branch of its own, while any
            // other unknown name reports the choices.
            kits::MFMailComposeResult result = kits::MFMailComposeResultSent;
            if (name == "cancelled")
                result = kits::MFMailComposeResultCancelled;
            else if (name == "saved")
                result = kits::MFMailComposeResultSaved;
            else if (name == "failed")
                result = kits::MFMailComposeResultFailed;
            else if (name != "sent")
                return "mail-result is \"sent\", \"saved\", \"cancelled\" or \"failed\"";
            // A false answer from finishMailComposer is reported as no composer showing.
            if (!kits::testing::finishMailComposer(result)) return "no mail composer is showing";
            return std::nullopt;
        });
}
