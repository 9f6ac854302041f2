#pragma once
// UIDevice(Helpers): the facts layout and feature decisions ask about the phone. Instance operations take the
// device (ui::Device::currentDevice()) as their receiver; the screen facts read the main screen. The major
// version, the model text and the model code are worked out at their first use and kept for the process, so a
// system update only shows at the next start. Main thread.

#include <string>
#include <string_view>

namespace ui {
class Device;
}

namespace UIDeviceHelpers {

// Model codes (hx_deviceModel): 0 not recognised; the family alone (1 iPod, 2 iPhone, 3 iPad) for a
// generation not in the table; family × 1000 + generation index for the known ones (iPod 1000-1004, iPhone
// 2000-2005, iPad 3000-3006); 4 for the simulator's "x86" texts.

// The main screen's scale is above 1.
bool isRetinaDisplay(const ui::Device& device);
// The main screen's bounds are exactly 568 points high.
bool is4InchRetinaDisplay(const ui::Device& device);
// The local Wi-Fi monitor reports reachable via Wi-Fi.
bool isWIFIConnected(const ui::Device& device);

// The hardware model text: family, major, comma, minor ("iPhone6,1").
std::string platform();
// The marketing name of a model text ("iPhone6,1" -> "iPhone 5S"); a text we do not know comes back
// unchanged.
std::string getReturnPlat(const std::string& platform);
std::string getStandardPlat();
// The status bar is turned to either landscape side.
bool isDeviceOrientationLandscape();

// The system version's numeric value truncated ("7.0.4" -> 7, "10.0" -> 10); kept from the first call.
int hx_majorVersion(const ui::Device& device);
bool hx_isIOS5OrEarlier(const ui::Device& device);
bool hx_isIOS6OrEarlier(const ui::Device& device);
bool hx_isIOS7OrLater(const ui::Device& device);
// The blur needs system 7 and is too slow on the "iPhone3,x" generation.
bool hx_shouldEnableTabBarBlurEffect(const ui::Device& device);
// The machine text of the running system ("Unknown" when it has none); kept from the first call.
std::string hx_deviceModelString(const ui::Device& device);
// The model code of hx_deviceModelString; kept from the first call.
int hx_deviceModel(const ui::Device& device);

// The rules the kept values are made with, for any text.
int majorVersionOfSystemVersion(std::string_view systemVersion);
int deviceModelOfModelString(const std::string& modelString);

}  // namespace UIDeviceHelpers
