// The texts the font library generator draws for a code: code page bytes
// turned into characters, mapped between simplified and traditional Chinese,
// or carried from BIG5 to GBK.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Strings.h"

namespace pixmodo {

// The 8-bit text of a lead and a trail byte; it ends at its first zero
// byte, so a lead of 0 gives an empty text.
platform::AnsiString TwoByteText(std::uint8_t lead, std::uint8_t trail);
// The TwoByteText of a code, lead byte high.
platform::AnsiString CodeBytes(std::uint16_t code);

// The bytes through the system code page, mapped to simplified characters;
// a character of GB2312 stays itself, so that each GB2312 code gives its own
// glyph. Empty for an empty input or a mapping that fails.
platform::UnicodeString ToSimplifiedChinese(const platform::AnsiString& bytes);
// The same, mapped to traditional characters.
platform::UnicodeString ToTraditionalChinese(const platform::AnsiString& bytes);
// The texts of the GB2312 generators for their codes (lead byte high), in
// order: each code's ToSimplifiedChinese or ToTraditionalChinese text. The
// codes are converted together, once for the whole library.
std::vector<platform::UnicodeString> Gb2312CodeTexts(const std::vector<std::uint16_t>& codes,
                                                     bool traditional);
// The bytes decoded as BIG5, encoded as GBK ("?" for what GBK lacks), and
// the GBK bytes turned into text through the system code page; empty for an
// empty input.
platform::UnicodeString Big5ToGbk(const platform::AnsiString& bytes);

// The single UTF-16 code unit of a code; 0 gives an empty text.
platform::UnicodeString CodeUnitText(std::uint16_t code);

}  // namespace pixmodo
