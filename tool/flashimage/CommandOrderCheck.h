// The order check of the user commands: the sub-numbers of each command code
// must ascend in list order, else a report shows each code's lines as they
// stand and as they should stand.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Strings.h"

namespace pixmodo {

struct CommandOrderResult {
    // 0: the build may go on; 1: it stops (the order is wrong, or a list of
    // more than 10 lines has no "[USERCMD]" line).
    std::int32_t Result = 0;
    // The report lines for the error window, one block per code out of
    // order, in ascending code order; empty when nothing is out of order.
    std::vector<platform::AnsiString> Report;
};

// Checks the command list lines (the lines after the first "[USERCMD]").
CommandOrderResult CheckCommandOrder(const std::vector<platform::AnsiString>& lines);

// The index of the first line containing "[USERCMD]", or -1. Lists of 10
// lines or fewer are never examined by the check or the compiler.
std::ptrdiff_t FindUserCommandSection(const std::vector<platform::AnsiString>& lines);

// The code (0x80..0xFF) that a prepared line begins with, as "80h".."FFh"
// in upper-case digits; -1 when it begins with none.
int CommandCodeOf(const platform::AnsiString& preparedLine);

}  // namespace pixmodo
