// The system clock, as the status screen shows it: local time of day and date.
#pragma once

#include <functional>

namespace nimbaris::platform {

struct ClockReading {
    int hour;    // 0 to 23
    int minute;  // 0 to 59
    int month;   // 1 to 12
    int day;     // 1 to 31
    int year;    // year within its century, 0 to 99
};

// The local time now.
ClockReading read_clock();

// Replaces the clock (tests fix the time with it); an empty function restores
// the system clock. Returns the clock that was installed.
using ClockSource = std::function<ClockReading()>;
ClockSource set_clock_source(ClockSource source);

}  // namespace nimbaris::platform
