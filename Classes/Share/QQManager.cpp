#include "Share/QQManager.h"

std::shared_ptr<QQManager> QQManager::shareManager() {
    static const auto instance = std::make_shared<QQManager>();
    return instance;
}
