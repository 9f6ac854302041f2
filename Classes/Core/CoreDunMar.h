#pragma once
// CoreDunMar: the one process-wide core object. It owns the user directory ("DQ" in the documents folder,
// kept out of backups), the four managers, the internet reachability monitor, the request registry (every
// running server request under a text key: a newer request under a key cancels the older one, screens cancel
// by key), and the one way managers report results to screens: a named notification posted on the main
// thread.
//
// Managers live in libraries above Core (NewsManager and CacheManager in Model), so the core makes them
// through the typed makers below, which each manager's library installs in its register…() function at
// launch, and drives them through CoreDunMarHandler. The typed accessors of the Model's managers are
// functions of Model (newsManagerOf, cacheManagerOf).
//
// Sequence: any thread. The user path, the managers and the reachability monitor are set while the core is
// made and never replaced, so they are read without a lock; the request registry belongs to the registry
// queue (kCoreRequestQueueLabel), and every registry operation is a task on it.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Core/HXHTTPRequestOperationWrapper.h"
#include "Dispatch/Queue.h"
#include "Foundation/Hook.h"
#include "Foundation/Object.h"
#include "Foundation/URL.h"
#include "Foundation/Value.h"

class PushManager;
class PlatformManager;
namespace net {
class Reachability;
}

// The registry's queue and the result notification's status key.
inline constexpr const char* kCoreRequestQueueLabel = "com.dunmar.mavelotte.coreRequestQueue";
inline constexpr const char* kCoreDunMarResponseCodeKey = "http_responsecode";
// The user directory's name in the documents folder, and the backup mark set on it.
inline constexpr const char* kCoreDunMarUserDirectoryName = "DQ";
inline constexpr const char* kCoreDunMarSkipBackupAttribute = "com.apple.MobileBackup";

class CoreDunMar : public ns::Object {
public:
    enum class Manager { News, Cache, Push, Platform };
    using RequestPtr = std::shared_ptr<HXHTTPRequestOperationWrapper>;

    // The maker of each manager, called in one fixed order (News, Cache, Push, Platform) when a core is made;
    // one not installed
    // aborts in debug builds with its name.
    using ManagerMaker = ns::Hook<std::shared_ptr<ns::Object>()>;
    static ManagerMaker& managerMaker(Manager manager);

    // The core, made on first use (any thread; two threads asking at once get the same core, and one set of
    // managers is made). It is stored only once made, so managers must not ask for it while being made.
    static std::shared_ptr<CoreDunMar> sharedCore();
    // Forgets the core, so that the next sharedCore makes a new one, as a new process start would. Nothing in
    // the app calls it; a test that starts the process again within itself does (the test support does it
    // after every test).
    static void cleanUp();

    // init: initPath, initManager, initNetwork, in this order. Only sharedCore (and tests) make cores.
    CoreDunMar();
    ~CoreDunMar() override;
    std::string className() const override { return "CoreDunMar"; }

    // Sets the do-not-back-up mark on a file URL's item; YES when it was set.
    bool addSkipBackupAttributeToItemAtURL(const ns::URL& url);

    // --- Lifecycle
    // PlatformManager, PushManager, NewsManager load, in this order: the platform manager spots an upgrade
    // and has the news manager bring its store up to date (updateBeforeLoad) before the news manager loads.
    void load();
    // PlatformManager, PushManager save.
    void save();
    // CacheManager clear (cache expiry).
    void clear();
    // After an upgrade (the platform manager answers an old version), NewsManager::updateBeforeLoad(old).
    void updateBeforeLoad();
    void updateAfterLoad();

    // --- Fields, set while the core is made (initPath, initManager, initNetwork) and fixed afterwards
    // The user directory: "DQ" in the documents folder. The one place its path is made.
    static std::string userDirectoryPath();
    const std::string& userPath() const { return userPath_; }
    std::shared_ptr<ns::Object> managerObject(Manager manager) const;
    std::shared_ptr<PushManager> pushManager() const;          // defined with PushManager
    std::shared_ptr<PlatformManager> platformManager() const;  // defined with PlatformManager
    const std::shared_ptr<net::Reachability>& networkReachability() const { return networkReachability_; }

    // --- Result notification (any thread): posted on main with object none and userInfo = a copy of the
    // further information (when it is a dictionary) plus http_responsecode = the status as signed decimal
    // text.
    void notifyUIWithNotifyName(const std::string& name, int status, const ns::Value& futherInfo);

    // --- Request registry (any thread; each call is one task on the registry queue, never waited for)
    // Cancels what the key holds, then stores the request (a missing request only cancels). No key: nothing.
    void setRequest(const RequestPtr& request, const std::optional<std::string>& key);
    // Cancels the request under the key (neither of its blocks runs afterwards) and unregisters it.
    void cancelRequestForKey(const std::optional<std::string>& key);
    // As cancel, and the request lets go of its blocks, settings and request.
    void dropRequestForKey(const std::optional<std::string>& key);
    // Unregisters whatever the key holds, without cancelling.
    void removeRequestForKey(const std::optional<std::string>& key);
    // Unregisters without cancelling, only while the key still holds `request`: a request's own result block
    // passes its handle, so an older request finishing late never unregisters a newer one, whichever thread
    // the call comes from.
    void removeRequestForKey(const std::optional<std::string>& key, const RequestPtr& request);

    // The request registered under the key once every registry task submitted before has run (tests and
    // diagnostics; waits on the registry queue).
    RequestPtr requestForKey(const std::string& key);
    std::size_t requestCount();
    const std::shared_ptr<dispatch::Queue>& registryQueue() const { return registryQueue_; }

private:
    // The steps of init; private, since the fields they set are read without a lock once the core is made.
    void initPath();
    void initManager();
    void initNetwork();
    // The one way a request leaves the registry by key with an end of its own (cancel or drop): the entry is
    // taken out first, then the request is ended.
    void endRequestForKey(const std::optional<std::string>& key,
                          void (HXHTTPRequestOperationWrapper::*end)());

    std::string userPath_;
    std::map<Manager, std::shared_ptr<ns::Object>> managers_;
    std::shared_ptr<net::Reachability> networkReachability_;

    std::map<std::string, RequestPtr> registry_;  // on registryQueue_ only
    std::shared_ptr<dispatch::Queue> registryQueue_;
};
