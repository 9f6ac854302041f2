#pragma once
// The share flow of a content screen (the article browser, the essay reader, the music page, the dialogue
// screen): the short link of the item's address, asked for when the user shares; a new share board for each
// share, with the screen's swipe-back off while it is up; the board's choice sent as the screen's message to
// a share service, or as an e-mail. The screen says what it shares through the two callables. Main thread
// (debug builds check it).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Share/HXShareBoardView.h"
#include "Share/HXShareMessage.h"

class HXViewController;

using HXShareMessagePtr = std::shared_ptr<HXShareMessage>;

// The board's items that are no share service.
inline constexpr int kNewsShareEmailItem = 1000;
inline constexpr int kNewsShareSaveToAlbumItem = 2000;

class NewsShareFlow : public HXShareBoardViewDelegate, public std::enable_shared_from_this<NewsShareFlow> {
public:
    using Text = std::optional<std::string>;

    // The board shown last loses its delegate.
    ~NewsShareFlow() override;

    // The screen the flow shares from: held weakly, its swipe-back switched, the parent of e-mail and share
    // screens, and the owner the short-link request answers.
    void setScreen(const std::shared_ptr<HXViewController>& screen) { screen_ = screen; }

    // The message for a service type code, with the board's copy text.
    std::function<HXShareMessagePtr(const Text& copyText, int serviceType)> configShareMessage;
    // The e-mail of the shared item.
    std::function<void()> emailButtonAction;

    // The screen shares through its own configShareMessage(text, serviceType) and emailButtonAction(), while
    // it lives.
    template <class Screen>
    void shareFromScreen(const std::shared_ptr<Screen>& screen) {
        setScreen(screen);
        std::weak_ptr<Screen> weak = screen;
        configShareMessage = [weak](const Text& text, int serviceType) -> HXShareMessagePtr {
            auto shared = weak.lock();
            return shared ? shared->configShareMessage(text, serviceType) : nullptr;
        };
        emailButtonAction = [weak] {
            if (auto shared = weak.lock()) shared->emailButtonAction();
        };
    }

    // The short-link slot ("WeiboShortLink"). A link set here belongs to no known long address.
    const Text& weiboShortLink() const { return weiboShortLink_; }
    void setWeiboShortLink(const Text& link) {
        weiboShortLink_ = link;
        weiboShortLinkLongUrl_.reset();
    }
    // The long address the held short link was asked for; none when it was set by hand.
    const Text& weiboShortLinkLongUrl() const { return weiboShortLinkLongUrl_; }
    // The held short link when it was asked for this very long address, else none: a screen whose shared
    // address changes (the music page, from track to track) never sends one address's link for another.
    Text weiboShortLinkFor(const Text& longUrl) const;
    // generateWeiboShortLink: asks for the long address's short link, which lands in the slot while the
    // screen lives. With onlyOnce, nothing is asked while the slot holds a link (the article browser and the
    // music page); the essay reader and the dialogue screen ask on every share.
    void generateWeiboShortLink(const Text& longUrl, bool onlyOnce);

    // shareBarItemAction: the short link of the long address is asked for, a new board shows (with the
    // text as its copy text) and the screen's swipe-back is off until the board closes.
    void shareBarItemAction(const Text& text, const Text& longUrl, bool onlyOnce);
    // initShareBoard: the previous board lets go; a new one over the available services is shown.
    void initShareBoard(const Text& text);
    const std::shared_ptr<HXShareBoardView>& shareBoardView() const { return shareBoardView_; }

    // HXShareBoardViewDelegate: save to album (2000) does nothing, e-mail (1000) runs emailButtonAction, any
    // other item is a service type the screen's message is sent to. Every ending turns swipe-back on again.
    void shareBoardViewDidCancel() override;
    void shareBoardViewDidSelectButton(const HXShareBoardItemPtr& item,
                                       const std::optional<std::string>& articleCopyText) override;
    void shareBoardViewDismiss() override;

    // Whether a share to the service type carries the item's picture.
    static bool sharesItemPicture(int serviceType);

private:
    void setPanValid(bool valid);

    std::weak_ptr<HXViewController> screen_;
    Text weiboShortLink_;
    Text weiboShortLinkLongUrl_;
    std::shared_ptr<HXShareBoardView> shareBoardView_;
};
