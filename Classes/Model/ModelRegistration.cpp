/*
 * Registers the item and channel classes once per process, so archives can build them again by
 * class name, then installs the makers the core uses to build its news and cache managers. The
 * class table is filled under std::call_once, so repeated or concurrent calls register each name a
 * single time. The two manager makers are outside that guard and are installed again on every
 * call.
 */
#include "Model/ModelRegistration.h"

#include <mutex>

#include "Core/CoreDunMar.h"
#include "Model/CacheManager.h"
#include "Model/ClassicAbstract.h"
#include "Model/DailyRecommandAbstract.h"
#include "Model/HDPicChannel.h"
#include "Model/MusicAbstract.h"
#include "Model/NewsAbstract.h"
#include "Model/NewsChannel.h"
#include "Model/NewsManager.h"
#include "Model/NoticeAbstract.h"
#include "Model/RecommandNewsAbstract.h"
#include "Model/RecordAbstract.h"
#include "Model/SubjectAbstract.h"
#include "Model/SubjectChannel.h"
#include "Model/Track.h"
#include "Model/VideoAbstract.h"
#include "Model/VideoChannel.h"
#include "Model/VideoInfo.h"

void registerModel() {
    // Archives make items and channels again by class name; the classes are the process's for good.
    static std::once_flag classes;
    std::call_once(classes, [] {
        // The base classes Abstract and Channel are registered next to their subclasses, so
        // archived plain items and plain channels can also be made again.
        ns::ClassRegistry::registerClass<Abstract>("Abstract");
        ns::ClassRegistry::registerClass<NewsAbstract>("NewsAbstract");
        ns::ClassRegistry::registerClass<DailyRecommandAbstract>("DailyRecommandAbstract");
        ns::ClassRegistry::registerClass<RecommandNewsAbstract>("RecommandNewsAbstract");
        ns::ClassRegistry::registerClass<SubjectAbstract>("SubjectAbstract");
        ns::ClassRegistry::registerClass<NoticeAbstract>("NoticeAbstract");
        ns::ClassRegistry::registerClass<VideoAbstract>("VideoAbstract");
        ns::ClassRegistry::registerClass<VideoInfo>("VideoInfo");
        ns::ClassRegistry::registerClass<RecordAbstract>("RecordAbstract");
        ns::ClassRegistry::registerClass<MusicAbstract>("MusicAbstract");
        ns::ClassRegistry::registerClass<ClassicAbstract>("ClassicAbstract");
        ns::ClassRegistry::registerClass<Track>("Track");
        ns::ClassRegistry::registerClass<Channel>("Channel");
        ns::ClassRegistry::registerClass<NewsChannel>("NewsChannel");
        ns::ClassRegistry::registerClass<HDPicChannel>("HDPicChannel");
        ns::ClassRegistry::registerClass<VideoChannel>("VideoChannel");
        ns::ClassRegistry::registerClass<SubjectChannel>("SubjectChannel");
    });
    // Each lambda returns a new manager every time it is invoked. Whether one manager is shared
    // therefore depends on how often the core calls its maker.
    CoreDunMar::managerMaker(CoreDunMar::Manager::News).install([] {
        return std::make_shared<NewsManager>();
    });
    CoreDunMar::managerMaker(CoreDunMar::Manager::Cache).install([] {
        return std::make_shared<CacheManager>();
    });
}
