/*
 * Reads GIF images with giflib from bytes held in memory and draws their frames onto a bitmap. The
 * load methods end in LoadOwnedBytes, whose Scan walks the file once and notes each frame's place,
 * palette and timing without decoding pixels. FrameIndices later opens a new decoder on the kept
 * bytes and jumps to the noted offset, and DrawFrame clips the result and maps it through the
 * palette. Errors are reported by exceptions.
 */
#include "platform/GifReader.h"

#include <gif_lib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/Exceptions.h"

namespace platform {
namespace {

[[noreturn]] void Fail(const char* what) { throw Exception(U(what)); }

// A read position over bytes owned elsewhere. The position must not pass size, or the unsigned
// subtraction in ReadFromMemory would wrap round. Scan reads it to note offsets and FrameIndices
// sets it to jump.
struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

// The read callback giflib calls. Near the end it gives fewer bytes than asked: with size 10 and
// position 8, a request for 5 returns 2 and the next returns 0, which giflib takes as a failed
// read.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    if (count <= 0) return 0;
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(count), input->size - input->at);
    if (n == 0) return 0;
    std::memcpy(out, input->data + input->at, n);
    input->at += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// Opening already reads the header and the global colour table, so the position is then at the
// first record. giflib keeps the address of input, which must outlive the handle.
GifHandle OpenGif(MemoryInput& input) {
    int error = 0;
    GifHandle gif(DGifOpen(&input, ReadFromMemory, &error));
    if (!gif) Fail("Invalid GIF image");
    return gif;
}

// Entries the table lacks stay 0, and a missing table gives all zeros. Red goes in the lowest
// byte: red 0x11, green 0x22, blue 0x33 becomes 0x332211.
TGifPalette PaletteOf(const ColorMapObject* map) {
    TGifPalette palette{};
    if (map == nullptr || map->Colors == nullptr) return palette;
    const int count = std::clamp(map->ColorCount, 0, 256);
    for (int i = 0; i < count; ++i) {
        const GifColorType& c = map->Colors[i];
        palette[static_cast<std::size_t>(i)] =
            std::uint32_t{c.Red} | (std::uint32_t{c.Green} << 8) | (std::uint32_t{c.Blue} << 16);
    }
    return palette;
}

// Reads the rows of the frame whose descriptor was just read; interlaced
// frames store every 8th row from 0, every 8th from 4, every 4th from 2,
// then every 2nd from 1.
bool ReadRows(GifFileType* gif, int width, int height, bool interlaced,
              std::vector<std::uint8_t>& indices) {
    // The product is formed in size_t, so large frames do not overflow int.
    indices.assign(static_cast<std::size_t>(width) * height, 0);
    const auto row = [&](int y) {
        return DGifGetLine(gif, indices.data() + static_cast<std::size_t>(y) * width, width) ==
               GIF_OK;
    };
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            if (!row(y)) return false;
        return true;
    }
    static const int kStart[4] = {0, 4, 2, 1};
    static const int kStep[4] = {8, 8, 4, 2};
    // For a height of 10 the rows arrive as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. A pass
    // whose first row lies beyond the height reads nothing.
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            if (!row(y)) return false;
    return true;
}

}  // namespace

void TGifImage::LoadFromBytes(const std::uint8_t* data, std::size_t size) {
    // Checked before the copy, so an oversized input costs no memory.
    if (static_cast<unsigned long long>(size) > static_cast<unsigned long long>(kMaxFileBytes))
        Fail("GIF file too large");
    LoadOwnedBytes(std::vector<std::uint8_t>(data, data + size));
}

// Scans a copy first, so that a failed load leaves this image as it was.
void TGifImage::LoadOwnedBytes(std::vector<std::uint8_t>&& bytes) {
    TGifImage loaded;
    // The bytes are kept for the life of the image, because frames are decoded from them on
    // demand.
    loaded.data_ = std::move(bytes);
    loaded.Scan();
    *this = std::move(loaded);
}

