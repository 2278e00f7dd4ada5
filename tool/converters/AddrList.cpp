/*
 * Builds the text and the file names that go with a picture bin; these are pure string functions
 * that touch no file.
 */
#include "tool/converters/AddrList.h"

#include <cstdio>

namespace pixmodo {

using platform::AnsiString;
using platform::UnicodeString;
using platform::WideString;

namespace {

std::string Hex8(std::uint32_t value) {
    // Eight digits and the closing zero fill the nine characters exactly: 0x1A2B gives "00001A2B".
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

}  // namespace

UnicodeString AddrLine(int width, int height, std::uint32_t address, std::uint32_t size,
                       const UnicodeString& comment) {
    const std::string numbers = "{" + std::to_string(width) + ", " + std::to_string(height) +
                                ", 0x" + Hex8(address) + ", 0x" + Hex8(size) + "},//";
    return UnicodeString(numbers.begin(), numbers.end()) + comment;
}

AnsiString WithBinExtension(const AnsiString& name) {
    return name.find(".bin") == AnsiString::npos ? name + ".bin" : name;
}

WideString AddrListPathOf(const WideString& binPath) {
    // Without ".bin", find gives npos and substr keeps the whole path. The first match counts, so
    // "a.bin.bin" gives "a-Addr.txt".
    return binPath.substr(0, binPath.find(u".bin")) + u"-Addr.txt";
}

std::string AddrListBytes(const std::vector<UnicodeString>& lines) {
    std::string bytes;
    for (const UnicodeString& line : lines) bytes += platform::UnicodeToAnsi(line) + "\r\n";
    return bytes;
}

}  // namespace pixmodo
