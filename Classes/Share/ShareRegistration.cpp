#include "Share/ShareRegistration.h"

#include <mutex>

#include "Share/HXShareMessage.h"
#include "Share/HXShareServiceUserInfo.h"

void registerShare() {
    static std::once_flag classes;
    std::call_once(classes, [] {
        ns::ClassRegistry::registerClass<HXShareMessage>("HXShareMessage");
        ns::ClassRegistry::registerClass<HXFeedBackMessage>("HXFeedBackMessage");
        ns::ClassRegistry::registerClass<HXShareServiceUserInfo>("HXShareServiceUserInfo");
    });
}
