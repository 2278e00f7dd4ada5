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

// The characters mapped as the generators map them, empty when the mapping
// fails.
UnicodeString MappedText(const UnicodeString& characters, bool traditional) {
    UnicodeString mapped;
    const bool done = traditional
                          ? platform::MapToTraditionalChinese(characters, mapped)
                          : platform::MapToSimplifiedChineseKeepingGb2312(characters, mapped);
    return done ? UpToNul(std::move(mapped)) : UnicodeString();
}

}  // namespace

AnsiString TwoByteText(std::uint8_t lead, std::uint8_t trail) {
    if (lead == 0) return {};
    AnsiString text(1, static_cast<char>(lead));
    if (trail != 0) text += static_cast<char>(trail);
    return text;
}

AnsiString CodeBytes(std::uint16_t code) {
    return TwoByteText(static_cast<std::uint8_t>(code >> 8),
                       static_cast<std::uint8_t>(code & 0xFF));
}

UnicodeString ToSimplifiedChinese(const AnsiString& bytes) {
    if (bytes.empty()) return {};
    return MappedText(platform::AnsiToUnicode(bytes), false);
}

UnicodeString ToTraditionalChinese(const AnsiString& bytes) {
    if (bytes.empty()) return {};
    return MappedText(platform::AnsiToUnicode(bytes), true);
}

std::vector<UnicodeString> Gb2312CodeTexts(const std::vector<std::uint16_t>& codes,
                                           bool traditional) {
    AnsiString bytes;
    bytes.reserve(codes.size() * 2);
    for (const std::uint16_t code : codes) bytes += CodeBytes(code);
    // Every code of GB2312's rows is a whole two-byte sequence, so the codes
    // decode one after the other, one character each; a count that differs
    // means some code does not, and then each is converted alone.
    const UnicodeString characters = platform::AnsiToUnicode(bytes);
    std::vector<UnicodeString> texts;
    texts.reserve(codes.size());
    if (characters.size() != codes.size()) {
        for (const std::uint16_t code : codes) {
            const AnsiString one = CodeBytes(code);
            texts.push_back(traditional ? ToTraditionalChinese(one) : ToSimplifiedChinese(one));
        }
        return texts;
    }
    for (const char16_t character : characters)
        texts.push_back(MappedText(UnicodeString(1, character), traditional));
    return texts;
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
