// Path rules of the flash image builder's dialogs and bins.
#pragma once

#include <string_view>

#include "platform/Strings.h"

namespace pixmodo {

// The path up to and including its last "/" (looked for from the last
// character back to the second one); a path without one there is returned
// whole.
platform::AnsiString FolderOfPath(const platform::AnsiString& path);

// The name with `extension` appended unless it already contains it anywhere
// (case-sensitive: "Name.BIN" gets ".bin", "my.bins" does not).
platform::AnsiString WithExtension(const platform::AnsiString& name, std::string_view extension);

}  // namespace pixmodo
