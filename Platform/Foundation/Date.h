#pragma once

#include <compare>

namespace ns {

// A moment as seconds since 1970. now() reads the run loop's clock, so tests that own the clock own dates
// too.
class Date {
public:
    Date() = default;
    explicit Date(double secondsSince1970) : seconds_(secondsSince1970) {}

    static Date now();
    static Date dateWithTimeIntervalSince1970(double seconds) { return Date(seconds); }
    static Date dateWithTimeIntervalSinceNow(double seconds);

    double timeIntervalSince1970() const { return seconds_; }
    double timeIntervalSinceNow() const;
    double timeIntervalSinceDate(const Date& other) const { return seconds_ - other.seconds_; }
    Date dateByAddingTimeInterval(double seconds) const { return Date(seconds_ + seconds); }

    friend auto operator<=>(const Date&, const Date&) = default;

private:
    double seconds_ = 0;
};

}  // namespace ns
