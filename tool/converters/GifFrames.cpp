/*
 * Turns the frames of a GIF into encoded pixel data and the list lines that locate it. The caller
 * draws frames in index order onto one bitmap, turns a copy of it, encodes that copy and adds its
 * address line. Because only the copy is turned, the composite stays upright for the next frame.
 * Nothing is kept here between calls: the bitmap and the running address belong to the caller.
 */
#include "tool/converters/GifFrames.h"

#include <limits>

#include "platform/Exceptions.h"
#include "tool/converters/AddrList.h"
#include "tool/converters/PictureFiles.h"

namespace pixmodo {

using platform::TBitmap;
using platform::UnicodeString;

void DrawGifFrame(const platform::TGifImage& gif, int index, TBitmap& frameBitmap) {
    // The index is checked before the bitmap changes, so a bad index leaves
    // the composite as it was.
    gif.Frame(index);
    frameBitmap.SetSize(gif.Width(), gif.Height());
    gif.DrawFrame(index, frameBitmap, 0, 0);
}

TBitmap RotateBitmap(const TBitmap& source, Rotation rotation) {
    if (rotation == Rotation::None) return source;
    RotatedPixels turned = RotatePixels(picture_io::RowsOf(source), rotation);
    // The turned pixels become the bitmap as they are: one copy of the
    // picture, not two.
    return TBitmap(turned.width, turned.height, std::move(turned.pixels));
}

PixelFormat GifPixelFormat(int formatItemIndex) {
    return formatItemIndex == 1 ? PixelFormat::R8G8B8 : PixelFormat::R5G6B5;
}

std::vector<std::uint8_t> EncodeGifFrame(const TBitmap& frame, PixelFormat format,
                                         const EncodeOptions& options,
                                         const RowProgress& progress) {
    const std::int64_t size =
        PixelDataSize(format, frame.Width(), frame.Height(), options.nandFlash);
    // Checked in 64 bits before the buffer is allocated, so an oversized frame costs no memory.
    if (size > std::numeric_limits<std::int32_t>::max()) {
        throw platform::Exception(u"The GIF frame is too large.");
    }
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    EncodePixels(format, picture_io::RowsOf(frame), options, data, progress);
    return data;
}

std::int64_t GifFrameDataSize(const platform::TGifImage& gif, PixelFormat format, Rotation rotation,
                              bool nandFlash) {
    const bool turned = rotation != Rotation::None;
    // Swapped as RotateBitmap swaps them, so the forecast equals the size EncodeGifFrame gives: a
    // 320x240 GIF counts as 240x320 after a quarter turn.
    return PixelDataSize(format, turned ? gif.Height() : gif.Width(),
                         turned ? gif.Width() : gif.Height(), nandFlash);
}

bool FitsListAddresses(std::int64_t address, std::int64_t bytes) {
    // The 64-bit sum cannot wrap at the limit: address 2147483000 takes 647 more bytes, but not
    // 648.
    return address + bytes <= std::numeric_limits<std::int32_t>::max();
}

UnicodeString GifFileLine(int fileIndex) { return u"//" + platform::IntToStr(fileIndex); }

UnicodeString GifFrameLine(int width, int height, std::uint32_t address, std::uint32_t size,
                           const UnicodeString& listName, int frameNumber) {
    // Frame 0 of a.gif is commented a.gif-Frames0.
    return AddrLine(width, height, address, size,
                    listName + u"-Frames" + platform::IntToStr(frameNumber)) +
           u"\n";
}

}  // namespace pixmodo
