/*
 * Implements the process-wide application object, which other code reaches through `shared()`; its
 * instance lives in a `ProcessWide` slot, is made lazily when nothing has launched one, and is
 * replaced by `launchApplication`. Windows register themselves as visible, and the sorted stack
 * drives key-window changes and screen hit testing. URLs going out are only checked and recorded,
 * and URLs coming in reach the delegate on a later main-queue pass; both are logged with token
 * fields masked. Background tasks share one deadline per background stay and one scheduled expiry
 * on the main run loop. Host transitions call the delegate first, then post the matching
 * notification.
 */
#include "UIKit/Application.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <string_view>

#include "Dispatch/Queue.h"
#include "Foundation/Bundle.h"
#include "Foundation/Clock.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/ProcessWide.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "Render/RenderSettings.h"
#include "UIKit/Event.h"
#include "UIKit/Recorder.h"
#include "UIKit/Screen.h"
#include "UIKit/UIKitTesting.h"
#include "UIKit/Window.h"

namespace ui {

namespace detail {
void sendMemoryWarningToControllers();
void uikitStateInUse();

// The factory given to `ProcessWide` marks UIKit state as in use and yields an empty pointer.
// `shared()` fills the slot on demand, and `launchApplication` overwrites it.
std::shared_ptr<Application>& applicationSlot() {
    static ns::ProcessWide<std::shared_ptr<Application>> application(
        "ui::Application::sharedApplication", [] {
            uikitStateInUse();
            return std::shared_ptr<Application>();
        });
    return application.slot();
}
}  // namespace detail

namespace {

void post(const char* name, const std::shared_ptr<Application>& application, ns::Dictionary userInfo = {}) {
    ns::NotificationCenter::defaultCenter().post(name, application, std::move(userInfo));
}

std::string lowercaseScheme(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

// Gives 0 to 15 for a hex digit of either case and -1 for anything else; callers test for a
// negative result.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A field name as the receiving side reads it: every well-formed %XX is its byte. Leniently, unlike
// ns::percentDecode: a name that would not decode as a whole ("%74oken%FF") still shows what it names.
std::string decodedFieldName(std::string_view name) {
    std::string decoded;
    decoded.reserve(name.size());
    // The `i + 2 < size` test makes sure both digits exist, so a trailing "%4" or a "%zz" is
    // copied literally. "%5Fx" becomes "_x", and a decoded byte may take any value.
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '%' && i + 2 < name.size() && hexDigit(name[i + 1]) >= 0 &&
            hexDigit(name[i + 2]) >= 0) {
            decoded += static_cast<char>(hexDigit(name[i + 1]) * 16 + hexDigit(name[i + 2]));
            i += 2;
        } else {
            decoded += name[i];
        }
    }
    return decoded;
}

// Compared decoded: "access%5Ftoken" is the same field as "access_token" to whoever reads the URL.
bool namesAToken(std::string_view name) {
    // Lowercasing after decoding makes "accessToken" and "ACCESS%5FTOKEN" match. The test is a
    // substring test, so any name containing "token", such as "tokenCount", is masked too.
    std::string lower = decodedFieldName(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("token") != std::string::npos;
}

// What the log keeps of a URL: a query or fragment field whose decoded name holds "token" (access_token,
// accessToken, oauth_token ...) keeps its name as written and shows "***" for its value. Opened URLs carry
// the outside services' logins, and the log lives as long as the process.
std::string withTokensMasked(const std::string& url) {
    // The part before the first "?" or "#" is copied unchanged; a URL with neither is returned as
    // it is.
    std::size_t at = url.find_first_of("?#");
    if (at == std::string::npos) return url;
    std::string masked = url.substr(0, at);
    // Each pass copies one separator, then the field up to the next "&" or "#"; a field without
    // "=" is copied whole. For example, "x?a=1&access_token=abc#t=2" gives
    // "x?a=1&access_token=***#t=2".
    while (at < url.size()) {
        masked += url[at++];  // "?", "#" or "&"
        const std::size_t end = std::min(url.find_first_of("&#", at), url.size());
        const std::string_view field = std::string_view(url).substr(at, end - at);
        const std::size_t equals = field.find('=');
        if (equals != std::string_view::npos && namesAToken(field.substr(0, equals)))
            masked.append(field.substr(0, equals + 1)).append("***");
        else
            masked.append(field);
        at = end;
    }
    return masked;
}

// Accepts exactly 64 hex characters and yields 32 bytes. Any other length or any non-hex character
// gives none, which turns into the delegate's failure callback.
std::optional<ns::Data> tokenFromHex(const std::string& hex) {
    if (hex.size() != 64) return std::nullopt;
    ns::Data token;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = hexDigit(hex[i]), low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        token.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return token;
}

}  // namespace

Application::Application() = default;
Application::~Application() = default;

std::shared_ptr<Application> Application::shared() {
    auto& slot = detail::applicationSlot();
    if (!slot) slot = std::make_shared<Application>();
    return slot;
}

Application& Application::sharedApplication() {
    return *shared();
}

// --- Windows

std::vector<WindowPtr> Application::windows() const {
    // Works on a copy, ordered by window level and then by appearance order. The stable sort keeps
    // insertion order for windows that tie on both.
    auto windows = visibleWindows_;
    std::stable_sort(windows.begin(), windows.end(), [](const WindowPtr& a, const WindowPtr& b) {
        if (a->windowLevel() != b->windowLevel()) return a->windowLevel() < b->windowLevel();
        return a->appearanceOrder() < b->appearanceOrder();
    });
    return windows;
}

WindowPtr Application::keyWindow() const {
    return keyWindow_.lock();
}

std::shared_ptr<View> Application::hitTestScreen(const Point& point) const {
    auto stack = windows();
    // Walks from the frontmost window down, so a window above wins. A window is skipped only when
    // it is hidden or has interaction off; a window that is present but returns no hit also lets
    // the point through.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        const auto& window = *it;
        if (window->isHidden() || !window->isUserInteractionEnabled()) continue;
        Point local = window->convertPointFromWindow(point, nullptr);
        if (auto hit = window->hitTest(local, nullptr)) return hit;
    }
    return nullptr;
}

