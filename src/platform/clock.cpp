// The system clock: local time of day and date.
#include "platform/clock.h"

#include <ctime>
#include <utility>

namespace nimbaris::platform {

namespace {

ClockSource& installed_source()
{
    static ClockSource source;
    return source;
}

ClockReading system_clock()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr)
        return ClockReading{0, 0, 1, 1, 0};
    return ClockReading{local.tm_hour, local.tm_min, local.tm_mon + 1, local.tm_mday,
                        (local.tm_year + 1900) % 100};
}

}  // namespace

ClockReading read_clock()
{
    const ClockSource& source = installed_source();
    return source ? source() : system_clock();
}

ClockSource set_clock_source(ClockSource source)
{
    return std::exchange(installed_source(), std::move(source));
}

}  // namespace nimbaris::platform
