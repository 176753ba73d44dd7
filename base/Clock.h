#pragma once

#include <functional>

namespace quellix {

// Date-times are day numbers: whole days since 1899-12-30, the time of day as the fraction, local
// time. A duration in seconds is a difference of date-times times kSecondsPerDay.
using TDateTime = double;
inline constexpr double kSecondsPerDay = 86400.0;

struct DateTimeParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

TDateTime EncodeDateTime(const DateTimeParts& parts);
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         int millisecond = 0);
// Rounds to the nearest millisecond.
DateTimeParts DecodeDateTime(TDateTime value);

inline double SecondsBetween(TDateTime later, TDateTime earlier) {
    return (later - earlier) * kSecondsPerDay;
}

// The one clock of the program. Tests replace it with SetClock or ScopedClock.
TDateTime Now();
// An empty function restores the system clock.
void SetClock(std::function<TDateTime()> clock);

class ScopedClock {
public:
    explicit ScopedClock(std::function<TDateTime()> clock) { SetClock(std::move(clock)); }
    ~ScopedClock() { SetClock({}); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

} // namespace quellix
