/*
 * Forwards the post to the centre's postOnMain, moving the object and userInfo in rather than
 * copying them here.
 */
#include "Core/NSNotificationCenterThread.h"

namespace NSNotificationCenterThread {

void postNotificationNameOnMainThread(ns::NotificationCenter& center, const std::string& name,
                                      ns::NotificationObject object, ns::Dictionary userInfo) {
    center.postOnMain(name, std::move(object), std::move(userInfo));
}

}  // namespace NSNotificationCenterThread
