#pragma once
// The usage events of the list screens: each carries the channel's name under "name"; the timed ones the
// whole milliseconds since viewing started. "1" a recommendation channel starts being viewed, "3" the time
// spent on one, "2" a study list shown (and, with its time, left), "4" the time spent on one study category.
// Main thread (debug builds check it).

#include <optional>

#include "Foundation/Date.h"
#include "Model/Channel.h"

namespace ChannelAnalytics {

void event(const char* eventId, const ChannelPtr& channel);
// Nothing without a start.
void durationEvent(const char* eventId, const ChannelPtr& channel, const std::optional<ns::Date>& since);

}  // namespace ChannelAnalytics
