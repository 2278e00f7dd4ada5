// The files of the font library generator: the string font's header, the
// output bin appended to, and the source text of the string font.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/Strings.h"

namespace pixmodo {

// The string font header: "QorxFont", the glyph count high byte first, the
// low 8 bits of the glyph width and height.
std::vector<std::uint8_t> StringFontHeader(std::uint16_t count, int width, int height);
// Size of a string font of count glyphs of glyphBytes each.
constexpr std::int64_t StringFontSize(std::int64_t count, std::int64_t glyphBytes) {
    return 12 + count * (glyphBytes + 2);
}
// The most characters the 16-bit count of a string font can hold.
constexpr std::size_t kMaxStringFontCharacters = 0xFFFF;

// The output name as the font window takes it: ".bin" appended unless the
// name holds ".bin" anywhere (case-sensitive).
platform::AnsiString FontBinNameWithExtension(const platform::AnsiString& name);

enum class FontBinWrite { Done, NotOpened, WriteFailed };
// Opens the file read-write and unshared (created when missing) and appends
// the bytes after whatever it holds; an existing file is never cut. A write
// that stores nothing (a full disk) ends the append and cuts the file back
// to its earlier length, so its earlier content stays as it was.
FontBinWrite AppendFontBin(const platform::AnsiString& path, std::span<const std::uint8_t> bytes);

// The largest source text file read for the string font (far beyond the
// 65535 characters a string font can hold).
constexpr long long kMaxStringSourceBytes = 64LL << 20;
// The file's bytes up to its first zero byte; nothing when it cannot be
// opened or read, or is larger than kMaxStringSourceBytes.
std::optional<platform::AnsiString> ReadStringSource(const platform::AnsiString& path);

}  // namespace pixmodo
