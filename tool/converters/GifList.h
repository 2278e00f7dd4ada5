// Which entries of a folder the GIF tool lists, and the names it compares.
#pragma once

#include <vector>

#include "platform/Strings.h"

namespace pixmodo {

// A name is a GIF when the text after its first "." is exactly "gif" or
// "GIF" ("Anim.Gif" and "a.gif.bak" are not; a name without "." never is).
bool IsGifName(const platform::AnsiString& name);

// The GIF names among a folder's entries, in the order given; "." and ".."
// are left out. Folders named like a GIF are kept: the list does not look
// at what an entry is.
std::vector<platform::AnsiString> GifNamesOf(const std::vector<platform::AnsiString>& entries);

// The folder of a path, up to and including its last "/"; empty when the
// path holds no "/".
platform::AnsiString GifFolderOf(const platform::AnsiString& path);

// The text after the last "/" of a path (the whole path when it has none),
// cut to its first 129 characters.
platform::UnicodeString FileNameOf(const platform::UnicodeString& path);

}  // namespace pixmodo
