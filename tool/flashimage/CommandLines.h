// Reading the user command lines of a project: preparing a line, the code
// text, the number parsers and the sub-number after "#".
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Strings.h"

namespace pixmodo {

// The longest prepared line; the rest of a longer line is ignored.
inline constexpr std::size_t kMaxPreparedLine = 1023;

// The line cut to its first 1023 bytes, with every byte below 0x21 and every
// byte from 0x80 up removed (blanks, tabs and double-byte text carry no
// meaning in a command line).
platform::AnsiString PrepareCommandLine(const platform::AnsiString& line);

// A code byte as two upper-case hexadecimal digits and "h" ("80h", "A4h").
platform::AnsiString CodeText(std::uint8_t code);

// "0".."9" -> 0..9, "A".."F" and "a".."f" -> 10..15, anything else 0.
int HexDigitValue(char c);

// A number token: hexadecimal when its second character is "x" or "X" (the
// first character is ignored; more than 10 characters give 0), else decimal
// from its digits alone. Raises platform::EConvertError when a decimal token
// has no digit or exceeds 2147483647.
std::int32_t ParseNumber(std::string_view token);

// The sub-number of a prepared line: the two hexadecimal digits after its
// first "#", 0..255, or -1 when they are missing or not hexadecimal.
std::int32_t ParseCommandNumber(std::string_view preparedLine);

}  // namespace pixmodo
