// The frames of a GIF as the GIF tool turns them into pixel data: drawn one
// over the other onto one bitmap, turned, encoded, and listed line by line.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/GifReader.h"
#include "platform/Strings.h"
#include "tool/converters/PictureRotation.h"
#include "tool/converters/PixelEncoders.h"

namespace pixmodo {

// Sizes the bitmap to the GIF's logical screen (what it held stays in the
// overlapping area, new area is white) and draws frame `index` over it at
// the frame's own offset; transparent pixels keep what the earlier frames
// left, so the bitmap shows the animation as it stands at that frame.
void DrawGifFrame(const platform::TGifImage& gif, int index, platform::TBitmap& frameBitmap);

// A turned copy of a bitmap (the quarter turns swap width and height).
platform::TBitmap RotateBitmap(const platform::TBitmap& source, Rotation rotation);

// The pixel format chosen by the format box: item 1 is R8G8B8, any other
// state R5G6B5.
PixelFormat GifPixelFormat(int formatItemIndex);

// The encoded frame: exactly PixelDataSize bytes of the bitmap in the
// format. Sizes beyond what a list line can hold (32-bit sizes) throw
// platform::Exception.
std::vector<std::uint8_t> EncodeGifFrame(const platform::TBitmap& frame, PixelFormat format,
                                         const EncodeOptions& options,
                                         const RowProgress& progress = {});

// The bytes of pixel data each frame of the GIF gives: every frame is drawn
// onto the whole logical screen and turned alike, so the size of all of them
// is known before the first is drawn.
std::int64_t GifFrameDataSize(const platform::TGifImage& gif, PixelFormat format, Rotation rotation,
                              bool nandFlash);

// True when `bytes` more pixel data placed at `address` keep every address
// and size of the run's list a signed 32-bit value. Addresses count from the
// run's first frame, whatever the bin held before the run.
bool FitsListAddresses(std::int64_t address, std::int64_t bytes);

// "//" and the GIF's list index: the line before a GIF's frame lines.
platform::UnicodeString GifFileLine(int fileIndex);

// The address line of one frame, commented with the GIF's list name,
// "-Frames" and the frame number; the line's own text ends with LF, so in
// the list file (lines ended by CR LF) a frame line ends with LF CR LF.
platform::UnicodeString GifFrameLine(int width, int height, std::uint32_t address,
                                     std::uint32_t size, const platform::UnicodeString& listName,
                                     int frameNumber);

}  // namespace pixmodo
