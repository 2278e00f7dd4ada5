/*
 * Turns a drawn glyph bitmap into packed 1-bit rows and prints packed bytes as text, with one size
 * rule shared by callers and the packer.
 */
#include "tool/converters/GlyphPacking.h"

#include "platform/Exceptions.h"

namespace pixmodo {

std::int64_t GlyphByteCount(int width, int height) {
    if (width < 0 || height < 0) return 0;
    return std::int64_t{height} * (width / 8);
}

void PackGlyphBits(const platform::TBitmap& glyph, int grayLimit, std::span<std::uint8_t> out) {
    const int rowBytes = glyph.Width() / 8;
    // The check comes before the first write, so a buffer that is too small is left untouched.
    if (static_cast<std::int64_t>(out.size()) < GlyphByteCount(glyph.Width(), glyph.Height())) {
        throw platform::Exception(u"The glyph does not fit its buffer.");
    }
    std::size_t next = 0;
    for (int y = 0; y < glyph.Height(); ++y) {
        const std::uint32_t* row = glyph.ScanLine(y);
        for (int k = 0; k < rowBytes; ++k) {
            std::uint8_t byte = 0;
            for (int l = 0; l < 8; ++l) {
                const int red = static_cast<int>(row[8 * k + l] & 0xFFu);
                if (red < grayLimit) byte |= static_cast<std::uint8_t>(0x80u >> l);
            }
            out[next++] = byte;
        }
    }
}

platform::UnicodeString GlyphDumpText(std::span<const std::uint8_t> bytes) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    platform::UnicodeString text;
    // Six characters a byte and two for each full group of eight: 17 bytes reserve 102 + 4, since
    // the division drops the odd byte before the doubling.
    text.reserve(bytes.size() * 6 + bytes.size() / 8 * 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text += u"0x";
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
        text += u", ";
        if (i % 8 == 7) text += u"\r\n";
    }
    return text;
}

}  // namespace pixmodo
