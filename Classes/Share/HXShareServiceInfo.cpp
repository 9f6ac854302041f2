/*
 * Builds board information: the constructor moves its strings into the fields, and
 * serviceInfoWithType copies its arguments into a shared instance through it. limitation stays 0.
 */
#include "Share/HXShareServiceInfo.h"

HXShareServiceInfo::HXShareServiceInfo(int type, std::string name, std::string iconName,
                                       std::string highlightIconName)
    : serviceType_(type),
      serviceName_(std::move(name)),
      iconName_(std::move(iconName)),
      highlightIconName_(std::move(highlightIconName)) {}

std::shared_ptr<HXShareServiceInfo> HXShareServiceInfo::serviceInfoWithType(
    int type, const std::string& name, const std::string& iconName, const std::string& highlightIconName) {
    return std::make_shared<HXShareServiceInfo>(type, name, iconName, highlightIconName);
}
