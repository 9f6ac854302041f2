/*
 * Base-class defaults: service() makes a fresh instance, there is no board information, the
 * service is always available, and shareMessage ignores its message.
 */
#include "Share/HXShareService.h"

std::shared_ptr<HXShareService> HXShareService::service() {
    return std::make_shared<HXShareService>();
}

HXShareServiceInfoPtr HXShareService::serviceInfo() const {
    return nullptr;
}

bool HXShareService::isAvailable() const {
    return true;
}

void HXShareService::shareMessage(const HXShareMessagePtr& /*message*/) {}
