/*
 * Turns the raw text of command list lines into a shape that can be read by position, and reads
 * numbers from it. PrepareCommandLine comes first: ParseCommandNumber looks at fixed distances
 * from the "#" and relies on blanks being gone. The number parsers share HexDigitValue but treat
 * bad digits differently: ParseNumber lets them count as 0, ParseCommandNumber rejects the line.
 * No state is kept between calls.
 */
#include "tool/flashimage/CommandLines.h"

#include <algorithm>
#include <string>

namespace pixmodo {

namespace {

constexpr std::size_t kMaxHexToken = 10;
constexpr std::size_t kMaxDecimalDigits = 63;

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

platform::AnsiString PrepareCommandLine(const platform::AnsiString& line) {
    // The cut counts raw bytes, so blanks removed below still use up the limit.
    const std::size_t n = std::min(line.size(), kMaxPreparedLine);
    platform::AnsiString prepared;
    prepared.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte >= 0x21 && byte < 0x80) prepared.push_back(line[i]);
    }
    return prepared;
}

platform::AnsiString CodeText(std::uint8_t code) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[code >> 4], kDigits[code & 0x0F], 'h'};
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

std::int32_t ParseNumber(std::string_view token) {
    if (token.size() >= 2 && (token[1] == 'x' || token[1] == 'X')) {
        // Ten characters are the two of the prefix and eight digits, which fill 32 bits;
        // "0xFFFFFFFF" comes back as -1.
        if (token.size() > kMaxHexToken) return 0;
        std::uint32_t value = 0;
        for (std::size_t i = 2; i < token.size(); ++i)
            value = (value << 4) | static_cast<std::uint32_t>(HexDigitValue(token[i]));
        return static_cast<std::int32_t>(value);
    }
    std::string digits;
    for (char c : token) {
        // Other characters are skipped, not treated as an end: "12a3" gives 123 and "-5" gives 5.
        if (digits.size() == kMaxDecimalDigits) break;
        if (c >= '0' && c <= '9') digits.push_back(c);
    }
    // The platform conversion raises the conversion error for an empty text
    // and for a value above 2147483647.
    return platform::StrToInt(digits);
}

std::int32_t ParseCommandNumber(std::string_view preparedLine) {
    const std::size_t hash = preparedLine.find('#');
    // Both digits must exist: in "80h#1" the "#" is at 3 and the size is 5, so 3 + 2 >= 5 gives
    // -1.
    if (hash == std::string_view::npos || hash + 2 >= preparedLine.size()) return -1;
    const char high = preparedLine[hash + 1];
    const char low = preparedLine[hash + 2];
    // Needed because HexDigitValue gives 0 for other characters; "#G1" would otherwise read as 1.
    if (!IsHexDigit(high) || !IsHexDigit(low)) return -1;
    return HexDigitValue(high) * 16 + HexDigitValue(low);
}

}  // namespace pixmodo
