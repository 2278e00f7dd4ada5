/*
 * Builds the 12-byte header of a string font, completes and appends to output bins, and reads a
 * source text whole into memory. Failures come back as values, so the choice of message stays with
 * the caller.
 */
#include "tool/converters/FontLibFiles.h"

#include "platform/Files.h"
#include "tool/converters/ConverterFiles.h"

namespace pixmodo {

using platform::AnsiString;

std::vector<std::uint8_t> StringFontHeader(std::uint16_t count, int width, int height) {
    std::vector<std::uint8_t> header = {'Q', 'o', 'r', 'x', 'F', 'o', 'n', 't'};
    header.push_back(static_cast<std::uint8_t>(count >> 8));
    header.push_back(static_cast<std::uint8_t>(count & 0xFF));
    // Width and height keep one byte each, so 256 is stored as 0. The count 0x0123 is stored above
    // as 0x01, 0x23.
    header.push_back(static_cast<std::uint8_t>(width & 0xFF));
    header.push_back(static_cast<std::uint8_t>(height & 0xFF));
    return header;
}

AnsiString FontBinNameWithExtension(const AnsiString& name) {
    if (name.find(".bin") != AnsiString::npos) return name;
    return name + ".bin";
}

FontBinWrite AppendFontBin(const AnsiString& path, std::span<const std::uint8_t> bytes) {
    switch (AppendWholeToFile(path, bytes)) {
        case FileWrite::Done:
            return FontBinWrite::Done;
        case FileWrite::NotOpened:
            return FontBinWrite::NotOpened;
        case FileWrite::Failed:
        default:
            return FontBinWrite::WriteFailed;
    }
}

std::optional<AnsiString> ReadStringSource(const AnsiString& path) {
    platform::TFileHandle file = platform::OpenFileRead(path);
    if (!file) return std::nullopt;
    const long long size = file.Seek(0, platform::TSeekOrigin::End);
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    if (size < 0 || size > kMaxStringSourceBytes) return std::nullopt;
    if (file.Seek(0, platform::TSeekOrigin::Begin) != 0) return std::nullopt;
    AnsiString bytes(static_cast<std::size_t>(size), '\0');
    long long done = 0;
    // A read may deliver fewer bytes than asked for, so the loop goes on from done until the size
    // is reached or the file ends.
    while (done < size) {
        const long long got = file.Read(bytes.data() + done, size - done);
        if (got < 0) return std::nullopt;
        if (got == 0) break;  // the file became shorter: take what is there
        done += got;
    }
    // Drops the unread tail after a short read; otherwise its filler zeros would stay in the
    // buffer.
    bytes.resize(static_cast<std::size_t>(done));
    const std::size_t zero = bytes.find('\0');
    if (zero != AnsiString::npos) bytes.resize(zero);
    return bytes;
}

}  // namespace pixmodo
