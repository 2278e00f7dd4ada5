// Codes of the font library generator: the hexadecimal code edits, the code
// ranges of the character sets, the order in which each generator walks its
// codes, and the code table of the string font.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Strings.h"

namespace pixmodo {

// "0"-"9" and "A"-"F" unchanged, "a"-"f" upper-cased, anything else "0".
char NormalizeHexChar(char c);
// The high character's digit value x 16 plus the low one's; a character
// that is no hexadecimal digit counts 0.
std::uint8_t HexPairToByte(char high, char low);

// The text rewritten as exactly four normalised hexadecimal characters,
// "0" where it has no character; characters after the fourth are dropped.
platform::AnsiString FourHexDigits(const platform::AnsiString& text);
// The 16-bit code of the first four characters (lead byte from the first
// pair); the caller has checked that there are four.
std::uint16_t CodeOfHexText(const platform::AnsiString& text);
// A code as four upper-case hexadecimal digits.
platform::UnicodeString HexCode4(std::uint32_t code);

// The character sets in the order of the set choice.
enum class CharacterSet { Gb2312 = 0, Big5 = 1, TradGb2312 = 2, Gbk = 3, Unicode = 4 };
constexpr std::array<std::uint32_t, 5> kCodeStartTable = {0xA1A0, 0xA140, 0xA1A0, 0x8140, 0x4E00};
constexpr std::array<std::uint32_t, 5> kCodeEndTable = {0xF7FE, 0xF9FF, 0xF7FE, 0xFEBF, 0x9FA5};

// GB2312's own range, which its two generators refuse to leave.
constexpr std::uint16_t kGb2312FirstCode = 0xA1A0;
constexpr std::uint16_t kGb2312LastCode = 0xF7FE;

// The codes of each generator, lead byte high, in glyph order.
// GB2312 (simplified and traditional): every lead byte from the start
// code's to the end code's, each with the trail bytes 0xA1 to 0xFE.
std::vector<std::uint16_t> Gb2312Codes(std::uint16_t startCode, std::uint16_t endCode);
// BIG5: lead bytes 0xA1 to 0xF9, each with trails 0x40-0x7F then 0xA0-0xFF.
std::vector<std::uint16_t> Big5Codes();
// GBK: lead bytes 0x81 to 0xFE, each with trails 0x40 to 0xFE.
std::vector<std::uint16_t> GbkCodes();
// UniCode: every value from start to end (none when end < start).
std::vector<std::uint16_t> UnicodeCodes(std::uint16_t startCode, std::uint16_t endCode);

// The string font's code table entry (high byte first) of one UTF-16 code
// unit, from the code page bytes that unit alone encodes to: two bytes are
// the lead and the trail byte, a single byte gives 0x00 and the byte. The
// encoded length decides, not the value of the first byte: code page 936
// has single bytes at and above 0x80 (0x80 for the euro sign, 0xFF for
// U+F8F5). Bytes past the second are ignored and no bytes give 0x00 0x00.
std::array<std::uint8_t, 2> CodeTableEntry(const std::string& unitBytes);

}  // namespace pixmodo
