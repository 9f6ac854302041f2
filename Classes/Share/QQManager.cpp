/*
 * shareManager() returns one process-wide QQManager, made by the lambda the first time it is asked
 * for.
 */
#include "Share/QQManager.h"

#include "Foundation/ProcessWide.h"

std::shared_ptr<QQManager> QQManager::shareManager() {
    static ns::ProcessWide<std::shared_ptr<QQManager>> instance("QQManager::shareManager",
                                                                [] { return std::make_shared<QQManager>(); });
    return instance.get();
}
