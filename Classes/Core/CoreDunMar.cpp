/*
 * Makes and holds the single core. The first sharedCore call builds it: it sets up the user
 * directory, makes the four managers through their installed makers, starts the reachability
 * monitor, and only then is the core stored. Lifecycle calls fan out, in fixed orders, to those
 * managers that implement CoreDunMarHandler. Server requests are tracked in a key-to-request map
 * that only tasks on the serial registry queue touch, so registrations, cancellations and removals
 * take effect in the order they were submitted.
 */
#include "Core/CoreDunMar.h"

#include "Core/CoreDunMarHandler.h"
#include "Core/NSNotificationCenterThread.h"
#include "Foundation/Check.h"
#include "Foundation/FileManager.h"
#include "Foundation/Path.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/Sandbox.h"
#include "Foundation/ScopeGuard.h"
#include "Foundation/Thread.h"
#include "Net/Reachability.h"

namespace {

// Set while this thread makes the core: a manager that asks for the core from its constructor would wait for
// itself.
thread_local bool makingCore = false;

// Stored only once made: the object's lock is held while the core makes its managers.
ns::ProcessWide<std::shared_ptr<CoreDunMar>>& storedCore() {
    // ProcessWide runs this maker once. The flag marks this thread while it runs, so a sharedCore
    // call made from inside a manager's maker fails its check instead of waiting for the core
    // being stored.
    static ns::ProcessWide<std::shared_ptr<CoreDunMar>> core("CoreDunMar::sharedCore", [] {
        makingCore = true;
        // The guard clears the flag on every way out of the maker, an exception included.
        ns::ScopeGuard made([] { makingCore = false; });
        return std::make_shared<CoreDunMar>();
    });
    return core;
}

std::shared_ptr<CoreDunMarHandler> handlerOf(const std::shared_ptr<ns::Object>& manager) {
    // Null when the manager is missing or does not implement CoreDunMarHandler; every caller then
    // skips it.
    return std::dynamic_pointer_cast<CoreDunMarHandler>(manager);
}

}  // namespace

CoreDunMar::ManagerMaker& CoreDunMar::managerMaker(Manager manager) {
    // Each kind has one hook object for the life of the process, so an installed maker stays in
    // place for every later core.
    static ManagerMaker news("CoreDunMar::managerMaker(News)");
    static ManagerMaker cache("CoreDunMar::managerMaker(Cache)");
    static ManagerMaker push("CoreDunMar::managerMaker(Push)");
    static ManagerMaker platform("CoreDunMar::managerMaker(Platform)");
    switch (manager) {
        case Manager::News:
            return news;
        case Manager::Cache:
            return cache;
        case Manager::Push:
            return push;
        case Manager::Platform:
            return platform;
    }
    // Reached only for a value outside the four listed.
    return platform;
}

std::shared_ptr<CoreDunMar> CoreDunMar::sharedCore() {
    NS_CHECK(!makingCore, "a manager asks for the core while the core makes it");
    return storedCore().get();
}

void CoreDunMar::cleanUp() {
    // The old core lives on while others still hold it; only the next sharedCore call makes a new
    // one.
    storedCore().reset();
}

CoreDunMar::CoreDunMar() {
    initPath();
    initManager();
    initNetwork();
}

CoreDunMar::~CoreDunMar() {
    if (!networkReachability_) return;
    // The notifier is stopped on the main thread, where it was started. From another thread the
    // stop is posted to main with its own reference, so the monitor lives until that task runs.
    if (ns::isMainThread()) {
        networkReachability_->stopNotifier();
    } else {
        dispatch::Queue::main()->async(
            [reachability = networkReachability_] { reachability->stopNotifier(); });
    }
}

std::string CoreDunMar::userDirectoryPath() {
    // The documents folder, with any tilde expanded, plus the folder name: with documents at
    // /x/Documents, the path is /x/Documents/DQ.
    return ns::stringByAppendingPathComponent(ns::stringByExpandingTildeInPath(ns::documentsDirectory()),
                                              kCoreDunMarUserDirectoryName);
}

void CoreDunMar::initPath() {
    const std::string path = userDirectoryPath();
    userPath_ = path;
    // From the second launch on the folder exists; any other failure shows in the file work under it later.
    ns::FileManager::defaultManager().createDirectoryAtPath(path, false);
    // The mark is set again on every launch, and its result is not checked.
    addSkipBackupAttributeToItemAtURL(ns::URL::fileURLWithPath(path, true));
}

void CoreDunMar::initManager() {
    // One fixed order, so every launch makes them alike. No maker may reach another manager: the core holding
    // them is stored only once all are made.
    for (Manager manager : {Manager::News, Manager::Cache, Manager::Push, Manager::Platform}) {
        managers_[manager] = managerMaker(manager)();
    }
}

void CoreDunMar::initNetwork() {
    auto reachability = net::Reachability::reachabilityForInternetConnection();
    // The monitor posts its changes on the run loop it was started on: main, where the app makes the core.
    if (ns::isMainThread()) {
        reachability->startNotifier();
    } else {
        dispatch::Queue::main()->async([reachability] { reachability->startNotifier(); });
    }
    networkReachability_ = std::move(reachability);
    // The registry queue is made last, so the registry methods work only on a fully made core.
    registryQueue_ = dispatch::Queue::serial(kCoreRequestQueueLabel);
}

