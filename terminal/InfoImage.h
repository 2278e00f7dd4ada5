// The UserInfo image as the terminal downloads it: its checksum, the update
// handshake request and reply, and the cutting into pages.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace portscope {

constexpr int kSmallInfoSize = 0x3000;
constexpr int kLargeInfoSize = 0x20000;
constexpr int kMaxPageLength = 4096;
constexpr int kHandshakeWordLength = 7;

// True for the two image sizes the module takes.
bool IsInfoImageSize(long long size);

// CRC-16/ARC (reflected 0xA001, initial 0, no final XOR) by its 256-entry table.
std::uint16_t InfoBinChecksum(const std::uint8_t* bytes, std::size_t count);

// The word the module expects in the handshake: PORTSCOPE_HANDSHAKE_WORD when
// set, else kDefaultHandshakeWord.
inline constexpr char kDefaultHandshakeWord[] = "PIXMODO";
std::string HandshakeWordSetting();
// Seven letters A to Z.
bool IsValidHandshakeWord(const std::string& word);

// 0xFF, the seven letters, and their CRC-16/XMODEM high byte first.
std::array<std::uint8_t, 10> HandshakeRequest(const std::string& word);

// The page length of an "OK" reply (bytes 2 and 3, high first); nothing when
// the reply is shorter than 4 bytes or does not begin with "OK".
std::optional<int> PageLengthOfReply(const std::uint8_t* reply, std::size_t count);
// True when a page's answer begins with "OK".
bool IsPageAck(const std::uint8_t* reply, std::size_t count);

// Full pages and the rest of an image for a page length (1 to 4096).
struct PagePlan {
    int FullPages = 0;
    int Rest = 0;
};
PagePlan PlanPages(int imageSize, int pageLength);

// The progress after full page i of pages (0 to 98).
int PageProgress(int pageIndex, int pages);

}  // namespace portscope
