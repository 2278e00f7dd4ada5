/*
 * Checks that the build time is stored from 0x423 as seven plain binary bytes: month, day,
 * century, year, hour, minute, second.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tool/flashimage/MakeBin.h"

namespace pixmodo {
namespace {

TEST(BuildTimeStamp, PlainBytesAfterTheSettings) {
    std::vector<std::uint8_t> image(0x500, 0xFF);
    WriteBuildTime(image, {2026, 12, 17, 9, 5, 7});
    // 2026 becomes 0x14 and 0x1A, 20 and 26. The 0xFF on either side must survive.
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 0x422, image.begin() + 0x42B),
              (std::vector<std::uint8_t>{0xFF, 0x0C, 0x11, 0x14, 0x1A, 0x09, 0x05, 0x07, 0xFF}));
    WriteBuildTime(image, {1999, 1, 31, 23, 59, 0});
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 0x423, image.begin() + 0x42A),
              (std::vector<std::uint8_t>{1, 31, 19, 99, 23, 59, 0}));
}

}  // namespace
}  // namespace pixmodo
