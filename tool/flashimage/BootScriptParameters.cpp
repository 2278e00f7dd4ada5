/*
 * Turns combo box item indexes into the codes that the register formulas take, and puts limits on
 * typed numbers. The lookups are independent of each other, each with a table in the order of its
 * box's items, while the clamp changes an already filled BootParameters in place.
 */
#include "tool/flashimage/BootScriptParameters.h"

#include <algorithm>
#include <array>

namespace pixmodo {

namespace {

// The code of an item, or `none` for no selection (or an index beyond the
// table).
template <std::size_t N>
std::int32_t CodeOf(const std::array<std::int32_t, N>& codes, int itemIndex, std::int32_t none) {
    if (itemIndex < 0 || static_cast<std::size_t>(itemIndex) >= N) return none;
    return codes[static_cast<std::size_t>(itemIndex)];
}

std::int32_t ClampedOd(std::int32_t od) { return std::min(od, 3); }
std::int32_t ClampedR(std::int32_t r) { return std::max(std::min(r, 31), 2); }

}  // namespace

// The box lists 16, 18 and 24 bits in that order, so the codes run downwards: item 0 gives 2.
std::int32_t LcdInterfaceCodeOf(int itemIndex) {
    return CodeOf(std::array<std::int32_t, 3>{2, 1, 0}, itemIndex, 0);
}

std::int32_t RgbOrderCodeOf(int itemIndex) {
    return CodeOf(std::array<std::int32_t, 6>{0, 1, 2, 3, 4, 5}, itemIndex, 0);
}

std::int32_t ColorDepthCodeOf(int itemIndex) {
    return CodeOf(std::array<std::int32_t, 3>{0, 1, 2}, itemIndex, 1);
}

std::int32_t CanvasModeCodeOf(int itemIndex) {
    return CodeOf(std::array<std::int32_t, 5>{4, 5, 0, 1, 2}, itemIndex, 2);
}

std::int32_t ReadCommandCodeOf(int itemIndex) {
    return CodeOf(std::array<std::int32_t, 5>{0, 4, 8, 2, 3}, itemIndex, 0);
}

// No selection gives 1, the code of DIV 4.
std::int32_t SpiSpeedCodeOf(int itemIndex) {
    return CodeOf(std::array<std::int32_t, 8>{0, 1, 2, 3, 4, 5, 6, 7}, itemIndex, 1);
}

void ClampBootParameters(BootParameters& p) {
    p.CclkOd = ClampedOd(p.CclkOd);
    p.CclkR = ClampedR(p.CclkR);
    p.MclkOd = ClampedOd(p.MclkOd);
    p.MclkR = ClampedR(p.MclkR);
    p.SclkOd = ClampedOd(p.SclkOd);
    p.SclkR = ClampedR(p.SclkR);
    p.PwmPre = std::min(p.PwmPre, 255);
    p.PwmPeriod = std::min(p.PwmPeriod, 65535);
    // Has to follow the clamp of the period: a typed period of 70000 and duty of 68000 both end at
    // 65535.
    p.PwmDuty = std::min(p.PwmDuty, p.PwmPeriod);
}

}  // namespace pixmodo
