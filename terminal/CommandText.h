// Command lines as the user writes them (hexadecimal pairs, quoted text and
// a comment behind "/") turned into command bytes, their CRC-16 and the three
// framings on the wire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Strings.h"

namespace portscope {

using platform::AnsiString;
using platform::UnicodeString;

// Largest number of command bytes one line may give.
constexpr std::size_t kMaxCommandBytes = 4096;
// Largest start-index frame of one entry, and of all entries, of "Send All Once ".
constexpr std::size_t kMaxEntryFrameBytes = 512;
constexpr std::size_t kMaxSendAllBytes = 8192;

enum class FramingMode { RawFraming, StartIndexFraming, CanLengthFraming };

// One byte from two hexadecimal digits: a high character that is no digit
// counts as 0, a low one that is no digit makes the byte 0.
std::uint8_t HexDigitsToByte(char16_t high, char16_t low);

// CRC-16/XMODEM (polynomial 0x1021, initial 0, no reflection, no final XOR).
std::uint16_t Crc16Xmodem(const std::uint8_t* bytes, std::size_t count);

enum class ParseStatus {
    Ok,
    OddBeforeBlank,  // "Error1 command!"
    OddBeforeSlash,  // "Error2 command!"
    OddAtEnd,        // "Error3 command!"
    TooLong,         // more than kMaxCommandBytes
};

struct ParsedCommand {
    ParseStatus Status = ParseStatus::Ok;
    std::vector<std::uint8_t> Bytes;
};

// The message box text of a failed parse.
UnicodeString ParseErrorMessage(ParseStatus status);

// The 8-bit form: bytes 0x80 to 0xFF outside quotes are ignored, quoted text
// is taken byte for byte.
ParsedCommand ParseCommandTextAnsi(const AnsiString& line);
// The UTF-16 form: outside quotes every unit from 0x20 up counts by its low
// 8 bits. A quoted unit goes out as two bytes (high first) when it is above
// 0xFF, or when unicodeD0D7 is on and the command's first byte is D0h-D7h.
ParsedCommand ParseCommandTextWide(const UnicodeString& line, bool unicodeD0D7);

// The command bytes followed by their CRC, high byte first.
std::vector<std::uint8_t> CommandPayload(const std::vector<std::uint8_t>& commandBytes);
// The payload as written to the port in the given framing.
std::vector<std::uint8_t> CommandFrame(const std::vector<std::uint8_t>& payload, FramingMode mode);
// The framing chosen by the three check boxes ("CAN" wins over "start index").
FramingMode FramingFromOptions(bool canLength, bool startIndex);

}  // namespace portscope
