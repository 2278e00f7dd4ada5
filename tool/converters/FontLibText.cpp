#include "tool/converters/FontLibText.h"

#include "platform/Transliterate.h"

namespace pixmodo {

using platform::AnsiString;
using platform::UnicodeString;

namespace {

// The mapped text up to its first NUL, as the system's mapping gives it.
UnicodeString UpToNul(UnicodeString text) {
    const std::size_t nul = text.find(u'\0');
    if (nul != UnicodeString::npos) text.resize(nul);
    return text;
}

}  // namespace

AnsiString TwoByteText(std::uint8_t lead, std::uint8_t trail) {
    if (lead == 0) return {};
    AnsiString text(1, static_cast<char>(lead));
    if (trail != 0) text += static_cast<char>(trail);
    return text;
}

UnicodeString ToSimplifiedChinese(const AnsiString& bytes) {
    if (bytes.empty()) return {};
    UnicodeString mapped;
    if (!platform::MapToSimplifiedChineseKeepingGb2312(platform::AnsiToUnicode(bytes), mapped))
        return {};
    return UpToNul(std::move(mapped));
}

UnicodeString ToTraditionalChinese(const AnsiString& bytes) {
    if (bytes.empty()) return {};
    UnicodeString mapped;
    if (!platform::MapToTraditionalChinese(platform::AnsiToUnicode(bytes), mapped)) return {};
    return UpToNul(std::move(mapped));
}

UnicodeString Big5ToGbk(const AnsiString& bytes) {
    if (bytes.empty()) return {};
    const UnicodeString characters = platform::CodePageToUnicode(950, bytes);
    return platform::AnsiToUnicode(platform::UnicodeToCodePage(936, characters));
}

UnicodeString CodeUnitText(std::uint16_t code) {
    if (code == 0) return {};
    return UnicodeString(1, static_cast<char16_t>(code));
}

}  // namespace pixmodo
