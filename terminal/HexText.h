// Received bytes as the receive area and the download log show them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Strings.h"

namespace portscope {

using platform::AnsiString;
using platform::UnicodeString;

// Each byte as two upper-case hexadecimal digits followed by one blank.
UnicodeString BytesToHexText(const std::uint8_t* bytes, std::size_t count);

}  // namespace portscope
