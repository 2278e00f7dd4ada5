/*
 * Builds GIF89a files in memory, byte by byte, from a palette and a list of frames. GifFile writes
 * the header and global palette, then each frame's control block, descriptor and pixel data. The
 * pixels pass through LzwLiterals, which sends each index as a plain code through BitWriter, so
 * the data is valid LZW without being compressed.
 */
#include "GifFixtures.h"

namespace pixmodo::testing {

namespace {

constexpr int kMinCodeSize = 8;
constexpr int kClear = 1 << kMinCodeSize;
constexpr int kEnd = kClear + 1;
// Codes reach 257, so they need nine bits. After a clear, 253 literals add at most 252 table
// entries, 258 to 509, which stays below the 512 where codes grow to ten bits.
constexpr int kCodeBits = kMinCodeSize + 1;
// Literals between clear codes: the table never reaches the next width.
constexpr int kLiteralsPerClear = kClear - 3;

void PutLittle16(Bytes& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

class BitWriter {
  public:
    // Packs codes low bits first. Clear (256) emits 0x00 and keeps one set bit; a literal 5 then
    // makes 1 | 5 << 1 = 0x0B.
    void Put(int code) {
        bits_ |= static_cast<std::uint32_t>(code) << count_;
        count_ += kCodeBits;
        while (count_ >= 8) {
            bytes_.push_back(static_cast<std::uint8_t>(bits_ & 0xFF));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    // Pads the last partial byte with zero bits, so it must come after the last Put.
    Bytes Finish() {
        if (count_ > 0) bytes_.push_back(static_cast<std::uint8_t>(bits_ & 0xFF));
        return bytes_;
    }

  private:
    Bytes bytes_;
    std::uint32_t bits_ = 0;
    int count_ = 0;
};

Bytes LzwLiterals(const std::vector<std::uint8_t>& indices) {
    BitWriter writer;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // Also true at index 0, so data with pixels opens with a clear code.
        if (i % kLiteralsPerClear == 0) writer.Put(kClear);
        writer.Put(indices[i]);
    }
    writer.Put(kEnd);
    return writer.Finish();
}

}  // namespace

Bytes GifFile(int width, int height, const std::vector<Rgba>& palette,
              const std::vector<GifFrameSpec>& frames) {
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    PutLittle16(out, width);
    PutLittle16(out, height);
    out.push_back(0xF7);  // global palette of 256 entries, 8-bit colour
    out.push_back(0);     // background index
    out.push_back(0);     // aspect
    for (int i = 0; i < 256; ++i) {
        // Missing entries become black, and entries past 256 are ignored.
        const Rgba c = i < static_cast<int>(palette.size()) ? palette[i] : Rgba{0, 0, 0, 0};
        out.insert(out.end(), {c.r, c.g, c.b});
    }
    for (const GifFrameSpec& frame : frames) {
        out.insert(out.end(), {0x21, 0xF9, 0x04});
        // A negative index means no transparency: the flag stays clear and the index byte is 0.
        out.push_back(frame.transparent >= 0 ? 0x01 : 0x00);
        PutLittle16(out, 10);  // delay
        out.push_back(static_cast<std::uint8_t>(frame.transparent >= 0 ? frame.transparent : 0));
        out.push_back(0);
        out.push_back(0x2C);
        PutLittle16(out, frame.left);
        PutLittle16(out, frame.top);
        PutLittle16(out, frame.width);
        PutLittle16(out, frame.height);
        out.push_back(0);  // no local palette, not interlaced
        out.push_back(kMinCodeSize);
        const Bytes data = LzwLiterals(frame.indices);
        // Each sub-block has a one-byte length, so 600 bytes split into 255, 255 and 90; a zero
        // length ends them.
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, data.size() - at);
            out.push_back(static_cast<std::uint8_t>(n));
            out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                       data.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

// The -1 makes the frame opaque.
GifFrameSpec SolidFrame(int left, int top, int width, int height, std::uint8_t index) {
    return GifFrameSpec{
        left,   top, width,
        height, -1,  std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, index)};
}

}  // namespace pixmodo::testing
