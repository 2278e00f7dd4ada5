// Chinese character mappings for the font library generator.
//
// The simplified <-> traditional mapping stands in for the system's
// LCMapStringW with LCMAP_SIMPLIFIED_CHINESE / LCMAP_TRADITIONAL_CHINESE;
// here ICU's transliterators do it.
#pragma once

#include <string>

#include "platform/Strings.h"

namespace platform {

// The text mapped to simplified (or traditional) characters; characters
// without a counterpart stay as they are. False when the mapping cannot be
// made (then out is empty).
bool MapToSimplifiedChinese(const UnicodeString& text, UnicodeString& out);
bool MapToTraditionalChinese(const UnicodeString& text, UnicodeString& out);

}  // namespace platform
