#pragma once
// Which thread is main, and the debug check that main-only code is called there.

namespace ns {

// Whether the caller runs on the process's initial thread, the one that runs RunLoop::main().
bool isMainThread();

namespace detail {
[[noreturn]] void mainThreadAssertionFailed(const char* function);
}

}  // namespace ns

// At the top of a main-only function: aborts in debug builds when called from another thread, so the bug
// shows on the first run instead of as a rare race.
#ifdef DQ_DEBUG_CHECKS
#define NS_ASSERT_MAIN_THREAD()                                                       \
    do {                                                                              \
        if (!::ns::isMainThread()) ::ns::detail::mainThreadAssertionFailed(__func__); \
    } while (0)
#else
#define NS_ASSERT_MAIN_THREAD() ((void)0)
#endif
