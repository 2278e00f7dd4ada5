// What the picture converter needs of the platform's files and picture
// readers, in the shapes its plain logic takes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Strings.h"
#include "tool/converters/PixelEncoders.h"

namespace pixmodo::picture_io {

using pixmodo::PixelRows;

// The rows of a bitmap for the encoders, rotation and keying.
PixelRows RowsOf(const platform::TBitmap& bitmap);
// A bitmap taking over width x height pixels given row after row, without a
// copy; the top byte of each word is dropped.
platform::TBitmap BitmapOf(std::vector<std::uint32_t>&& pixels, int width, int height);

// A PNG as stored: colours 0x00BBGGRR with the alpha value in bits 24-31
// (255 where the PNG has no alpha channel).
struct PngPixels {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;  // the header's colour type is 4 or more
    std::vector<std::uint32_t> pixels;
};
// Throws platform::Exception when the file cannot be read or decoded.
PngPixels ReadPngPixels(const platform::AnsiString& path);

// The process's current folder in the system code page.
platform::AnsiString CurrentFolder();

}  // namespace pixmodo::picture_io