void Application::addVisibleWindow(const WindowPtr& window) {
    // A window already listed is not added again, so its first position is kept.
    if (std::find(visibleWindows_.begin(), visibleWindows_.end(), window) == visibleWindows_.end())
        visibleWindows_.push_back(window);
}

void Application::removeVisibleWindow(const Window* window) {
    std::erase_if(visibleWindows_, [&](const WindowPtr& w) { return w.get() == window; });
}

void Application::setKeyWindow(const WindowPtr& window) {
    // Setting the current key window again posts nothing. The old window's resign notification
    // goes out before the new window becomes key, and passing null only posts the resign.
    auto old = keyWindow_.lock();
    if (old == window) return;
    keyWindow_ = window;
    auto& center = ns::NotificationCenter::defaultCenter();
    if (old) center.post(UIWindowDidResignKeyNotification, old);
    if (window) {
        window->becomeKeyWindow();
        center.post(UIWindowDidBecomeKeyNotification, window);
    }
}

// --- URLs

bool Application::canOpenURL(const std::string& url) const {
    // The scheme comparison is case-insensitive because `lowercaseScheme` lowercases it first;
    // "Mailto:x" is accepted.
    std::string scheme = lowercaseScheme(url);
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

bool Application::openURL(const std::string& url) {
    NS_ASSERT_MAIN_THREAD();
    bool answer = canOpenURL(url);
    // Nothing is launched: only the masked URL and the answer are recorded.
    record("openURL", withTokensMasked(url), {{"answer", answer}});
    return answer;
}

void Application::deliverOpenURL(const std::string& url, const std::string& sourceApplication,
                                 ns::Value annotation) {
    // The block holds a strong pointer so the application outlives the queued work. The delegate
    // is read when the block runs, so a delegate set after this call still gets the URL. `openURL`
    // is preferred over `handleOpenURL`; with neither, `false` is recorded.
    auto self = shared();
    dispatch::Queue::main()->async([self, url, sourceApplication, annotation] {
        bool answer = false;
        auto delegate = self->delegate_;
        if (auto full = std::dynamic_pointer_cast<ApplicationOpenURLDelegate>(delegate)) {
            answer = full->openURL(*self, url, sourceApplication, annotation);
        } else if (auto plain = std::dynamic_pointer_cast<ApplicationHandleOpenURLDelegate>(delegate)) {
            answer = plain->handleOpenURL(*self, url);
        }
        record("handledURL", withTokensMasked(url),
               {{"answer", answer}, {"sourceApplication", sourceApplication}});
    });
}

// --- Background tasks

BackgroundTaskIdentifier Application::beginBackgroundTask(std::function<void()> expirationHandler) {
    NS_ASSERT_MAIN_THREAD();
    // Identifiers start at 1 and increase, so `UIBackgroundTaskInvalid` (0) is not handed out at
    // first.
    BackgroundTaskIdentifier identifier = nextTaskId_++;
    backgroundTasks_[identifier] = std::move(expirationHandler);
    // In the foreground, scheduling waits until `enterBackground`; in the background, the expiry
    // is scheduled at once against the existing deadline.
    if (state_ == UIApplicationStateBackground) scheduleBackgroundExpiry();
    return identifier;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier identifier) {
    // Erasing an unknown identifier does nothing. Once the last task ends, the expiry item is
    // reset, but the deadline stays, so tasks begun later in the same stay expire at the same
    // time.
    backgroundTasks_.erase(identifier);
    if (backgroundTasks_.empty()) expiryItem_.reset();
}

double Application::backgroundTimeRemaining() const {
    // Returns `DBL_MAX` outside the background or before a deadline exists, and never goes below 0
    // once the deadline has passed.
    if (state_ != UIApplicationStateBackground || !backgroundDeadline_) return DBL_MAX;
    return std::max(0.0, *backgroundDeadline_ - ns::currentClock().now());
}

// The deadline is fixed once per background stay, from `platform.backgroundTime` (600 seconds when
// unset, negative treated as 0). Entering the background at 100 gives a deadline of 700, and
// `backgroundTimeRemaining` at 650 answers 50.
void Application::scheduleBackgroundExpiry() {
    if (!backgroundDeadline_) {
        double seconds = ns::Bundle::main().settings()["platform"]["backgroundTime"].number().value_or(600);
        if (seconds < 0) seconds = 0;
        backgroundDeadline_ = ns::currentClock().now() + seconds;
    }
    // At most one expiry item is pending at a time, and none while no tasks exist.
    if (expiryItem_ || backgroundTasks_.empty()) return;
    // A weak pointer keeps the scheduled work from holding the application alive; once the
    // application is gone, the expiry does nothing.
    std::weak_ptr<Application> weak = shared();
    expiryItem_ = ns::ScheduledWork(ns::RunLoop::main().schedule(
        *backgroundDeadline_,
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            // Resetting first lets a handler that begins a new task schedule another expiry.
            self->expiryItem_.reset();
            // Each handler is expected to end its task; the handlers are taken first so ending one is safe.
            auto tasks = self->backgroundTasks_;
            // The `count` check skips handlers whose tasks an earlier handler in this same pass
            // already ended.
            for (auto& [identifier, handler] : tasks)
                if (handler && self->backgroundTasks_.count(identifier)) handler();
        },
        ns::RunLoop::CommonModes, "a background task expiration handler"));
}

