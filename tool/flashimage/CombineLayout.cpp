/*
 * Works out where the combiner's rows land in the output and how their list lines read, without
 * touching a file or a control. PlanCombine carries one running end from row to row; the window's
 * own start fields are chained by RowsToRechain and ChainedStart. Sums are formed in 64 bits, so a
 * result beyond 32 bits is noticed instead of wrapping.
 */
#include "tool/flashimage/CombineLayout.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace pixmodo {

platform::UnicodeString CombineLine(std::uint32_t start, std::uint32_t length,
                                    const platform::UnicodeString& path) {
    char numbers[40];
    std::snprintf(numbers, sizeof numbers, "{0x%08X, 0x%08X}, //", static_cast<unsigned>(start),
                  static_cast<unsigned>(length));
    return platform::U(numbers) + path;
}

std::optional<std::int32_t> ChainedStart(std::int32_t start, std::int32_t length) {
    const std::int64_t sum = std::int64_t{start} + length;
    if (sum < std::numeric_limits<std::int32_t>::min() ||
        sum > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(sum);
}

std::vector<int> RowsToRechain(const std::array<bool, kCombineRows>& hasPath, int row) {
    std::vector<int> rows;
    for (int next = std::max(row + 1, 1); next < kCombineRows && hasPath[next]; ++next) {
        rows.push_back(next);
    }
    return rows;
}

CombinePlan PlanCombine(const std::array<CombineRow, kCombineRows>& rows) {
    CombinePlan plan;
    std::int64_t end = 0;
    for (int i = 0; i < kCombineRows && rows[i].HasPath; ++i) {
        CombinePlacement placed;
        placed.Row = i;
        // If row 0 is 0x100 bytes long, a row 1 start of 0x80 becomes offset 0x100 with gap 0,
        // while 0x180 stays and leaves a gap of 0x80.
        placed.Offset = i == 0 ? 0 : std::max<std::int64_t>(rows[i].Start, end);
        placed.Gap = placed.Offset - end;
        placed.Length = std::max<std::int32_t>(rows[i].Length, 0);
        end = placed.Offset + placed.Length;
        if (end > kMaxCombinedSize) plan.TooLarge = true;
        plan.Rows.push_back(placed);
    }
    plan.Size = end;
    return plan;
}

}  // namespace pixmodo
