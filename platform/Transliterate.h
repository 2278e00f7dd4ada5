// Chinese character mappings for the font library generator.
//
// The simplified <-> traditional mapping stands in for the system's
// LCMapStringW with LCMAP_SIMPLIFIED_CHINESE / LCMAP_TRADITIONAL_CHINESE;
// here ICU's transliterators do it. Each is created on its first use.
#pragma once

#include <string>

#include "platform/Strings.h"

namespace platform {

// The text mapped to traditional characters; characters without a
// counterpart stay as they are. False when the mapping cannot be made (then
// out is empty).
bool MapToTraditionalChinese(const UnicodeString& text, UnicodeString& out);

// The text mapped to simplified characters in the same way, except that
// every character of GB2312 (the double-byte rows A1A1..F7FE of code page
// 936) stays as it is. GB2312 is the simplified character set itself, while
// ICU's mapping also rewrites some of its characters into variants (「 to
// “, 俱 to 具, 著 to 着): a GB2312 code must give its own character.
// Characters outside GB2312 (a traditional 華 from BIG5 or GBK) are
// simplified as usual.
bool MapToSimplifiedChineseKeepingGb2312(const UnicodeString& text, UnicodeString& out);

}  // namespace platform
