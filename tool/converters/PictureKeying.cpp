/*
 * Decides pixel by pixel whether a colour stays or turns black, KeyPixelRow passing each word's
 * top byte to KeyedPixel as its alpha.
 */
#include "tool/converters/PictureKeying.h"

#include <algorithm>

namespace pixmodo {

int KeyingThreshold(int editValue) { return std::min(editValue, 255); }

std::uint32_t KeyedPixel(std::uint32_t colour, int alpha, int threshold, BlackLift lift) {
    // At threshold 255 even alpha 255 fails, so every pixel becomes 0; a negative threshold lets
    // all through.
    if (alpha <= threshold) return 0;
    colour &= 0xFFFFFF;
    if (lift == BlackLift::R5G6B5) {
        // Red < 8, green < 4 and blue < 8 all reduce to 0 in R5G6B5.
        if ((colour & 0xF8FCF8) == 0) colour |= 0x080408;
    } else if ((colour & 0xFEFEFE) == 0) {
        // 0x010001, for example, becomes 0x030203.
        colour |= 0x020202;
    }
    return colour;
}

void KeyPixelRow(const std::uint32_t* alphaColours, int width, int threshold, BlackLift lift,
                 std::uint32_t* out) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t c = alphaColours[x];
        out[x] = KeyedPixel(c, static_cast<int>(c >> 24), threshold, lift);
    }
}

}  // namespace pixmodo
