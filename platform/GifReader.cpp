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

// The logical screen and each frame are bounded like other pictures; the
// decoded frames together may take at most this many bytes.
constexpr long long kMaxScreenPixels = 1LL << 26;
constexpr long long kMaxDecodedBytes = 1LL << 28;
constexpr long long kMaxFileBytes = 1LL << 28;

[[noreturn]] void Fail(const char* what) { throw Exception(U(what)); }

struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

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

std::vector<std::uint32_t> PaletteOf(const ColorMapObject* map) {
    std::vector<std::uint32_t> palette(256, 0);
    if (map == nullptr || map->Colors == nullptr) return palette;
    const int count = std::clamp(map->ColorCount, 0, 256);
    for (int i = 0; i < count; ++i) {
        const GifColorType& c = map->Colors[i];
        palette[static_cast<std::size_t>(i)] =
            std::uint32_t{c.Red} | (std::uint32_t{c.Green} << 8) | (std::uint32_t{c.Blue} << 16);
    }
    return palette;
}

// Reads the rows of the current frame; interlaced frames store every 8th
// row from 0, every 8th from 4, every 4th from 2, then every 2nd from 1.
bool ReadRows(GifFileType* gif, TGifFrame& frame, bool interlaced) {
    frame.Indices.assign(static_cast<std::size_t>(frame.Width) * frame.Height, 0);
    const auto row = [&](int y) {
        return DGifGetLine(gif, frame.Indices.data() + static_cast<std::size_t>(y) * frame.Width,
                           frame.Width) == GIF_OK;
    };
    if (!interlaced) {
        for (int y = 0; y < frame.Height; ++y)
            if (!row(y)) return false;
        return true;
    }
    static const int kStart[4] = {0, 4, 2, 1};
    static const int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < frame.Height; y += kStep[pass])
            if (!row(y)) return false;
    return true;
}

}  // namespace

void TGifImage::LoadFromBytes(const std::uint8_t* data, std::size_t size) {
    MemoryInput input{data, size, 0};
    int error = 0;
    GifHandle gif(DGifOpen(&input, ReadFromMemory, &error));
    if (!gif) Fail("Invalid GIF image");
    const long long screenWidth = gif->SWidth;
    const long long screenHeight = gif->SHeight;
    if (screenWidth <= 0 || screenHeight <= 0) Fail("Invalid GIF image size");
    if (screenWidth * screenHeight > kMaxScreenPixels) Fail("GIF image too large");

    std::vector<TGifFrame> frames;
    long long decodedBytes = 0;
    // A graphic control extension applies to the frame that follows it.
    int transparent = -1;
    int delay = 0;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) != GIF_OK) {
            // A file that ends after complete frames but lacks its trailer
            // is still shown, as common decoders do.
            if (!frames.empty()) break;
            Fail("Invalid GIF image");
        }
        if (record == TERMINATE_RECORD_TYPE) break;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK) Fail("Damaged GIF image");
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
                transparent = (block[1] & 1) != 0 ? block[4] : -1;
                delay = block[2] | (block[3] << 8);
            }
            while (block != nullptr)
                if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK) Fail("Damaged GIF image");
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) Fail("Damaged GIF image");
        if (DGifGetImageDesc(gif.get()) != GIF_OK) Fail("Damaged GIF image");
        const GifImageDesc& desc = gif->Image;
        const long long pixels = static_cast<long long>(desc.Width) * desc.Height;
        if (desc.Width <= 0 || desc.Height <= 0) Fail("Damaged GIF image");
        if (pixels > kMaxScreenPixels || decodedBytes + pixels > kMaxDecodedBytes)
            Fail("GIF image too large");
        decodedBytes += pixels;
        TGifFrame frame;
        frame.Left = desc.Left;
        frame.Top = desc.Top;
        frame.Width = desc.Width;
        frame.Height = desc.Height;
        frame.TransparentIndex = transparent;
        frame.DelayCentiseconds = delay;
        frame.Palette = PaletteOf(desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap);
        if (!ReadRows(gif.get(), frame, desc.Interlace)) Fail("Damaged or truncated GIF image");
        frames.push_back(std::move(frame));
        transparent = -1;
        delay = 0;
    }
    width_ = static_cast<int>(screenWidth);
    height_ = static_cast<int>(screenHeight);
    frames_ = std::move(frames);
}

void TGifImage::LoadFromFile(const AnsiString& path) {
    std::string disk;
    if (!AnsiPathToUtf8(path, disk) || disk.empty())
        throw EFOpenError(u"Cannot open file \"" + AnsiToUnicode(path) + u"\"");
    LoadFromFile(Utf8ToUnicode(disk));
}

void TGifImage::LoadFromFile(const WideString& path) {
    const std::string disk = UnicodeToUtf8(path);
    struct stat info {};
    if (disk.empty() || ::stat(disk.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        throw EFOpenError(u"Cannot open file \"" + path + u"\"");
    if (info.st_size > kMaxFileBytes) Fail("GIF file too large");
    std::ifstream in(disk, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    if (!in ||
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        throw EFOpenError(u"Cannot read file \"" + path + u"\"");
    LoadFromBytes(bytes.data(), bytes.size());
}

const TGifFrame& TGifImage::Frame(int index) const {
    if (index < 0 || index >= FrameCount()) Fail("GIF frame index out of range");
    return frames_[static_cast<std::size_t>(index)];
}

void TGifImage::DrawFrame(int index, TBitmap& canvas, int left, int top) const {
    const TGifFrame& frame = Frame(index);
    // The part of the frame inside the logical screen and the bitmap, in
    // frame coordinates.
    const long long x0 = std::max<long long>(0, -(static_cast<long long>(left) + frame.Left));
    const long long y0 = std::max<long long>(0, -(static_cast<long long>(top) + frame.Top));
    const long long x1 =
        std::min<long long>({frame.Width, static_cast<long long>(width_) - frame.Left,
                             static_cast<long long>(canvas.Width()) - left - frame.Left});
    const long long y1 =
        std::min<long long>({frame.Height, static_cast<long long>(height_) - frame.Top,
                             static_cast<long long>(canvas.Height()) - top - frame.Top});
    for (long long fy = y0; fy < y1; ++fy) {
        const std::uint8_t* indices = frame.Indices.data() + fy * frame.Width;
        std::uint32_t* row = canvas.ScanLine(static_cast<int>(top + frame.Top + fy));
        for (long long fx = x0; fx < x1; ++fx) {
            const int colour = indices[fx];
            if (colour == frame.TransparentIndex) continue;
            row[left + frame.Left + fx] = frame.Palette[static_cast<std::size_t>(colour)];
        }
    }
}

}  // namespace platform
