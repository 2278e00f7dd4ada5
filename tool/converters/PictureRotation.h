// Quarter turns of a picture of 32-bit pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "tool/converters/PixelEncoders.h"

namespace pixmodo {

// The "Rotation" choices: none, a quarter turn clockwise, counter-clockwise.
enum class Rotation { None = 0, Right90 = 1, Left90 = 2 };

// A turned copy of the picture, row after row (width = source height,
// height = source width for the quarter turns). Right90 puts source (x, y) at
// (H - 1 - y, x); Left90 puts it at (y, W - 1 - x).
struct RotatedPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};
RotatedPixels RotatePixels(const PixelRows& source, Rotation rotation);

}  // namespace pixmodo
