// The 32 x 32 cursor of the cursor tool as the module stores it: 256 bytes,
// 32 rows of 8 bytes, 2 bits a pixel with the leftmost pixel in the top
// bits; and its hexadecimal listing, which can be edited and read back.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Strings.h"

namespace pixmodo::cursor {

constexpr int kCursorSide = 32;
constexpr int kCursorImageSize = 256;
using CursorImage = std::array<std::uint8_t, kCursorImageSize>;

// The colours of the four pixel codes (0x00BBGGRR): code 0, code 1, the
// background (code 2) and the inverted background (code 3).
struct CursorPalette {
    std::uint32_t colour0 = 0;
    std::uint32_t colour1 = 0;
    std::uint32_t background = 0;
    std::uint32_t inverse = 0;
};

// The code of a cell's colour: colour 0, colour 1, the inverse colour
// (unless it is also the background colour), and the background for every
// other colour.
int CursorCodeOf(std::uint32_t colour, const CursorPalette& palette);
std::uint32_t CursorColourOf(int code, const CursorPalette& palette);

// Packs the codes of the cells (column, row), each 0 .. 3.
CursorImage PackCursor(const std::function<int(int column, int row)>& codeAt);
int CursorCodeAt(const CursorImage& image, int column, int row);

// 16 lines of 16 bytes, each byte as "0x", two upper-case hexadecimal
// digits and ",", nothing between them.
std::vector<std::string> CursorListing(const CursorImage& image);

// 16 x the value of the first digit + the value of the second; a character
// that is no hexadecimal digit counts 0.
std::uint8_t HexPairToByte(char high, char low);

// Reads a listing back: in each line, every 'x' or 'X' takes the two
// characters after it (none past the line's end) as one byte, and the scan
// goes on after them. Bytes not given stay 0; after 256 bytes the rest is
// ignored.
CursorImage ReadCursorListing(const std::vector<platform::AnsiString>& lines);

}  // namespace pixmodo::cursor
