#include "Foundation/ScheduledWork.h"

#include "Foundation/Timer.h"

namespace ns {

void ScheduledWork::reset() {
    // Taken out first: the work's captures are released while it is cancelled, and one of them may reach
    // back here.
    if (RunLoop::ItemId item = std::exchange(item_, 0)) RunLoop::main().cancel(item);
    if (std::shared_ptr<Timer> timer = std::exchange(timer_, nullptr)) timer->invalidate();
}

}  // namespace ns
