#include "tool/converters/PictureFiles.h"

#include <utility>

#include "platform/Files.h"
#include "platform/PictureReaders.h"

namespace pixmodo::picture_io {

using platform::AnsiString;
using platform::TBitmap;

PixelRows RowsOf(const TBitmap& bitmap) {
    return PixelRows{bitmap.Pixels().data(), bitmap.Width(), bitmap.Width(), bitmap.Height()};
}

TBitmap BitmapOf(std::vector<std::uint32_t>&& pixels, int width, int height) {
    for (std::uint32_t& word : pixels) word &= 0x00FFFFFF;
    return TBitmap(width, height, std::move(pixels));
}

PngPixels ReadPngPixels(const AnsiString& path) {
    platform::TPngPicture png = platform::ReadPngPicture(path);
    // The reader's words already hold the alpha values on top; they are
    // handed over, so the picture is held once.
    return PngPixels{png.Width, png.Height, png.HasAlphaChannel(), std::move(png.Pixels)};
}

AnsiString CurrentFolder() { return platform::GetCurrentDir(); }

}  // namespace pixmodo::picture_io
