// Time as the programs use it: plain sleeps, a millisecond tick count and
// the local wall-clock time.
#pragma once

#include <cstdint>

namespace platform {

// Sleeps the calling thread; no window messages are processed meanwhile.
void Sleep(int milliseconds);

// Milliseconds from a steady clock; wraps around at 2^32 like the
// platform's tick count.
std::uint32_t GetTickCount();

struct TSystemTime {
    int Year = 0;
    int Month = 0;      // 1..12
    int DayOfWeek = 0;  // 0 = Sunday
    int Day = 0;        // 1..31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Milliseconds = 0;
};

TSystemTime GetLocalTime();

}  // namespace platform
