/*
 * Plain board fields with getters and setters. The engine files a registered service under this
 * serviceType, so that value decides which type the service answers to.
 */
#pragma once
// What the share board shows for a service.

#include <memory>
#include <string>

#include "Foundation/Object.h"
#include "Share/HXShareServiceType.h"

class HXShareServiceInfo : public ns::Object {
public:
    // Leaves type and limitation at 0 and the three names empty.
    HXShareServiceInfo() = default;
    // The strings are taken by value and moved in, so callers passing temporaries avoid a copy.
    HXShareServiceInfo(int type, std::string name, std::string iconName, std::string highlightIconName);
    static std::shared_ptr<HXShareServiceInfo> serviceInfoWithType(int type, const std::string& name,
                                                                   const std::string& iconName,
                                                                   const std::string& highlightIconName);

    int serviceType() const { return serviceType_; }
    void setServiceType(int type) { serviceType_ = type; }
    const std::string& serviceName() const { return serviceName_; }
    void setServiceName(std::string name) { serviceName_ = std::move(name); }
    // The board button's image resource, and the one for the pressed button.
    const std::string& iconName() const { return iconName_; }
    void setIconName(std::string name) { iconName_ = std::move(name); }
    const std::string& highlightIconName() const { return highlightIconName_; }
    void setHighlightIconName(std::string name) { highlightIconName_ = std::move(name); }
    // Unsigned and 0 until set; no code shown here reads it.
    unsigned limitation() const { return limitation_; }
    void setLimitation(unsigned limitation) { limitation_ = limitation; }

private:
    int serviceType_ = 0;
    std::string serviceName_;
    std::string iconName_;
    std::string highlightIconName_;
    unsigned limitation_ = 0;
};

using HXShareServiceInfoPtr = std::shared_ptr<HXShareServiceInfo>;
