/*
 * Works out a reachability status from a test override, from the platform.reachability setting, or
 * from the host's routing table. A process-wide list keeps each started monitor together with the
 * status it last reported. Starting a monitor under the "live" setting launches a single watcher
 * thread that checks again every 3 seconds. reportChanges compares each monitor's new status with
 * its record and posts a notification on main for each one that differs. The test setters replace
 * the override and report at once.
 */
#include "Net/Reachability.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/NoDestructor.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/TextHelpers.h"
#include "Foundation/Thread.h"

namespace net {
namespace {

// Whether the host has a default route: the stand-in for "some network is up".
bool hostHasDefaultRoute() {
    // If the file cannot be opened, every read fails and the answer is no route.
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line);  // the column names
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string interface, destination;
        fields >> interface >> destination;
        // A row whose destination is 00000000 is a default route; loopback rows do not count.
        if (destination == "00000000" && interface != "lo") {
            return true;
        }
    }
    return false;
}

struct Monitors {
    std::mutex mutex;
    std::optional<long> override;
    struct Started {
        std::weak_ptr<Reachability> monitor;
        // The monitor's address, kept beside the weak pointer so the destructor can still find its
        // entry after weak_from_this no longer locks.
        const Reachability* key;
        // The status last posted, or the one seen when the notifier started; reportChanges
        // compares with it.
        NetworkStatus reported;
    };
    std::vector<Started> started;

    // The live source's watcher: runs only while a started monitor may need it.
    std::thread watcher;
    std::condition_variable wake;
    bool stopping = false;

    void stopWatcher() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (watcher.joinable()) {
            watcher.join();
        }
    }
};

// Never destroyed: a monitor held by another static (the core's) stops and goes at exit, after this list
// would otherwise be gone.
Monitors& monitors() {
    static ns::NoDestructor<Monitors> instance;
    return *instance;
}

// Ends the watcher thread at exit, before the statics it reads are destroyed; made after the thread starts,
// so destroyed before anything the thread uses that was made earlier.
struct WatcherStop {
    ~WatcherStop() { monitors().stopWatcher(); }
};

long sourceStatus() {
    {
        Monitors& m = monitors();
        std::lock_guard lock(m.mutex);
        if (m.override) {
            return *m.override;
        }
    }
    // The setting is read on every call, so a change applies at the next check; with no setting
    // the source is "fixed:1".
    const auto source = ns::Bundle::main().settings()["platform"]["reachability"].text().value_or("fixed:1");
    if (source == "live") {
        return hostHasDefaultRoute() ? ReachableViaWiFi : NotReachable;
    }
    if (ns::hasPrefix(source, "fixed:")) {
        // "fixed:2" gives 2; a number outside 0 to 2, or any other setting text, falls through to
        // Wi-Fi (1).
        const long status = static_cast<long>(ns::leadingInteger(source.substr(6)));
        if (status >= NotReachable && status <= ReachableViaWWAN) {
            return status;
        }
    }
    return ReachableViaWiFi;
}

NetworkStatus statusFor(bool localWiFi, long internet) {
    if (localWiFi) {
        // For a local Wi-Fi monitor, WWAN (2) counts as not reachable.
        return internet == ReachableViaWiFi ? ReachableViaWiFi : NotReachable;
    }
    return static_cast<NetworkStatus>(internet);
}

// Compares every started monitor with what it last reported and posts the changes on main.
void reportChanges() {
    // Read once, outside the lock, so that every monitor is compared with the same value.
    const long internet = sourceStatus();
    std::vector<std::shared_ptr<Reachability>> changed;
    {
        Monitors& m = monitors();
        std::lock_guard lock(m.mutex);
        for (auto& entry : m.started) {
            auto monitor = entry.monitor.lock();
            // Skips expired monitors; their destructor removes the entry.
            if (!monitor) {
                continue;
            }
            const NetworkStatus now = statusFor(monitor->isLocalWiFi(), internet);
            if (now != entry.reported) {
                entry.reported = now;
                changed.push_back(std::move(monitor));
            }
        }
    }
    // Posts after the lock is released; each changed monitor is held alive as the notification
    // object.
    for (auto& monitor : changed) {
        ns::NotificationCenter::defaultCenter().postOnMain(kHXNetworkReachabilityChangedNotification,
                                                           ns::NotificationObject(monitor));
    }
}

void ensureWatcher() {
    Monitors& m = monitors();
    std::lock_guard lock(m.mutex);
    if (m.watcher.joinable()) {
        return;
    }
    m.watcher = std::thread([&m] {
        std::unique_lock watching(m.mutex);
        while (!m.stopping) {
            // Wakes after 3 seconds or when stopWatcher notifies; stopping is checked again after
            // every wake.
            m.wake.wait_for(watching, std::chrono::seconds(3));
            if (m.stopping) {
                break;
            }
            // Unlocked during the check because sourceStatus and reportChanges take this same
            // mutex.
            watching.unlock();
            // The setting is checked again each round, so the thread keeps running but reports
            // nothing while the setting is not "live".
            if (ns::Bundle::main().settings()["platform"]["reachability"].text() == "live") {
                reportChanges();
            }
            watching.lock();
        }
    });
    static WatcherStop stopAtExit;
}

}  // namespace

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
    return std::make_shared<Reachability>(false);
}

std::shared_ptr<Reachability> Reachability::reachabilityForLocalWiFi() {
    return std::make_shared<Reachability>(true);
}

Reachability::~Reachability() {
    Monitors& m = monitors();
    std::lock_guard lock(m.mutex);
    m.started.erase(std::remove_if(m.started.begin(), m.started.end(),
                                   [this](const Monitors::Started& s) { return s.key == this; }),
                    m.started.end());
}

bool Reachability::startNotifier() {
    NS_ASSERT_MAIN_THREAD();
    // Computed before locking, since sourceStatus takes the mutex itself; it becomes the record,
    // so the first notification comes only on a change.
    const NetworkStatus now = currentReachabilityStatus();
    Monitors& m = monitors();
    {
        std::lock_guard lock(m.mutex);
        for (const auto& entry : m.started) {
            if (entry.key == this) {
                // Already started: the existing record is kept.
                return true;
            }
        }
        m.started.push_back({weak_from_this(), this, now});
    }
    if (ns::Bundle::main().settings()["platform"]["reachability"].text() == "live") {
        ensureWatcher();
    }
    return true;
}

void Reachability::stopNotifier() {
    NS_ASSERT_MAIN_THREAD();
    Monitors& m = monitors();
    std::lock_guard lock(m.mutex);
    m.started.erase(std::remove_if(m.started.begin(), m.started.end(),
                                   [this](const Monitors::Started& s) { return s.key == this; }),
                    m.started.end());
}

NetworkStatus Reachability::currentReachabilityStatus() const {
    return statusFor(localWiFi_, sourceStatus());
}

namespace testing {

void setReachabilityStatus(long status) {
    {
        Monitors& m = monitors();
        std::lock_guard lock(m.mutex);
        // Out-of-range values are clamped, so 5 becomes 2 and -1 becomes 0.
        m.override = std::clamp<long>(status, NotReachable, ReachableViaWWAN);
    }
    reportChanges();
}

void clearReachabilityStatus() {
    {
        Monitors& m = monitors();
        std::lock_guard lock(m.mutex);
        m.override.reset();
    }
    reportChanges();
}

}  // namespace testing

}  // namespace net