// Walks the records once, keeping the frames' places, colour tables and
// graphic control values. A frame's compressed data are walked block by
// block, not decoded: a file cut short fails here, while opening costs no
// more than reading the file however many frames it has. Damage inside the
// compressed data shows when that frame is decoded.
void TGifImage::Scan() {
    MemoryInput input{data_.data(), data_.size(), 0};
    GifHandle gif = OpenGif(input);
    const long long screenWidth = gif->SWidth;
    const long long screenHeight = gif->SHeight;
    if (screenWidth <= 0 || screenHeight <= 0) Fail("Invalid GIF image size");
    if (screenWidth * screenHeight > kMaxScreenPixels) Fail("GIF image too large");
    // The global table takes slot 0 even when the file has none, so the first local table gets
    // index 1.
    palettes_.push_back(PaletteOf(gif->SColorMap));

    long long framePixels = 0;
    // A graphic control extension applies to the frame that follows it.
    int transparent = -1;
    int delay = 0;
    for (;;) {
        // Taken before the record type is read, so it points at the byte that introduces the
        // record, where FrameIndices has to start again.
        const std::size_t recordAt = input.at;
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) != GIF_OK) {
            // A file that ends after complete frames but lacks its trailer
            // is still shown, as common decoders do.
            if (!frames_.empty()) break;
            Fail("Invalid GIF image");
        }
        // A trailer before any frame is no error; the image then has no frames.
        if (record == TERMINATE_RECORD_TYPE) break;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK) Fail("Damaged GIF image");
            // block[0] is the length of the block, so at least 4 makes bytes 1 to 4 readable. Bit
            // 0 of the flags says whether the transparent index counts. The delay has its low byte
            // first: bytes 44 and 1 give 44 + 256 = 300 hundredths of a second.
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
                transparent = (block[1] & 1) != 0 ? block[4] : -1;
                delay = block[2] | (block[3] << 8);
            }
            // The remaining blocks must be read up to the null that ends them, or the next record
            // would be looked for in the middle of this extension.
            while (block != nullptr)
                if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK) Fail("Damaged GIF image");
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) Fail("Damaged GIF image");
        // The header alone: giflib keeps no record of its own per frame.
        if (DGifGetImageHeader(gif.get()) != GIF_OK) Fail("Damaged GIF image");
        const GifImageDesc& desc = gif->Image;
        if (desc.Width <= 0 || desc.Height <= 0) Fail("Damaged GIF image");
        // Widened first: 65535 x 65535 is beyond a 32-bit int.
        const long long pixels = static_cast<long long>(desc.Width) * desc.Height;
        if (FrameCount() >= kMaxFrames) Fail("GIF has too many frames");
        // Both limits, for one frame and for the sum of all frames, are tested before the frame is
        // stored.
        if (pixels > kMaxScreenPixels || framePixels + pixels > kMaxFramePixelsTotal)
            Fail("GIF image too large");
        framePixels += pixels;

        TGifFrame frame;
        frame.Left = desc.Left;
        frame.Top = desc.Top;
        frame.Width = desc.Width;
        frame.Height = desc.Height;
        frame.TransparentIndex = transparent;
        frame.DelayCentiseconds = delay;
        frame.Interlaced = desc.Interlace;
        frame.Offset = recordAt;
        // A frame without its own table keeps the index TGifFrame starts with.
        if (desc.ColorMap != nullptr) {
            frame.PaletteIndex = static_cast<std::uint32_t>(palettes_.size());
            palettes_.push_back(PaletteOf(desc.ColorMap));
        }
        int codeSize = 0;
        GifByteType* block = nullptr;
        // Reaching the null block proves that the frame's data are complete in length; only then
        // is the frame stored.
        if (DGifGetCode(gif.get(), &codeSize, &block) != GIF_OK)
            Fail("Damaged or truncated GIF image");
        while (block != nullptr)
            if (DGifGetCodeNext(gif.get(), &block) != GIF_OK)
                Fail("Damaged or truncated GIF image");
        frames_.push_back(frame);
        // The control values serve one frame; without this reset the next one would inherit them.
        transparent = -1;
        delay = 0;
    }
    width_ = static_cast<int>(screenWidth);
    height_ = static_cast<int>(screenHeight);
}

void TGifImage::LoadFromFile(const AnsiString& path) {
    // The name goes from the code page to UTF-8 and on to UTF-16 for the other overload. One that
    // cannot be converted is reported like a file that cannot be opened.
    std::string disk;
    if (!AnsiPathToUtf8(path, disk) || disk.empty())
        throw EFOpenError(u"Cannot open file \"" + AnsiToUnicode(path) + u"\"");
    LoadFromFile(Utf8ToUnicode(disk));
}

