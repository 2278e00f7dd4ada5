/*
 * Reads the module settings from the text lines of a project file and stores them as big-endian
 * fields in the image. ReadModuleInfo finds the "[INFO]" section and then walks the key table,
 * searching forward for one key after the other. The parser of each key cuts the value out of the
 * line and turns it into a number, which some keys then map to a code. A line without a separator
 * is reported through the message sink, and reading goes on with a substitute value.
 */
#include "tool/flashimage/ModuleInfo.h"

#include <array>
#include <utility>

#include "platform/Exceptions.h"

namespace pixmodo {

namespace {

// A value holds at most this many characters after the skipping; the rest of
// a longer value is ignored.
constexpr std::size_t kMaxValueChars = 127;

// The value text of a key line: after the first separator, up to the first
// "/" behind it. False when the line holds neither ":" nor "=".
bool KeyValue(std::string_view line, std::string_view& value) {
    // A ":" anywhere in the line wins over "=". "Baudrate=115200 / fast" has no ":" and gives
    // "115200 " with its trailing blank, which Digits or Word removes.
    std::size_t separator = line.find(':');
    if (separator == std::string_view::npos) separator = line.find('=');
    if (separator == std::string_view::npos) return false;
    value = line.substr(separator + 1);
    value = value.substr(0, value.find('/'));
    return true;
}

bool ValueOrError(std::string_view line, std::string_view& value, const MessageSink& message) {
    if (KeyValue(line, value)) return true;
    if (message) message("Error: " + platform::AnsiString(line));
    return false;
}

// Everything but digits is dropped, including signs and points, so "V1.2" gives "12" and "-5"
// gives "5".
platform::AnsiString Digits(std::string_view value) {
    platform::AnsiString digits;
    for (char c : value)
        if (c >= '0' && c <= '9' && digits.size() < kMaxValueChars) digits.push_back(c);
    return digits;
}

// The visible characters 0x21..0x7F of a value, in order.
platform::AnsiString Word(std::string_view value) {
    platform::AnsiString word;
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x21 && byte <= 0x7F && word.size() < kMaxValueChars) word.push_back(c);
    }
    return word;
}

// The place of the value's word in the table; 0 for any other word.
template <std::size_t N>
std::int32_t WordValue(std::string_view line, const std::array<std::string_view, N>& words,
                       const MessageSink& message) {
    std::string_view value;
    if (!ValueOrError(line, value, message)) return 0;
    // Blanks are gone after Word, so " 8080-16 " matches its table entry; the comparison is
    // case-sensitive and needs the whole word.
    const platform::AnsiString word = Word(value);
    for (std::size_t i = 0; i < N; ++i)
        if (word == words[i]) return static_cast<std::int32_t>(i);
    return 0;
}

}  // namespace

// Packs two digits into one byte, one in each half: "1.2" gives 1 * 16 + 2 = 0x12. Any other
// number of digits gives 1, a missing separator 0.
std::int32_t ParseBcdByte(std::string_view line, const MessageSink& message) {
    std::string_view value;
    if (!ValueOrError(line, value, message)) return 0;
    const platform::AnsiString digits = Digits(value);
    if (digits.size() != 2) return 1;
    return (digits[0] - '0') * 16 + (digits[1] - '0');
}

std::int32_t ParseDecimal(std::string_view line, const MessageSink& message) {
    std::string_view value;
    if (!ValueOrError(line, value, message)) return 0;
    // A value without digits reaches StrToInt as an empty text, which raises EConvertError;
    // neither this parser nor ReadModuleInfo catches it.
    return platform::StrToInt(Digits(value));
}

// Looks for the words in the whole line before the first "/", so they need no separator. Only a
// line with neither word is read as a number.
std::int32_t ParsePclkRising(std::string_view line, const MessageSink& message) {
    const std::string_view head = line.substr(0, line.find('/'));
    if (head.find("False") != std::string_view::npos) return 0;
    if (head.find("True") != std::string_view::npos) return 1;
    return ParseDecimal(line, message);
}

std::int32_t ParseComPort(std::string_view line, const MessageSink& message) {
    // The place in the list is the code stored in the image, here SPI as 1, so reordering the
    // words changes the output. The same holds for the word lists below.
    static constexpr std::array<std::string_view, 3> kWords{"UART", "SPI", "I2C"};
    return WordValue(line, kWords, message);
}

std::int32_t ParseMcuType(std::string_view line, const MessageSink& message) {
    static constexpr std::array<std::string_view, 3> kWords{"Orvanex", "STM", "STC"};
    return WordValue(line, kWords, message);
}

std::int32_t ParseControllerModel(std::string_view line, const MessageSink& message) {
    static constexpr std::array<std::string_view, 5> kWords{"QorA", "QorB", "QorC", "QorD", "QorE"};
    return WordValue(line, kWords, message);
}

std::int32_t ParseControllerIf(std::string_view line, const MessageSink& message) {
    static constexpr std::array<std::string_view, 4> kWords{"8080-8", "8080-16", "SPI", "I2C"};
    return WordValue(line, kWords, message);
}