// --- Badge and notifications

void Application::setApplicationIconBadgeNumber(long number) {
    // Any value is stored and recorded, including a negative one.
    badgeNumber_ = number;
    record("badge", std::to_string(number));
}

void Application::registerForRemoteNotificationTypes(unsigned long types) {
    NS_ASSERT_MAIN_THREAD();
    remoteTypes_ = types;
    record("registerForRemoteNotifications", std::to_string(types));
    // The types are stored at once; the token lookup runs on a later pass.
    // `services.push.testToken` is tried first, then `services.testPushToken`. With no delegate at
    // that time, nothing is reported.
    auto self = shared();
    dispatch::Queue::main()->async([self] {
        const ns::Value& services = ns::Bundle::main().settings()["services"];
        auto hex = services["push"]["testToken"].text();
        if (!hex) hex = services["testPushToken"].text();
        auto token = hex ? tokenFromHex(*hex) : std::nullopt;
        auto delegate = self->delegate_;
        if (!delegate) return;
        if (token) {
            delegate->didRegisterForRemoteNotificationsWithDeviceToken(*self, *token);
        } else {
            delegate->didFailToRegisterForRemoteNotificationsWithError(
                *self, ns::Error::withDescription("NSCocoaErrorDomain", 3010,
                                                  "remote notifications are not supported here"));
        }
    });
}

