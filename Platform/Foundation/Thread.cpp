#include "Foundation/Thread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <string>

#include "Foundation/Error.h"

namespace ns {

bool isMainThread() {
    // The initial thread's id equals the process id. Asking the kernel rather than recording a thread at
    // start-up keeps this right without set-up, and also in a forked death-test child, whose forking thread
    // becomes main.
    thread_local const bool onMain = syscall(SYS_gettid) == getpid();
    return onMain;
}

namespace detail {
void mainThreadAssertionFailed(const char* function) {
    abortWithMessage(std::string(function) + " must be called on the main thread");
}
}  // namespace detail

}  // namespace ns
