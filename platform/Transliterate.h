// Chinese character mappings and conversions through a named double-byte
// code page, for the font library generator.
//
// The simplified <-> traditional mapping stands in for the system's
// LCMapStringW with LCMAP_SIMPLIFIED_CHINESE / LCMAP_TRADITIONAL_CHINESE;
// here ICU's transliterators do it. The named code pages are 936 (GBK) and
// 950 (BIG5) with the same tables as the system code page (Strings.h).
#pragma once

#include <string>

#include "platform/Strings.h"

namespace platform {

// The text mapped to simplified (or traditional) characters; characters
// without a counterpart stay as they are. False when the mapping cannot be
// made (then out is empty).
bool MapToSimplifiedChinese(const UnicodeString& text, UnicodeString& out);
bool MapToTraditionalChinese(const UnicodeString& text, UnicodeString& out);

// Bytes of code page 936 or 950 to UTF-16; every invalid or unmapped byte
// sequence becomes '?'. Other code page numbers throw platform::Exception.
UnicodeString CodePageToUnicode(int codePage, const std::string& bytes);
// UTF-16 to code page 936 or 950 bytes; every character the code page lacks
// becomes the single byte '?'.
std::string UnicodeToCodePage(int codePage, const UnicodeString& text);

}  // namespace platform
