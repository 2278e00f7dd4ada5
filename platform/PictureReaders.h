// Readers for the picture files the converters load: PNG (with its header's
// colour type and per-pixel alpha), JPEG, and the loader that picks a reader
// by the file's extension. Every failure (missing file, damaged or truncated
// data, more than 8192 x 8192 pixels, a file over 256 MiB, a progressive JPEG
// of more than 100 scans) throws platform::Exception.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Strings.h"

namespace platform {

// PNG colour types of the image header.
enum PngColourType : int {
    kPngGrey = 0,
    kPngTrueColour = 2,
    kPngPalette = 3,
    kPngGreyAlpha = 4,
    kPngTrueColourAlpha = 6,
};

struct TPngPicture {
    int ColourType = 0;  // byte 25 of the file: the header's colour type
    int BitDepth = 0;
    // The colours, 0x00BBGGRR; Pixels.PixelFormat() is pf24bit.
    TBitmap Pixels;
    // One 8-bit alpha value a pixel (not premultiplied), Width() x Height(),
    // rows top first; 255 for every pixel of a picture without alpha.
    std::vector<std::uint8_t> Alpha;

    int Width() const { return Pixels.Width(); }
    int Height() const { return Pixels.Height(); }
    bool HasAlphaChannel() const { return ColourType >= 4; }
    std::uint8_t AlphaAt(int x, int y) const {
        return Alpha[static_cast<std::size_t>(y) * Pixels.Width() + x];
    }
};

// The PNG header's fields, read from the file's first 33 bytes.
struct TPngHeader {
    int Width = 0;
    int Height = 0;
    int BitDepth = 0;
    int ColourType = 0;
};

// Parses the signature and the IHDR chunk of PNG data; throws when it is no
// PNG or the header is cut short.
TPngHeader ParsePngHeader(const std::uint8_t* data, std::size_t size);

TPngPicture ReadPngPicture(const AnsiString& path);
TPngPicture ReadPngPicture(const WideString& path);

// Decodes a JPEG file at full size; pf24bit.
TBitmap ReadJpegPicture(const AnsiString& path);
TBitmap ReadJpegPicture(const WideString& path);

// Loads a picture by its extension (bmp, jpg, jpeg, png, gif, ...,
// case-insensitive) as the platform's picture loader does: the bitmap as the
// file holds it, PixelFormat() telling its depth. An unknown extension throws.
TBitmap ReadPictureByExtension(const AnsiString& path);
TBitmap ReadPictureByExtension(const WideString& path);

}  // namespace platform
