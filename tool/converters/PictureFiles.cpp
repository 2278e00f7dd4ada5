/*
 * Moves pictures between the platform's bitmaps and PNG reader and the flat 32-bit pixel rows of
 * the plain logic. RowsOf hands out a pointer into pixel memory it does not own, while BitmapOf
 * and ReadPngPixels return pixels of their own.
 */
#include "tool/converters/PictureFiles.h"

#include <algorithm>

#include "platform/Files.h"
#include "platform/PictureReaders.h"

namespace pixmodo::picture_io {

using platform::AnsiString;
using platform::TBitmap;

PixelRows RowsOf(const TBitmap& bitmap) {
    return PixelRows{bitmap.Pixels().data(), bitmap.Width(), bitmap.Width(), bitmap.Height()};
}

TBitmap BitmapOf(const std::vector<std::uint32_t>& pixels, int width, int height) {
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        // Widening y before the multiplication keeps the offset of a large picture from
        // overflowing int; pixels must hold at least width * height words.
        const std::uint32_t* from = pixels.data() + static_cast<std::size_t>(y) * width;
        std::transform(from, from + width, bitmap.ScanLine(y),
                       [](std::uint32_t c) { return c & 0x00FFFFFF; });
    }
    return bitmap;
}

PngPixels ReadPngPixels(const AnsiString& path) {
    platform::TPngPicture png = platform::ReadPngPicture(path);
    PngPixels out;
    out.width = png.Width();
    out.height = png.Height();
    out.hasAlpha = png.HasAlphaChannel();
    // The alpha values join the colours in place: the picture is held once.
    out.pixels = png.Pixels.TakePixels();
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        // A pixel without an alpha entry counts as opaque. Colour 0x00112233 with alpha 0x80
        // becomes 0x80112233.
        const std::uint32_t alpha = i < png.Alpha.size() ? png.Alpha[i] : 0xFF;
        out.pixels[i] = (out.pixels[i] & 0x00FFFFFF) | alpha << 24;
    }
    return out;
}

AnsiString CurrentFolder() { return platform::GetCurrentDir(); }

}  // namespace pixmodo::picture_io
