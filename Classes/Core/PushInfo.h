#pragma once
// PushInfo: the push record, stored as PushInfo.plist in the user directory: whether pushes are wanted and
// whether the push switch still has to be told to the server. Sequence: the push manager's, on main; the
// flags are atomic all the same, so a reader elsewhere sees whole values.

#include <atomic>
#include <string>

#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Foundation/Object.h"

inline constexpr const char* kPushInfoPushOpenedKey = "isPushOpened";
// Spelled so in every stored record, though the flag it holds is shouldRequest.
inline constexpr const char* kPushInfoShouldRequestKey = "requestSuccess";

class PushInfo : public ns::Object {
public:
    std::string className() const override { return "PushInfo"; }

    void encodeWithCoder(ns::KeyedArchiver& coder) const override;
    bool initWithCoder(const ns::KeyedUnarchiver& coder) override;

    bool isPushOpened() const { return isPushOpened_; }
    void setIsPushOpened(bool value) { isPushOpened_ = value; }
    bool shouldRequest() const { return shouldRequest_; }
    void setShouldRequest(bool value) { shouldRequest_ = value; }

private:
    // A new record: pushes wanted, and the server not yet told.
    std::atomic<bool> isPushOpened_{true};
    std::atomic<bool> shouldRequest_{true};
};