bool CoreDunMar::addSkipBackupAttributeToItemAtURL(const ns::URL& url) {
    return ns::FileManager::defaultManager().setExtendedAttribute(url.path(), kCoreDunMarSkipBackupAttribute,
                                                                  ns::Data{1});
}

// ---- Lifecycle

void CoreDunMar::load() {
    // The cache manager has no load step here, and any manager without a handler is skipped.
    for (Manager manager : {Manager::Platform, Manager::Push, Manager::News}) {
        if (const auto handler = handlerOf(managerObject(manager))) handler->load();
    }
}

void CoreDunMar::save() {
    for (Manager manager : {Manager::Platform, Manager::Push}) {
        if (const auto handler = handlerOf(managerObject(manager))) handler->save();
    }
}

void CoreDunMar::clear() {
    // Only the cache manager is cleared.
    if (const auto handler = handlerOf(managerObject(Manager::Cache))) handler->clear();
}

void CoreDunMar::updateBeforeLoad() {
    const auto source = std::dynamic_pointer_cast<CoreDunMarUpgradeSource>(managerObject(Manager::Platform));
    if (!source) return;
    // No old version means no upgrade, and the news manager is left as it is.
    const std::optional<long> oldVersion = source->coverInstallOldVersion();
    if (!oldVersion) return;
    if (const auto news = handlerOf(managerObject(Manager::News))) news->updateBeforeLoad(*oldVersion);
}

void CoreDunMar::updateAfterLoad() {}

// ---- Fields

std::shared_ptr<ns::Object> CoreDunMar::managerObject(Manager manager) const {
    const auto it = managers_.find(manager);
    return it == managers_.end() ? nullptr : it->second;
}

// ---- Result notification

void CoreDunMar::notifyUIWithNotifyName(const std::string& name, int status, const ns::Value& futherInfo) {
    ns::Dictionary userInfo;
    if (const ns::Dictionary* further = futherInfo.dictionary()) userInfo = *further;
    // Set after the copy, so a same-named key in the further information is replaced; a status of
    // 404 becomes the text "404". Further information that is not a dictionary leaves only this
    // key.
    userInfo.set(kCoreDunMarResponseCodeKey, std::to_string(status));
    NSNotificationCenterThread::postNotificationNameOnMainThread(ns::NotificationCenter::defaultCenter(),
                                                                 name, nullptr, std::move(userInfo));
}

// ---- Request registry

void CoreDunMar::setRequest(const RequestPtr& request, const std::optional<std::string>& key) {
    if (!key) return;
    // The cancel task is queued before the store task on the serial queue, so it ends the older
    // request and never the new one.
    cancelRequestForKey(key);
    if (!request) return;
    const auto self = std::static_pointer_cast<CoreDunMar>(shared_from_this());
    registryQueue_->async([self, request, key = *key] {
        // A reply faster than this registration has already run its block, and with it the removal.
        if (request->hasDeliveredResult()) return;
        self->registry_[key] = request;
    });
}

void CoreDunMar::cancelRequestForKey(const std::optional<std::string>& key) {
    endRequestForKey(key, &HXHTTPRequestOperationWrapper::cancel);
}

void CoreDunMar::dropRequestForKey(const std::optional<std::string>& key) {
    endRequestForKey(key, &HXHTTPRequestOperationWrapper::drop);
}

void CoreDunMar::endRequestForKey(const std::optional<std::string>& key,
                                  void (HXHTTPRequestOperationWrapper::*end)()) {
    if (!key) return;
    const auto self = std::static_pointer_cast<CoreDunMar>(shared_from_this());
    registryQueue_->async([self, key = *key, end] {
        const auto it = self->registry_.find(key);
        if (it == self->registry_.end()) return;
        // Moved into a local, so the request stays alive while it is ended, after its entry is
        // gone.
        const RequestPtr request = std::move(it->second);
        self->registry_.erase(it);
        ((*request).*end)();
    });
}

void CoreDunMar::removeRequestForKey(const std::optional<std::string>& key) {
    if (!key) return;
    const auto self = std::static_pointer_cast<CoreDunMar>(shared_from_this());
    // Whatever request the key holds leaves the map without being cancelled, and it keeps running.
    registryQueue_->async([self, key = *key] { self->registry_.erase(key); });
}

void CoreDunMar::removeRequestForKey(const std::optional<std::string>& key, const RequestPtr& request) {
    if (!key || !request) return;
    const auto self = std::static_pointer_cast<CoreDunMar>(shared_from_this());
    registryQueue_->async([self, key = *key, request] {
        const auto it = self->registry_.find(key);
        // Compared by pointer identity: a newer request under the same key fails the match and
        // stays.
        if (it != self->registry_.end() && it->second == request) self->registry_.erase(it);
    });
}

CoreDunMar::RequestPtr CoreDunMar::requestForKey(const std::string& key) {
    // sync waits until every earlier registry task has run, so a set or cancel just submitted is
    // already reflected.
    return registryQueue_->sync([&]() -> RequestPtr {
        const auto it = registry_.find(key);
        return it == registry_.end() ? nullptr : it->second;
    });
}

std::size_t CoreDunMar::requestCount() {
    return registryQueue_->sync([&] { return registry_.size(); });
}
