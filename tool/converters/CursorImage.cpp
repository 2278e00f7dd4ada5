/*
 * Translates a cursor between cell colours, 2-bit codes, packed bytes and an editable text
 * listing. Export runs from CursorCodeOf through PackCursor to CursorListing; import goes back
 * through ReadCursorListing, CursorCodeAt and CursorColourOf. PackCursor and CursorCodeAt must
 * agree on the bit order, or a cursor would not survive the round trip.
 */
#include "tool/converters/CursorImage.h"

namespace pixmodo::cursor {

int CursorCodeOf(std::uint32_t colour, const CursorPalette& palette) {
    // The order of the tests settles equal palette entries: a colour shared by colour 0 and colour
    // 1 becomes code 0. An inverse equal to the background becomes code 2.
    if (colour == palette.colour0) return 0;
    if (colour == palette.colour1) return 1;
    if (colour == palette.inverse && colour != palette.background) return 3;
    return 2;
}

std::uint32_t CursorColourOf(int code, const CursorPalette& palette) {
    switch (code & 3) {
        case 0:
            return palette.colour0;
        case 1:
            return palette.colour1;
        case 2:
            return palette.background;
        case 3:
        default:
            return palette.inverse;
    }
}

CursorImage PackCursor(const std::function<int(int column, int row)>& codeAt) {
    CursorImage image{};
    for (int row = 0; row < kCursorSide; ++row) {
        for (int b = 0; b < kCursorSide / 4; ++b) {
            int byte = 0;
            // Each code pushes the earlier ones up two bits, so the leftmost cell ends in the top
            // bits: codes 0, 1, 2, 3 give 0x1B.
            for (int k = 0; k < 4; ++k) byte = byte << 2 | (codeAt(4 * b + k, row) & 3);
            image[static_cast<std::size_t>(8 * row + b)] = static_cast<std::uint8_t>(byte);
        }
    }
    return image;
}

int CursorCodeAt(const CursorImage& image, int column, int row) {
    const std::uint8_t byte = image[static_cast<std::size_t>(8 * row + column / 4)];
    // The shift is done before the mask. Column 5 lies in byte 1 of its row and is shifted by 6 -
    // 2 * 1 = 4, which brings bits 5 and 4 down.
    return byte >> (6 - 2 * (column % 4)) & 3;
}

std::vector<std::string> CursorListing(const CursorImage& image) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::vector<std::string> lines;
    for (int n = 0; n < kCursorImageSize / 16; ++n) {
        std::string line;
        for (int i = 16 * n; i < 16 * n + 16; ++i) {
            const std::uint8_t byte = image[static_cast<std::size_t>(i)];
            line += "0x";
            line += kDigits[byte >> 4];
            line += kDigits[byte & 15];
            line += ',';
        }
        lines.push_back(line);
    }
    return lines;
}

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

}  // namespace

std::uint8_t HexPairToByte(char high, char low) {
    return static_cast<std::uint8_t>(16 * HexValue(high) + HexValue(low));
}

CursorImage ReadCursorListing(const std::vector<platform::AnsiString>& lines) {
    CursorImage image{};
    std::size_t stored = 0;
    for (const platform::AnsiString& line : lines) {
        for (std::size_t i = 0; i < line.size() && stored < image.size(); ++i) {
            // Only the x marks a byte, so the leading 0, commas and spaces are passed over without
            // being checked.
            if (line[i] != 'x' && line[i] != 'X') continue;
            const char high = i + 1 < line.size() ? line[i + 1] : '\0';
            const char low = i + 2 < line.size() ? line[i + 2] : '\0';
            image[stored++] = HexPairToByte(high, low);
            // Together with the loop's own step this moves past both digits, so an x standing in a
            // digit's place does not start another byte.
            i += 2;
        }
        if (stored == image.size()) break;
    }
    return image;
}

}  // namespace pixmodo::cursor
