/*
 * Sends the list screens' usage events to the analytics kit, each with a dictionary holding the
 * channel's name. The timed variant adds the elapsed whole milliseconds and sends nothing when no
 * start date was recorded.
 */
#include "Content/ChannelAnalytics.h"

#include "Foundation/Thread.h"
#include "Kits/Analytics.h"

namespace {

ns::Dictionary attributes(const ChannelPtr& channel) {
    ns::Dictionary values;
    // A null channel, or one without a name, sends an empty string under "name" rather than
    // leaving the key out.
    values.set("name", ns::Value(channel ? channel->name().value_or("") : std::string()));
    return values;
}

}  // namespace

void ChannelAnalytics::event(const char* eventId, const ChannelPtr& channel) {
    NS_ASSERT_MAIN_THREAD();
    kits::Analytics::event(eventId, attributes(channel));
}

void ChannelAnalytics::durationEvent(const char* eventId, const ChannelPtr& channel,
                                     const std::optional<ns::Date>& since) {
    NS_ASSERT_MAIN_THREAD();
    if (!since) return;
    // The cast truncates: 2.5 seconds since the start gives 2500, and 0.0019 seconds gives 1.
    const long milliseconds = static_cast<long>(ns::Date::now().timeIntervalSinceDate(*since) * 1000);
    kits::Analytics::event(eventId, attributes(channel), milliseconds);
}
