#pragma once
// TipHandler: short toasts over the current screen. A toast is a line of white text on a dark rounded patch
// in the middle of the key window (the topmost visible window when none is key); it goes after 1.0 s. A new
// toast replaces the one showing. Each toast is also recorded ("toast"). Main thread.

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Label;
}

inline constexpr const char* kTipHandlerDataErrorText = "服务异常，请稍后再试";

// The shell reaches the service-error toast through ShellWidgets::dataErrorTip, which registerWidgets()
// points at the class operation below.
class TipHandler {
public:
    // The service-error toast.
    static void showDataErrorTextOnly();
    // None shows nothing.
    static void showTipOnlyTextWithNsstring(const std::optional<std::string>& text);
    // The toast on screen now, if any.
    static std::shared_ptr<ui::Label> currentTip();

    static constexpr double kTipDuration = 1.0;
};
