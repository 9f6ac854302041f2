#pragma once
// NSNotificationCenter(Thread): posting on the main thread from any thread.

#include <string>

#include "Foundation/NotificationCenter.h"

namespace NSNotificationCenterThread {

// On main: posted at once (every observer has run when this returns). Elsewhere: posted later on main, the
// centre, name, object and userInfo kept until then; posts from one thread arrive in the order made.
void postNotificationNameOnMainThread(ns::NotificationCenter& center, const std::string& name,
                                      ns::NotificationObject object, ns::Dictionary userInfo);

}  // namespace NSNotificationCenterThread
