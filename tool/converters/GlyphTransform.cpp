#include "tool/converters/GlyphTransform.h"

#include <algorithm>

namespace pixmodo {

using platform::TBitmap;

TBitmap RotateGlyphBitmap(const TBitmap& source, GlyphTurn turn) {
    if (turn == GlyphTurn::None) return source;
    const int w = source.Width();
    const int h = source.Height();
    TBitmap turned(h, w);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = source.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (turn == GlyphTurn::Right90) {
                turned.SetPixel(h - 1 - y, x, row[x]);
            } else {
                turned.SetPixel(y, w - 1 - x, row[x]);
            }
        }
    }
    return turned;
}

void MirrorGlyphColumns(TBitmap& glyph) {
    for (int y = 0; y < glyph.Height(); ++y) {
        std::uint32_t* row = glyph.ScanLine(y);
        std::reverse(row, row + glyph.Width());
    }
}

void MirrorGlyphRows(TBitmap& glyph) {
    const int w = glyph.Width();
    for (int r = 0; r < glyph.Height() / 2; ++r) {
        std::swap_ranges(glyph.ScanLine(r), glyph.ScanLine(r) + w,
                         glyph.ScanLine(glyph.Height() - 1 - r));
    }
}

std::uint8_t GrayLevel(std::uint32_t colour) {
    // The weights are the double-precision constants, summed in extended
    // precision: they add up to slightly less than 1, so a neutral gray
    // (v, v, v) comes out as v - 1 and black stays black.
    const long double red = colour & 0xFFu;
    const long double green = (colour >> 8) & 0xFFu;
    const long double blue = (colour >> 16) & 0xFFu;
    const long double sum = red * static_cast<long double>(0.299) +
                            green * static_cast<long double>(0.587) +
                            blue * static_cast<long double>(0.114);
    return static_cast<std::uint8_t>(static_cast<int>(sum));
}

void ConvertGlyphToGray(TBitmap& glyph) {
    for (int y = 0; y < glyph.Height(); ++y) {
        std::uint32_t* row = glyph.ScanLine(y);
        for (int x = 0; x < glyph.Width(); ++x) {
            if ((row[x] & 0x00FFFFFFu) == 0x00FFFFFFu) continue;
            const std::uint32_t g = GrayLevel(row[x]);
            row[x] = g | (g << 8) | (g << 16);
        }
    }
}

}  // namespace pixmodo