void TGifImage::LoadFromFile(const WideString& path) {
    const std::string disk = UnicodeToUtf8(path);
    // Folders and devices are refused, and the size is checked, before memory is set aside for the
    // contents.
    struct stat info {};
    if (disk.empty() || ::stat(disk.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        throw EFOpenError(u"Cannot open file \"" + path + u"\"");
    if (info.st_size > kMaxFileBytes) Fail("GIF file too large");
    std::ifstream in(disk, std::ios::binary);
    // Sized from stat, so a file that has shrunk since then fails the read below. An empty file
    // passes it and is refused by Scan.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    if (!in ||
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        throw EFOpenError(u"Cannot read file \"" + path + u"\"");
    LoadOwnedBytes(std::move(bytes));
}

// The reference points into this image and holds until another load replaces the frames.
const TGifFrame& TGifImage::Frame(int index) const {
    if (index < 0 || index >= FrameCount()) Fail("GIF frame index out of range");
    return frames_[static_cast<std::size_t>(index)];
}

const TGifPalette& TGifImage::Palette(const TGifFrame& frame) const {
    return palettes_.at(frame.PaletteIndex);
}

std::vector<std::uint8_t> TGifImage::FrameIndices(int index) const {
    const TGifFrame& frame = Frame(index);
    // A decoder of its own, placed at the frame's descriptor.
    MemoryInput input{data_.data(), data_.size(), 0};
    GifHandle gif = OpenGif(input);
    // Only after OpenGif, which needs the position at 0 to read the header and set up the decoder.
    input.at = frame.Offset;
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    std::vector<std::uint8_t> indices;
    // Repeats the steps Scan took for this record, but decodes the rows. A failure throws, so a
    // partly filled frame is never returned.
    if (DGifGetRecordType(gif.get(), &record) != GIF_OK || record != IMAGE_DESC_RECORD_TYPE ||
        DGifGetImageHeader(gif.get()) != GIF_OK ||
        !ReadRows(gif.get(), frame.Width, frame.Height, frame.Interlaced, indices))
        Fail("Damaged or truncated GIF image");
    return indices;
}

void TGifImage::DrawFrame(int index, TBitmap& canvas, int left, int top) const {
    const TGifFrame& frame = Frame(index);
    const TGifPalette& palette = Palette(frame);
    // The part of the frame inside the logical screen and the bitmap, in
    // frame coordinates.
    const long long x0 = std::max<long long>(0, -(static_cast<long long>(left) + frame.Left));
    const long long y0 = std::max<long long>(0, -(static_cast<long long>(top) + frame.Top));
    // The ends are exclusive. On a canvas 100 wide, with left 90, frame.Left 4 and a frame 20
    // wide, x1 is 100 - 90 - 4 = 6, and column 5 lands on pixel 99. When nothing overlaps, the
    // loops do not run.
    const long long x1 =
        std::min<long long>({frame.Width, static_cast<long long>(width_) - frame.Left,
                             static_cast<long long>(canvas.Width()) - left - frame.Left});
    const long long y1 =
        std::min<long long>({frame.Height, static_cast<long long>(height_) - frame.Top,
                             static_cast<long long>(canvas.Height()) - top - frame.Top});
    // Decoded before the first pixel is written, so a damaged frame leaves the canvas untouched.
    const std::vector<std::uint8_t> indices = FrameIndices(index);
    for (long long fy = y0; fy < y1; ++fy) {
        const std::uint8_t* from = indices.data() + fy * frame.Width;
        std::uint32_t* row = canvas.ScanLine(static_cast<int>(top + frame.Top + fy));
        for (long long fx = x0; fx < x1; ++fx) {
            const int colour = from[fx];
            // Skipped pixels keep what the canvas held. An index is 0 to 255, so the -1 of a frame
            // without transparency never matches.
            if (colour == frame.TransparentIndex) continue;
            row[left + frame.Left + fx] = palette[static_cast<std::size_t>(colour)];
        }
    }
}

}  // namespace platform
