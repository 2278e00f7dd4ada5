/*
 * Wraps the standard clocks: a blocking sleep, a tick count from the steady clock, and the local
 * date and time from the system clock.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace platform {

void Sleep(int milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::uint32_t GetTickCount() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    // The cast keeps the low 32 bits, so the count starts again at 0 after about 49.7 days;
    // unsigned subtraction of two counts still gives the right span across one wrap.
    return static_cast<std::uint32_t>(static_cast<unsigned long long>(ms));
}

TSystemTime GetLocalTime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same now as the seconds, so both describe one instant.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        now - std::chrono::system_clock::from_time_t(seconds))
                        .count();
    std::tm local{};
    localtime_r(&seconds, &local);
    TSystemTime time;
    time.Year = local.tm_year + 1900;
    time.Month = local.tm_mon + 1;
    time.DayOfWeek = local.tm_wday;
    time.Day = local.tm_mday;
    time.Hour = local.tm_hour;
    time.Minute = local.tm_min;
    time.Second = local.tm_sec;
    // to_time_t may round; keep the milliseconds within 0..999.
    time.Milliseconds = static_cast<int>(ms < 0 ? 0 : (ms > 999 ? 999 : ms));
    return time;
}

}  // namespace platform
