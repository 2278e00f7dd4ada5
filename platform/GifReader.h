// GIF pictures as the GIF tool uses them: the logical screen, the frames,
// and drawing one frame onto a bitmap at its own offset with its
// transparency. No frame disposal is applied: each frame is drawn over
// whatever the bitmap already holds.
#pragma once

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
    // 256 entries, 0x00BBGGRR; entries the file does not define are black.
    std::vector<std::uint32_t> Palette;
    // Width x Height colour indices, rows top first (interlacing undone).
    std::vector<std::uint8_t> Indices;
};

class TGifImage {
  public:
    // Reads the whole file. A file that is missing, no GIF, damaged, cut
    // short inside a frame, or too large throws platform::Exception. A GIF
    // without frames loads, with FrameCount() 0.
    void LoadFromFile(const AnsiString& path);
    void LoadFromFile(const WideString& path);
    // The same from bytes in memory.
    void LoadFromBytes(const std::uint8_t* data, std::size_t size);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int FrameCount() const { return static_cast<int>(frames_.size()); }
    const TGifFrame& Frame(int index) const;

    // Draws frame `index` at scale 1 into the rectangle of the logical
    // screen placed at (left, top) of the bitmap: the frame lands at its own
    // offset, its transparent pixels leave the bitmap unchanged, and nothing
    // is drawn outside the rectangle or the bitmap. A frame index out of
    // range throws.
    void DrawFrame(int index, TBitmap& canvas, int left = 0, int top = 0) const;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<TGifFrame> frames_;
};

}  // namespace platform
