#pragma once
// Device facts from the settings' platform group. A missing shared or advertising identifier is generated
// once and kept in the sandbox.

#include <string>

#include "Foundation/Object.h"

namespace ui {

enum DeviceOrientation : long {
    UIDeviceOrientationUnknown = 0,
    UIDeviceOrientationPortrait = 1,
};

enum UserInterfaceIdiom : long {
    UIUserInterfaceIdiomPhone = 0,
    UIUserInterfaceIdiomPad = 1,
};

class Device : public ns::Object {
public:
    static Device& currentDevice();
    std::string className() const override { return "UIDevice"; }

    std::string systemName() const;
    std::string systemVersion() const;  // "7.0" by default
    std::string model() const;
    std::string localizedModel() const;
    std::string name() const;
    bool isMultitaskingSupported() const;
    long orientation() const { return UIDeviceOrientationPortrait; }
    long userInterfaceIdiom() const { return UIUserInterfaceIdiomPhone; }
    // The phone's uname machine text ("iPhone6,1").
    std::string machine() const;
    // 36 upper-case characters.
    std::string identifierForVendor() const;
    std::string advertisingIdentifier() const;
    bool isCameraAvailable() const;
    bool isBatteryMonitoringEnabled() const { return batteryMonitoring_; }
    void setBatteryMonitoringEnabled(bool enabled) { batteryMonitoring_ = enabled; }
    bool isProximityMonitoringEnabled() const { return proximityMonitoring_; }
    void setProximityMonitoringEnabled(bool enabled) { proximityMonitoring_ = enabled; }

private:
    bool batteryMonitoring_ = false;
    bool proximityMonitoring_ = false;
};

// The system version compared numerically ("7.0" >= "6.0").
bool systemVersionAtLeast(const std::string& version);

}  // namespace ui
