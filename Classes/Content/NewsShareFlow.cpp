#include "Content/NewsShareFlow.h"

#include "Content/WeiboShortLink.h"
#include "Shell/HXViewController.h"

void NewsShareFlow::generateWeiboShortLink(const Text& longUrl, bool onlyOnce) {
    if (onlyOnce && weiboShortLink_ && !weiboShortLink_->empty()) return;
    std::weak_ptr<NewsShareFlow> weak = weak_from_this();
    WeiboShortLink::generateWeiboShortLink(longUrl, screen_, [weak](const std::string& link) {
        if (auto self = weak.lock()) self->weiboShortLink_ = link;
    });
}

bool NewsShareFlow::sharesItemPicture(int serviceType) {
    switch (serviceType) {
        // Sina Weibo, WeChat friends and Moments, QZone, QQ and the kinds the board may add.
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 64:
        case 128:
        case 256:
        case 512:
        // Tencent Weibo and its sibling, through the microblog picture address.
        case 32:
        case 1024:
            return true;
        default:
            return false;
    }
}
