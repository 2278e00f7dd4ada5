/*
 * Formats bytes by looking up both halves in a digit string, high half first: 0x0A 0xFF gives "0A
 * FF ", a count of 0 empty text.
 */
#include "terminal/HexText.h"

namespace portscope {

UnicodeString BytesToHexText(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    UnicodeString text;
    text.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
        text.push_back(u' ');
    }
    return text;
}

}  // namespace portscope