void Application::unregisterForRemoteNotifications() {
    // Only clears the stored types.
    remoteTypes_ = 0;
}

void Application::scheduleLocalNotification(const LocalNotificationPtr& notification) {
    // A null notification is ignored. A scheduled notification is stored and recorded; no timer is
    // set here to fire it.
    if (!notification) return;
    localNotifications_.push_back(notification);
    record("localNotification", notification->alertBody);
}

void Application::presentLocalNotificationNow(const LocalNotificationPtr& notification) {
    if (!notification) return;
    record("localNotification", notification->alertBody);
    // Records the notification, then hands it to the delegate synchronously without adding it to
    // the scheduled list.
    receiveLocalNotification(notification);
}

void Application::cancelLocalNotification(const LocalNotificationPtr& notification) {
    // Matches by pointer, so only that same object is removed.
    std::erase(localNotifications_, notification);
}

void Application::cancelAllLocalNotifications() {
    localNotifications_.clear();
}

void Application::receiveRemoteNotification(const ns::Dictionary& userInfo) {
    if (delegate_) delegate_->didReceiveRemoteNotification(*this, userInfo);
}

void Application::receiveLocalNotification(const LocalNotificationPtr& notification) {
    if (delegate_) delegate_->didReceiveLocalNotification(*this, notification);
}

void Application::sendRemoteControl(long subtype) {
    // Dropped unless receiving. With no first responder, the event starts at the application,
    // whose next responder is the delegate.
    if (!receivingRemoteControl_) return;
    Event event(UIEventTypeRemoteControl, subtype, ns::currentClock().now());
    ResponderPtr start = Responder::currentFirstResponder();
    if (!start) start = shared();
    start->remoteControlReceivedWithEvent(&event);
}

// --- Status bar

void Application::setStatusBarHidden(bool hidden, long /*animation*/) {
    statusBarHidden_ = hidden;
}

void Application::setStatusBarStyle(long style, bool /*animated*/) {
    statusBarStyle_ = style;
}

Rect Application::statusBarFrame() const {
    // A fixed height of 20 at the screen's width; a hidden status bar gives a zero rectangle.
    if (statusBarHidden_) return Rect();
    return Rect(0, 0, Screen::mainScreen().bounds().size.width, 20);
}

ResponderPtr Application::nextResponder() const {
    return delegate_;
}

// --- Host transitions

void Application::launch(const ns::Dictionary& launchOptions) {
    NS_ASSERT_MAIN_THREAD();
    auto self = shared();
    // The launch options double as the notification's `userInfo`. The state becomes Active only
    // after the launch notification. A URL in the options reaches the delegate on a later pass,
    // after the become-active calls.
    if (delegate_) delegate_->didFinishLaunchingWithOptions(*this, launchOptions);
    post(UIApplicationDidFinishLaunchingNotification, self, launchOptions);
    state_ = UIApplicationStateActive;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    post(UIApplicationDidBecomeActiveNotification, self);
    if (auto url = launchOptions[UIApplicationLaunchOptionsURLKey].text()) {
        std::string source =
            launchOptions[UIApplicationLaunchOptionsSourceApplicationKey].text().value_or("");
        deliverOpenURL(*url, source, launchOptions["UIApplicationLaunchOptionsAnnotationKey"]);
    }
}

