/*
 * Supplies the checks, checksum, byte layouts and page arithmetic for downloading an image. The
 * functions share no state except a lookup table built at compile time. A handshake word is packed
 * into a ten-byte request, the reply to it yields a page length, and PlanPages divides the image
 * size by such a length.
 */
#include "terminal/InfoImage.h"

#include <cstdlib>

#include "terminal/CommandText.h"

namespace portscope {

namespace {

constexpr std::array<std::uint16_t, 256> MakeArcTable() {
    std::array<std::uint16_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        std::uint16_t crc = static_cast<std::uint16_t>(i);
        // Eight shift steps, one for each bit of the index; entry 1, for example, becomes 0xC0C1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
        table[i] = crc;
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kArcTable = MakeArcTable();

}  // namespace

bool IsInfoImageSize(long long size) { return size == kSmallInfoSize || size == kLargeInfoSize; }

std::uint16_t InfoBinChecksum(const std::uint8_t* bytes, std::size_t count) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < count; ++i)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ kArcTable[(crc ^ bytes[i]) & 0xFF]);
    return crc;
}

std::string HandshakeWordSetting() {
    const char* word = std::getenv("PORTSCOPE_HANDSHAKE_WORD");
    return word != nullptr ? std::string(word) : std::string(kDefaultHandshakeWord);
}

bool IsValidHandshakeWord(const std::string& word) {
    if (word.size() != kHandshakeWordLength) return false;
    for (char c : word)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

std::array<std::uint8_t, 10> HandshakeRequest(const std::string& word) {
    std::array<std::uint8_t, 10> request{};
    request[0] = 0xFF;
    // A shorter word leaves zeros in its unused places and a longer one is cut at seven; the CRC
    // covers these eight bytes either way.
    for (int i = 0; i < kHandshakeWordLength && i < static_cast<int>(word.size()); ++i)
        request[1 + i] = static_cast<std::uint8_t>(word[i]);
    const std::uint16_t crc = Crc16Xmodem(request.data(), 8);
    request[8] = static_cast<std::uint8_t>(crc >> 8);
    request[9] = static_cast<std::uint8_t>(crc & 0xFF);
    return request;
}

std::optional<int> PageLengthOfReply(const std::uint8_t* reply, std::size_t count) {
    if (count < 4 || reply[0] != 'O' || reply[1] != 'K') return std::nullopt;
    return (reply[2] << 8) | reply[3];
}

bool IsPageAck(const std::uint8_t* reply, std::size_t count) {
    return count >= 2 && reply[0] == 'O' && reply[1] == 'K';
}

PagePlan PlanPages(int imageSize, int pageLength) {
    // Keeps the division away from zero. An image of 12288 bytes with pages of 1000 gives 12 full
    // pages and a rest of 288.
    if (pageLength <= 0) return {};
    return {imageSize / pageLength, imageSize % pageLength};
}

int PageProgress(int pageIndex, int pages) {
    // With 4 pages, index 0 gives 98 / 4 = 24 and index 3 gives 392 / 4 = 98.
    return pages <= 0 ? 0 : (pageIndex * 98 + 98) / pages;
}

}  // namespace portscope
