#pragma once
// getddidsdk: the device id the server knows a device by (the request field UUID). Class operations only; the
// main thread calls them.
//
// From system version 7 the id is Did (MD5 of the advertising identifier) followed by the last 8 digits of
// Checkid = MD5(Did + today as "YYYYMMdd" + the check text of the settings), so its tail changes every day.
// Below 7 the UUID field is the shared device identifier as it stands. The system version and both
// identifiers are the device's own facts (ui::Device), the ones every other part of the app reads.

#include <string>
#include <string_view>

class getddidsdk {
public:
    // The advertising identifier (36 upper-case characters with hyphens).
    static std::string getUniqueStrByUUID();
    // The device identifier shared between apps.
    static std::string getUniqueStrBySharedId();
    // MD5 of the UTF-8 bytes up to the first NUL, 32 lower-case hexadecimal digits.
    static std::string md5(std::string_view text);
    // Today in the device zone as "YYYYMMdd", with the week-based year (it differs from the calendar year in
    // the days around New Year that the locale's week rules give to the other year).
    static std::string getTime();
    // Whether the system version's leading number is below 7.
    static bool CanUseSharedId();
    static std::string Did();
    static std::string Checkid();
    static std::string DeviceId();
    // The UUID request field: the shared identifier below system 7, DeviceId from 7.
    static std::string oldDeviceId();
    // MD5 of the advertising identifier ("7.0" or later by numeric comparison) or of the hardware address
    // text; made once per process.
    static std::string adID();
};