void Application::enterBackground() {
    NS_ASSERT_MAIN_THREAD();
    // Calling this again while already in the background does nothing. The resign calls happen
    // before the state changes. Resetting the deadline gives this stay the full background time
    // before expiry is scheduled for the tasks already begun.
    if (state_ == UIApplicationStateBackground) return;
    auto self = shared();
    if (delegate_) delegate_->applicationWillResignActive(*this);
    post(UIApplicationWillResignActiveNotification, self);
    state_ = UIApplicationStateBackground;
    if (delegate_) delegate_->applicationDidEnterBackground(*this);
    post(UIApplicationDidEnterBackgroundNotification, self);
    backgroundDeadline_.reset();
    scheduleBackgroundExpiry();
}

void Application::enterForeground() {
    NS_ASSERT_MAIN_THREAD();
    if (state_ != UIApplicationStateBackground) return;
    auto self = shared();
    // Clearing the deadline first makes `backgroundTimeRemaining` answer `DBL_MAX` during
    // `willEnterForeground`, even though the state is still Background. Unfinished tasks stay
    // registered.
    expiryItem_.reset();
    backgroundDeadline_.reset();
    if (delegate_) delegate_->applicationWillEnterForeground(*this);
    post(UIApplicationWillEnterForegroundNotification, self);
    state_ = UIApplicationStateActive;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    post(UIApplicationDidBecomeActiveNotification, self);
}

void Application::terminate() {
    NS_ASSERT_MAIN_THREAD();
    auto self = shared();
    if (delegate_) delegate_->applicationWillTerminate(*this);
    post(UIApplicationWillTerminateNotification, self);
    // Stopping the main run loop lets `ApplicationMain` return.
    ns::RunLoop::main().stop();
}

void Application::memoryWarning() {
    NS_ASSERT_MAIN_THREAD();
    auto self = shared();
    if (delegate_) delegate_->applicationDidReceiveMemoryWarning(*this);
    post(UIApplicationDidReceiveMemoryWarningNotification, self);
    // The delegate is called first, then the notification is posted, then the controllers are
    // told.
    detail::sendMemoryWarningToControllers();
}

// --- Launching

std::shared_ptr<Application> launchApplication(const ApplicationDelegateFactory& delegateFactory,
                                               const ns::Dictionary& launchOptions) {
    NS_ASSERT_MAIN_THREAD();
    // Replaces any instance already in the slot, including one made lazily by `shared()`.
    auto application = std::make_shared<Application>();
    detail::applicationSlot() = application;
    testing::installRunLoopHooks();
    // The screen scale is set before the main window is created.
    render::setScreenScale(Screen::mainScreen().scale());
    // An empty factory leaves the application without a delegate; the window is still created.
    auto delegate = delegateFactory ? delegateFactory() : nullptr;
    application->setDelegate(delegate);
    auto window = Window::create(Screen::mainScreen().bounds());
    if (delegate) delegate->setWindow(window);
    // Queued so the launch sequence runs on the main queue's first pass, after this function
    // returns.
    dispatch::Queue::main()->async([application, launchOptions] { application->launch(launchOptions); });
    return application;
}

int ApplicationMain(int /*argc*/, char** /*argv*/, const ApplicationDelegateFactory& delegateFactory) {
    // `argc` and `argv` are unused, and no launch options are passed. The exit status is 0 once
    // the run loop stops.
    launchApplication(delegateFactory);
    ns::RunLoop::main().run();
    return 0;
}

}  // namespace ui
