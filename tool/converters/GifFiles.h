// The GIF tool's own file calls: its folder search and the writing of its
// bin and list files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Strings.h"

namespace pixmodo::gif_io {

// Entry names of a folder (path ending in "/") in the file system's order,
// "." and ".." among them; nothing when it cannot be searched.
std::vector<platform::AnsiString> FolderEntries(const platform::AnsiString& folder);

enum class GifWrite { Done, NotOpened, Failed };
// Opens the file read-write and unshared (created when missing) and
// appends the bytes at its end.
GifWrite AppendBytes(const platform::WideString& path, std::span<const std::uint8_t> bytes);
// The same, writing from the start and cutting the file after the bytes.
GifWrite ReplaceContent(const platform::WideString& path, const std::string& bytes);

}  // namespace pixmodo::gif_io
