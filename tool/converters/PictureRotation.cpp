#include "tool/converters/PictureRotation.h"

namespace pixmodo {

RotatedPixels RotatePixels(const PixelRows& source, Rotation rotation) {
    const int w = source.width;
    const int h = source.height;
    RotatedPixels out;
    if (rotation == Rotation::None) {
        out.width = w;
        out.height = h;
        out.pixels.reserve(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            out.pixels.insert(out.pixels.end(), source.Row(y), source.Row(y) + w);
        return out;
    }
    out.width = h;
    out.height = w;
    out.pixels.resize(static_cast<std::size_t>(w) * h);
    // The new picture is h pixels wide: new (nx, ny) lies at ny * h + nx.
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = source.Row(y);
        for (int x = 0; x < w; ++x) {
            const int nx = rotation == Rotation::Right90 ? h - 1 - y : y;
            const int ny = rotation == Rotation::Right90 ? x : w - 1 - x;
            out.pixels[static_cast<std::size_t>(ny) * h + nx] = row[x];
        }
    }
    return out;
}

}  // namespace pixmodo
