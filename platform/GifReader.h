// GIF pictures as the GIF tool uses them: the logical screen, the frames,
// and drawing one frame onto a bitmap at its own offset with its
// transparency. No frame disposal is applied: each frame is drawn over
// whatever the bitmap already holds.
//
// A loaded GIF keeps its file's bytes and, for each frame, where it starts
// and which colour table it uses; a frame's pixels are decoded when it is
// drawn. Loading walks every frame's compressed data, so a file cut short
// fails the load; damage inside a frame's compressed data fails the drawing
// of that frame. Frames share the file's global colour table; only a frame
// with a table of its own has one more.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Strings.h"

namespace platform {

struct TGifFrame {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int TransparentIndex = -1;  // -1: every pixel is drawn
    int DelayCentiseconds = 0;
    bool Interlaced = false;
    // The colour table: 0 the file's global table, 1 and up the frames' own
    // tables in file order.
    std::uint32_t PaletteIndex = 0;
    // Where the frame's image descriptor starts in the file.
    std::size_t Offset = 0;
};

// 256 entries, 0x00BBGGRR; entries the file does not define are black.
using TGifPalette = std::array<std::uint32_t, 256>;

class TGifImage {
  public:
    // What a GIF may hold. The logical screen and every frame at most
    // 8192 x 8192 pixels; at most 20000 frames, whose pixels together are at
    // most 2^28 (the time to decode them all in a conversion); a file of at
    // most 64 MiB.
    static constexpr long long kMaxScreenPixels = 1LL << 26;
    static constexpr int kMaxFrames = 20000;
    static constexpr long long kMaxFramePixelsTotal = 1LL << 28;
    static constexpr long long kMaxFileBytes = 64LL << 20;

    // Reads the whole file. A file that is missing, no GIF, damaged in its
    // structure, cut short inside a frame, or over a limit throws
    // platform::Exception. A GIF without frames loads, with FrameCount() 0.
    void LoadFromFile(const AnsiString& path);
    void LoadFromFile(const WideString& path);
    // The same from bytes in memory (copied).
    void LoadFromBytes(const std::uint8_t* data, std::size_t size);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int FrameCount() const { return static_cast<int>(frames_.size()); }
    // A frame index out of range throws.
    const TGifFrame& Frame(int index) const;
    const TGifPalette& Palette(const TGifFrame& frame) const;
    // How many colour tables the frames use between them (the global one
    // included).
    int PaletteCount() const { return static_cast<int>(palettes_.size()); }

    // The frame's Width x Height colour indices, rows top first
    // (interlacing undone). Damaged compressed data throw.
    std::vector<std::uint8_t> FrameIndices(int index) const;

    // Draws frame `index` at scale 1 into the rectangle of the logical
    // screen placed at (left, top) of the bitmap: the frame lands at its own
    // offset, its transparent pixels leave the bitmap unchanged, and nothing
    // is drawn outside the rectangle or the bitmap. A frame index out of
    // range, or a frame whose compressed data are damaged, throws and leaves
    // the bitmap as it was.
    void DrawFrame(int index, TBitmap& canvas, int left = 0, int top = 0) const;

  private:
    void LoadOwnedBytes(std::vector<std::uint8_t>&& bytes);
    void Scan();

    std::vector<std::uint8_t> data_;
    int width_ = 0;
    int height_ = 0;
    std::vector<TGifFrame> frames_;
    std::vector<TGifPalette> palettes_;
};

}  // namespace platform
