/*
 * Turns typed hexadecimal text into 16-bit codes and codes back into text, and lists the codes
 * that a font run walks. Text passes through digit pairs into bytes, lead byte high; the list
 * builders fill a vector row by row, and its order becomes the glyph order. The functions share no
 * state, so they can be called in any order.
 */
#include "tool/converters/FontLibCodes.h"

namespace pixmodo {

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

void AddRow(std::vector<std::uint16_t>& codes, int lead, int firstTrail, int lastTrail) {
    for (int trail = firstTrail; trail <= lastTrail; ++trail) {
        codes.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
    }
}

}  // namespace

char NormalizeHexChar(char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) return c;
    if (c >= 'a' && c <= 'f') return static_cast<char>(c - 'a' + 'A');
    return '0';
}

std::uint8_t HexPairToByte(char high, char low) {
    return static_cast<std::uint8_t>(HexDigitValue(high) * 16 + HexDigitValue(low));
}

platform::AnsiString FourHexDigits(const platform::AnsiString& text) {
    platform::AnsiString digits(4, '0');
    for (std::size_t i = 0; i < 4 && i < text.size(); ++i) digits[i] = NormalizeHexChar(text[i]);
    return digits;
}

std::uint16_t CodeOfHexText(const platform::AnsiString& text) {
    // Text of four or more characters is used as it stands, without normalising; a stray character
    // still counts 0 in HexPairToByte. Shorter text is padded on the right, so "A1" gives 0xA100,
    // not 0x00A1.
    const platform::AnsiString digits = text.size() >= 4 ? text : FourHexDigits(text);
    return static_cast<std::uint16_t>(HexPairToByte(digits[0], digits[1]) << 8 |
                                      HexPairToByte(digits[2], digits[3]));
}

platform::UnicodeString HexCode4(std::uint32_t code) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    platform::UnicodeString text(4, u'0');
    for (int i = 3; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = kDigits[code & 0x0F];
        code >>= 4;
    }
    return text;
}

std::vector<std::uint16_t> Gb2312Codes(std::uint16_t startCode, std::uint16_t endCode) {
    std::vector<std::uint16_t> codes;
    // Just the high bytes of both codes count: 0xB0F0 to 0xB1A1 gives the whole rows 0xB0 and
    // 0xB1, 188 codes.
    for (int lead = startCode >> 8; lead <= endCode >> 8; ++lead) AddRow(codes, lead, 0xA1, 0xFE);
    return codes;
}

std::vector<std::uint16_t> Big5Codes() {
    std::vector<std::uint16_t> codes;
    // 89 lead bytes, each with 64 + 96 = 160 trails.
    codes.reserve(89 * 160);
    for (int lead = 0xA1; lead <= 0xF9; ++lead) {
        AddRow(codes, lead, 0x40, 0x7F);
        AddRow(codes, lead, 0xA0, 0xFF);
    }
    return codes;
}

std::vector<std::uint16_t> GbkCodes() {
    std::vector<std::uint16_t> codes;
    codes.reserve(126 * 191);
    for (int lead = 0x81; lead <= 0xFE; ++lead) AddRow(codes, lead, 0x40, 0xFE);
    return codes;
}

std::vector<std::uint16_t> UnicodeCodes(std::uint16_t startCode, std::uint16_t endCode) {
    std::vector<std::uint16_t> codes;
    // The counter is an int because a 16-bit one would wrap to 0 after 0xFFFF and never pass an
    // endCode of 0xFFFF.
    for (int code = startCode; code <= endCode; ++code) {
        codes.push_back(static_cast<std::uint16_t>(code));
    }
    return codes;
}

std::array<std::uint8_t, 2> CodeTableEntry(const std::string& unitBytes) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(unitBytes[i]); };
    if (unitBytes.size() >= 2) return {byte(0), byte(1)};
    if (unitBytes.size() == 1) return {0x00, byte(0)};
    return {0x00, 0x00};
}

}  // namespace pixmodo
