// How the bin file combiner lays its rows out in the output: each row's file
// at its start address, the space before it filled with 0xFF, and the line
// that lists it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Strings.h"

namespace pixmodo {

inline constexpr int kCombineRows = 6;
// The output's addresses are 32-bit: no row may end beyond 4 GiB.
inline constexpr std::int64_t kMaxCombinedSize = std::int64_t{1} << 32;

// "{0xSSSSSSSS, 0xLLLLLLLL}, //path": start and length as eight upper-case
// hexadecimal digits.
platform::UnicodeString CombineLine(std::uint32_t start, std::uint32_t length,
                                    const platform::UnicodeString& path);

// The start that follows a row directly: its start plus its length; none
// when that leaves the signed 32-bit range.
std::optional<std::int32_t> ChainedStart(std::int32_t start, std::int32_t length);

// The rows after `row` (0-based) that typing a start into it moves: the
// following rows up to the first one without a file.
std::vector<int> RowsToRechain(const std::array<bool, kCombineRows>& hasPath, int row);

struct CombineRow {
    bool HasPath = false;
    std::int32_t Start = 0;
    std::int32_t Length = 0;
};

struct CombinePlacement {
    int Row = 0;
    // 0xFF bytes written before the row's data.
    std::int64_t Gap = 0;
    // Where the row's data begins in the output, and how many bytes it has.
    std::int64_t Offset = 0;
    std::int64_t Length = 0;
};

struct CombinePlan {
    std::vector<CombinePlacement> Rows;
    // The output's size: the end of the last row.
    std::int64_t Size = 0;
    bool TooLarge = false;
};

// The rows from the first up to the first without a file, back to back from
// offset 0: a row begins at its start when that lies at or beyond the end of
// the row before, else directly after that row (an earlier start would
// overwrite it). The first row begins at 0. A negative length counts as 0.
CombinePlan PlanCombine(const std::array<CombineRow, kCombineRows>& rows);

}  // namespace pixmodo
