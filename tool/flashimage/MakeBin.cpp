/*
 * Stamps the build time into the image as seven single bytes, the year as two (2031 gives 20 and
 * 31), dropping bytes past the image end.
 */
#include "tool/flashimage/MakeBin.h"

namespace pixmodo {

void WriteBuildTime(std::span<std::uint8_t> image, const BuildTime& time) {
    const int values[] = {time.Month, time.Day,    time.Year / 100, time.Year % 100,
                          time.Hour,  time.Minute, time.Second};
    std::size_t at = kBuildTimeOffset;
    for (int value : values)
        if (at < image.size()) image[at++] = static_cast<std::uint8_t>(value);
}

}  // namespace pixmodo
