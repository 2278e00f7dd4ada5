// Sleep, tick count and local time against the C library's clocks.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/Clock.h"

using namespace platform;

namespace {

TEST(Clock, SleepWaitsAtLeastItsTimeOnTheTickCount) {
    const std::uint32_t before = GetTickCount();
    Sleep(30);
    // Unsigned difference: correct across the wrap at 2^32 too.
    EXPECT_GE(static_cast<std::uint32_t>(GetTickCount() - before), 30u);
    Sleep(0);
    Sleep(-5);  // no wait, no failure
}

TEST(Clock, TickCountIsTheSteadyClockInMilliseconds) {
    timespec now{};
    ASSERT_EQ(clock_gettime(CLOCK_MONOTONIC, &now), 0);
    const auto expected =
        static_cast<std::uint32_t>(static_cast<unsigned long long>(now.tv_sec) * 1000 +
                                   static_cast<unsigned long long>(now.tv_nsec) / 1000000);
    EXPECT_LE(static_cast<std::uint32_t>(GetTickCount() - expected), 1000u);
}

TEST(Clock, LocalTimeMatchesTheCalendar) {
    const std::time_t before = std::time(nullptr);
    const TSystemTime t = GetLocalTime();
    std::tm local{};
    localtime_r(&before, &local);
    // Unless the second turned in between, every field agrees.
    if (t.Second == local.tm_sec) {
        EXPECT_EQ(t.Year, local.tm_year + 1900);
        EXPECT_EQ(t.Month, local.tm_mon + 1);
        EXPECT_EQ(t.Day, local.tm_mday);
        EXPECT_EQ(t.DayOfWeek, local.tm_wday);
        EXPECT_EQ(t.Hour, local.tm_hour);
        EXPECT_EQ(t.Minute, local.tm_min);
    }
    EXPECT_GE(t.Milliseconds, 0);
    EXPECT_LE(t.Milliseconds, 999);
    EXPECT_GE(t.Month, 1);
    EXPECT_LE(t.Month, 12);
}

}  // namespace
