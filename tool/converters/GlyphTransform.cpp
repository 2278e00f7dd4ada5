#include "tool/converters/GlyphTransform.h"

#include <algorithm>

namespace pixmodo {

using platform::TBitmap;

TBitmap RotateGlyphBitmap(const TBitmap& source, GlyphTurn turn) {
    if (turn == GlyphTurn::None) return source;
    const int w = source.Width();
    const int h = source.Height();
    TBitmap turned(h, w);
    // Each target row is one source column, read top down (Right90, filled
    // from the right) or bottom up (Left90, filled from the left).
    for (int x = 0; x < w; ++x) {
        std::uint32_t* target = turned.ScanLine(turn == GlyphTurn::Right90 ? x : w - 1 - x);
        for (int y = 0; y < h; ++y) {
            const std::uint32_t pixel = source.ScanLine(y)[x];
            if (turn == GlyphTurn::Right90) {
                target[h - 1 - y] = pixel;
            } else {
                target[y] = pixel;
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
    if (glyph.Empty()) return;
    // The rows follow each other without a gap: one pass over all pixels.
    std::uint32_t* pixels = glyph.ScanLine(0);
    const std::size_t count = glyph.Pixels().size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t colour = pixels[i] & 0x00FFFFFFu;
        if (colour == 0x00FFFFFFu) continue;
        // Black text smoothed on white leaves neutral grays, whose level is
        // known: v - 1 (0 for black).
        const std::uint32_t v = colour & 0xFFu;
        const bool neutral = colour == (v | v << 8 | v << 16);
        const std::uint32_t g = neutral ? (v == 0 ? 0 : v - 1) : GrayLevel(colour);
        pixels[i] = g | (g << 8) | (g << 16);
    }
}

}  // namespace pixmodo
