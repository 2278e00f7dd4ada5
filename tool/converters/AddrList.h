// The address list written beside a picture bin: one line per picture with
// its width, height, address within the run and size, and the file's name.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Strings.h"

namespace pixmodo {

// "{W, H, 0xAAAAAAAA, 0xSSSSSSSS},//comment": width and height in decimal,
// address and size as eight upper-case hexadecimal digits.
platform::UnicodeString AddrLine(int width, int height, std::uint32_t address, std::uint32_t size,
                                 const platform::UnicodeString& comment);

// The bin name as typed, with ".bin" appended when it holds no ".bin"
// anywhere (case-sensitive): "logo" -> "logo.bin", "LOGO.BIN" ->
// "LOGO.BIN.bin", "x.bin/pic" unchanged.
platform::AnsiString WithBinExtension(const platform::AnsiString& name);

// The list's name: the bin path cut before its first ".bin", followed by
// "-Addr.txt"; a path without ".bin" gets "-Addr.txt" appended.
platform::WideString AddrListPathOf(const platform::WideString& binPath);

// The list file's bytes: every line in the system code page, each ended by
// CR LF.
std::string AddrListBytes(const std::vector<platform::UnicodeString>& lines);

}  // namespace pixmodo
