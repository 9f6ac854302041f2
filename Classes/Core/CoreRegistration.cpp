#include "Core/CoreRegistration.h"

#include <mutex>

#include "Core/CoreDunMar.h"
#include "Core/ImageSetting.h"
#include "Core/Platform.h"
#include "Core/PlatformManager.h"
#include "Core/PushInfo.h"
#include "Core/PushManager.h"
#include "Core/Version.h"

void registerCore() {
    // The archive classes are the process's for good; the makers are installed per launch (tests launch
    // several times in one process and clear the makers in between).
    static std::once_flag classes;
    std::call_once(classes, [] {
        ns::ClassRegistry::registerClass<ImageSetting>("ImageSetting");
        ns::ClassRegistry::registerClass<Platform>("Platform");
        ns::ClassRegistry::registerClass<PushInfo>("PushInfo");
        ns::ClassRegistry::registerClass<Version>("Version");
    });
    CoreDunMar::managerMaker(CoreDunMar::Manager::Push).install([] {
        return std::make_shared<PushManager>();
    });
    CoreDunMar::managerMaker(CoreDunMar::Manager::Platform).install([] {
        return std::make_shared<PlatformManager>();
    });
}
