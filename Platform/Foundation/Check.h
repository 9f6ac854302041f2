#pragma once
// Misuse checks. NS_CHECK holds in every build; NS_DCHECK only where debug checks are on (every build but
// Release). Both abort with the condition, the place and the message, so a wiring or sequence mistake shows
// on its first run.
//
//   NS_CHECK(index < count, "row " + std::to_string(index) + " is past the end");
//   NS_DCHECK(queue->isCurrent(), "the data base is touched on its own queue only");

#include <string>

namespace ns::detail {
[[noreturn]] void checkFailed(const char* condition, const char* file, int line, const std::string& message);
}

#define NS_CHECK(condition, message)                                                            \
    do {                                                                                        \
        if (!(condition)) ::ns::detail::checkFailed(#condition, __FILE__, __LINE__, (message)); \
    } while (0)

#ifdef DQ_DEBUG_CHECKS
#define NS_DCHECK(condition, message) NS_CHECK(condition, message)
namespace ns {
inline constexpr bool kDebugChecks = true;
}
#else
namespace ns {
inline constexpr bool kDebugChecks = false;
}
#define NS_DCHECK(condition, message) \
    do {                              \
    } while (0)
#endif
