// The project file (.ini): 8-bit text of module settings and user commands,
// loaded into the builder's command list line by line and saved back from it.
#pragma once

#include <string_view>
#include <vector>

#include "platform/Strings.h"

namespace pixmodo {

// Characters a loaded line keeps; the rest up to its LF is dropped.
inline constexpr std::size_t kMaxProjectLine = 1024;

// Splits a project file's bytes into command list lines (still 8-bit text).
// LF ends a line; CR is kept as an ordinary character; TAB becomes 8 blanks;
// an empty line becomes " "; a line that is exactly "[INFO]" or "[USERCMD]"
// gets a line " " before it; text after the last LF is added behind a " "
// line. An empty file gives no line.
std::vector<platform::AnsiString> SplitProjectFile(std::string_view bytes);

// The line without its characters below 0x20 (CR, LF, TAB and the others).
platform::AnsiString StripControlChars(const platform::AnsiString& line);

// The file text of a command list: each line stripped and ended by CR LF.
platform::AnsiString ProjectFileText(const std::vector<platform::AnsiString>& lines);

}  // namespace pixmodo
