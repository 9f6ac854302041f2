#pragma once
// An input event: touches (filled in by the touch machinery) or a remote-control command.

#include <string>

#include "Foundation/Object.h"
#include "UIKit/Responder.h"

namespace ui {

enum EventType : long {
    UIEventTypeTouches = 0,
    UIEventTypeMotion = 1,
    UIEventTypeRemoteControl = 2,
};

enum EventSubtype : long {
    UIEventSubtypeNone = 0,
    UIEventSubtypeMotionShake = 1,
    UIEventSubtypeRemoteControlPlay = 100,
    UIEventSubtypeRemoteControlPause = 101,
    UIEventSubtypeRemoteControlStop = 102,
    UIEventSubtypeRemoteControlTogglePlayPause = 103,
    UIEventSubtypeRemoteControlNextTrack = 104,
    UIEventSubtypeRemoteControlPreviousTrack = 105,
    UIEventSubtypeRemoteControlBeginSeekingBackward = 106,
    UIEventSubtypeRemoteControlEndSeekingBackward = 107,
    UIEventSubtypeRemoteControlBeginSeekingForward = 108,
    UIEventSubtypeRemoteControlEndSeekingForward = 109,
};

class Event : public ns::Object {
public:
    Event() = default;
    Event(long type, long subtype, double timestamp)
        : type_(type), subtype_(subtype), timestamp_(timestamp) {}
    std::string className() const override { return "UIEvent"; }

    long type() const { return type_; }
    long subtype() const { return subtype_; }
    double timestamp() const { return timestamp_; }

    // The touches of a touch event; kept up to date by whoever dispatches it.
    virtual TouchSet allTouches() const { return touches_; }
    void setAllTouches(TouchSet touches) { touches_ = std::move(touches); }

private:
    long type_ = UIEventTypeTouches;
    long subtype_ = UIEventSubtypeNone;
    double timestamp_ = 0;
    TouchSet touches_;
};

}  // namespace ui