std::int32_t ParseRgbSequence(std::string_view line, const MessageSink& message) {
    static constexpr std::array<std::string_view, 6> kWords{"RGB", "RBG", "GRB",
                                                            "GBR", "BRG", "BGR"};
    return WordValue(line, kWords, message);
}

std::int32_t ParseFlashType(std::string_view line, const MessageSink& message) {
    static constexpr std::array<std::string_view, 2> kWords{"NOR", "NAND"};
    return WordValue(line, kWords, message);
}

namespace {

std::int32_t McuBitCode(std::int32_t bits) {
    switch (bits) {
        case 16:
            return 1;
        case 32:
            return 2;
        default:
            return 0;
    }
}

// Depths other than 8 and 24 share code 1, including the 0 that ParseDecimal returns for a line
// without a separator.
std::int32_t ColorDepthCode(std::int32_t depth) {
    switch (depth) {
        case 8:
            return 0;
        case 24:
            return 2;
        default:
            return 1;
    }
}

using Parser = std::int32_t (*)(std::string_view, const MessageSink&);

// Ties a key to its field in the image. The optional map runs on the parsed number before it is
// stored; null means the number is stored as it is.
struct KeyRule {
    std::string_view name;
    std::size_t offset;
    std::size_t width;
    Parser parse;
    std::int32_t (*map)(std::int32_t) = nullptr;
};

// The keys in the order they must follow each other in the "[INFO]" section.
constexpr std::array<KeyRule, 24> kKeys{{
    {"PCVersion", 0x400, 1, ParseBcdByte},
    {"COMPort", 0x401, 1, ParseComPort},
    {"Baudrate", 0x402, 3, ParseDecimal},
    {"PCBVersion", 0x405, 1, ParseBcdByte},
    {"MCUBit", 0x406, 1, ParseDecimal, McuBitCode},
    {"MCUType", 0x407, 1, ParseMcuType},
    {"QorType", 0x408, 1, ParseControllerModel},
    {"QorIF", 0x409, 1, ParseControllerIf},
    {"XSIZE", 0x40A, 2, ParseDecimal},
    {"YSIZE", 0x40C, 2, ParseDecimal},
    {"VBPD", 0x40E, 2, ParseDecimal},
    {"VFPD", 0x410, 2, ParseDecimal},
    {"VSPW", 0x412, 2, ParseDecimal},
    {"HBPD", 0x414, 2, ParseDecimal},
    {"HFPD", 0x416, 2, ParseDecimal},
    {"HSPW", 0x418, 2, ParseDecimal},
    {"PCLKRISING", 0x41A, 1, ParsePclkRising},
    {"HSYNCPolarity", 0x41B, 1, ParseDecimal},
    {"VSYNCPolarity", 0x41C, 1, ParseDecimal},
    {"DEPolarity", 0x41D, 1, ParseDecimal},
    {"RGBSequence", 0x41E, 1, ParseRgbSequence},
    {"ColorDepth", 0x41F, 1, ParseDecimal, ColorDepthCode},
    {"FlashType", 0x420, 1, ParseFlashType},
    {"FlashSize", 0x421, 2, ParseDecimal},
}};

// Only a quick test for very short lists; a longer list can still fail below at the first key it
// lacks.
constexpr std::size_t kMinLines = 11;

}  // namespace

// Fields are written as their keys are found, so when a key is missing the fields of the keys
// before it are already in the image.
std::int32_t ReadModuleInfo(const std::vector<platform::AnsiString>& lines,
                            std::span<std::uint8_t> image, const MessageSink& message) {
    if (lines.size() < kMinLines) return kModuleInfoTooShort;
    std::size_t at = 0;
    while (at < lines.size() && lines[at].find("[INFO]") == platform::AnsiString::npos) ++at;
    if (at == lines.size()) return kModuleInfoNoSection;

    for (std::size_t k = 0; k < kKeys.size(); ++k) {
        const KeyRule& key = kKeys[k];
        // Steps past the line used last, so one line never serves two keys. A key that stands
        // before its predecessor is not found, because the search does not go back.
        ++at;
        while (at < lines.size() && lines[at].find(key.name) == platform::AnsiString::npos) ++at;
        // The result tells which key was missing: for Baudrate, k is 2.
        if (at == lines.size()) return kModuleInfoMissingKey + static_cast<std::int32_t>(k);

        std::int32_t value = key.parse(lines[at], message);
        if (key.map) value = key.map(value);
        const auto bits = static_cast<std::uint32_t>(value);
        // A field beyond the image is skipped without an error, and the search goes on with the
        // next key.
        if (key.offset + key.width > image.size()) continue;
        // The highest byte goes first: Baudrate 115200 is 0x01C200 and is stored as 01, C2, 00 at
        // 0x402 to 0x404. Bits above the field's width are lost.
        for (std::size_t b = 0; b < key.width; ++b)
            image[key.offset + b] = static_cast<std::uint8_t>(bits >> (8 * (key.width - 1 - b)));
    }
    return 0;
}

}  // namespace pixmodo
