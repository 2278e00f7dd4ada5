// Readers for the picture files the converters load: PNG (with its header's
// colour type and per-pixel alpha), JPEG, and the loader that picks a reader
// by the file's extension. Every failure (missing file, damaged or truncated
// data, more than 8192 x 8192 pixels, a file over 256 MiB, a progressive JPEG
// of more than 100 scans) throws platform::Exception.
#pragma once

#include <cstddef>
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

// A PNG as decoded, one plane: the colour and the alpha value of a pixel
// share its word, so the picture is held once.
struct TPngPicture {
    int ColourType = 0;  // byte 25 of the file: the header's colour type
    int BitDepth = 0;
    int Width = 0;
    int Height = 0;
    // Width x Height words, rows top first: the colour 0x00BBGGRR with the
    // pixel's alpha value (not premultiplied) in bits 24-31; 255 for every
    // pixel of a picture without alpha.
    std::vector<std::uint32_t> Pixels;

    bool HasAlphaChannel() const { return ColourType >= 4; }
    std::uint32_t ColourAt(int x, int y) const { return WordAt(x, y) & 0x00FFFFFFu; }
    std::uint8_t AlphaAt(int x, int y) const {
        return static_cast<std::uint8_t>(WordAt(x, y) >> 24);
    }

  private:
    std::uint32_t WordAt(int x, int y) const {
        return Pixels[static_cast<std::size_t>(y) * Width + x];
    }
};

TPngPicture ReadPngPicture(const AnsiString& path);
TPngPicture ReadPngPicture(const WideString& path);

// Decodes a JPEG file at full size; pf24bit. A file that lacks only its end
// marker (FF D9) after a whole picture is read as the whole file; one cut
// anywhere shorter is refused.
TBitmap ReadJpegPicture(const AnsiString& path);
TBitmap ReadJpegPicture(const WideString& path);

// Loads a picture by its extension (bmp, jpg, jpeg, png, gif, ...,
// case-insensitive) as the platform's picture loader does: the bitmap as the
// file holds it, PixelFormat() telling its depth. An unknown extension throws.
TBitmap ReadPictureByExtension(const AnsiString& path);
TBitmap ReadPictureByExtension(const WideString& path);

}  // namespace platform
