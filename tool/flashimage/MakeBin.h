// The pieces of Make Bin that need no window: the build time stamp, the
// output names and the writing of the UserInfo image, its listing and the
// flash image.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/Strings.h"

namespace pixmodo {

// The local time of a build.
struct BuildTime {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
};

inline constexpr std::size_t kBuildTimeOffset = 0x423;

// Writes month, day, year / 100, year % 100, hour, minute, second as plain
// bytes at 0x423..0x429.
void WriteBuildTime(std::span<std::uint8_t> image, const BuildTime& time);

}  // namespace pixmodo
