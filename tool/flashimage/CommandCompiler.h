// The command compiler: turns the user command lines into the command index
// (128 entries of 4 bytes at 0x200) and the command records (from 0x1800) of
// the UserInfo image. Each command code has an argument encoder that stores
// the numbers after the line's ":" as 8, 16 or 24 bits, big-endian, by their
// place in the argument list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Strings.h"
#include "tool/flashimage/SetTables.h"

namespace pixmodo {

inline constexpr std::size_t kCommandIndexOffset = 0x200;
inline constexpr std::size_t kCommandIndexEnd = 0x400;
inline constexpr std::size_t kCommandRecordsBegin = 0x1800;
// Index entries hold a record offset of 16 bits.
inline constexpr std::size_t kCommandOffsetLimit = 0x10000;
// Where the picture table goes on once it holds more than 341 pictures.
inline constexpr std::size_t kPictureTableContinuation = 0x7000;
inline constexpr std::int32_t kPicturesBeforeContinuation = 341;

// The largest record an encoder may build (the record area), and the largest
// rebuilt record of the "PT" and "CPT" keyword forms.
inline constexpr std::size_t kMaxRecordBytes = 512;
inline constexpr std::size_t kMaxSetKeywordRecordBytes = 256;

// The bytes one command line compiles to, length prefix included.
using CommandRecord = std::vector<std::uint8_t>;
using TraceSink = std::function<void(const platform::AnsiString&)>;

// Raised when a command line cannot be compiled without leaving its region:
// a record longer than the record area, or records that would begin at or
// beyond 0x10000 or end past the end of the command record region. The build
// stops, as it does for a number that cannot be read.
class ECommandRegionError : public platform::Exception {
  public:
    using platform::Exception::Exception;
};

// Where the command records must end: the image end, or 0x7000 when the
// picture table continues there.
std::size_t CommandRecordsEnd(std::size_t imageSize, std::int32_t pictureCount);

// Whether a code has an encoder, and the shortest record of it that is kept.
bool HasCommandEncoder(std::uint8_t code);
std::size_t MinimumRecordLength(std::uint8_t code);

// The record that the encoder of `code` builds from a prepared line (empty
// for a code without encoder). Raises platform::EConvertError for a number
// that cannot be read and ECommandRegionError for a record over the area.
CommandRecord EncodeCommand(std::uint8_t code, std::string_view preparedLine, const SetTables& sets,
                            const TraceSink& trace);

// Compiles the command list lines into image[0x200..0x3FF] and the records
// from 0x1800 up to `recordsEnd` (at most image.size()). Lists of 10 lines or
// fewer, or without a "[USERCMD]" line, leave the image untouched. Trace lines
// of code A4h go to `trace` (may be empty).
void CompileCommands(const std::vector<platform::AnsiString>& lines, const SetTables& sets,
                     std::span<std::uint8_t> image, std::size_t recordsEnd, const TraceSink& trace);

// The encoders, one per row of the encoder table; each takes a prepared
// line. Codes sharing an encoder compile alike.
CommandRecord EncodeCmd80(std::string_view line);  // 80h, 8Ah
CommandRecord EncodeCmd81(std::string_view line);
CommandRecord EncodeCmd82(std::string_view line);
CommandRecord EncodeCmd83(std::string_view line);
CommandRecord EncodeCmd88(std::string_view line, const SetTables& sets);
CommandRecord EncodeCmd90(std::string_view line, const SetTables& sets);
CommandRecord EncodeCmd91(std::string_view line, const SetTables& sets);
CommandRecord EncodeCmd94(std::string_view line);
CommandRecord EncodeCmd96(std::string_view line);
CommandRecord EncodeCmd98(std::string_view line);
CommandRecord EncodeCmd9A(std::string_view line);
CommandRecord EncodeCmd9B(std::string_view line);  // 9Bh, A0h
CommandRecord EncodeCmd9C(std::string_view line);
CommandRecord EncodeCmdA2(std::string_view line);
CommandRecord EncodeCmdA4(std::string_view line, const SetTables& sets, const TraceSink& trace);
CommandRecord EncodeCmdB0(std::string_view line);
CommandRecord EncodeCmdB1(std::string_view line);
CommandRecord EncodeCmdB2(std::string_view line);
CommandRecord EncodeCmdB4(std::string_view line);
CommandRecord EncodeCmdB8(std::string_view line);
CommandRecord EncodeCmdC0(std::string_view line);  // C0h-C3h
CommandRecord EncodeCmdC4(std::string_view line);  // C4h-C7h, D0h-D7h
CommandRecord EncodeCmdD8(std::string_view line);
CommandRecord EncodeCmdD9(std::string_view line);  // D9h, DAh
CommandRecord EncodeCmdDC(std::string_view line);
CommandRecord EncodeCmdDF(std::string_view line);
CommandRecord EncodeCmdE0(std::string_view line);
CommandRecord EncodeCmdE1(std::string_view line);  // E1h, E2h
CommandRecord EncodeCmdE3(std::string_view line);
CommandRecord EncodeCmdE4(std::string_view line);  // E4h, E5h, E7h, E8h
CommandRecord EncodeCmdE6(std::string_view line);  // E6h, E9h
CommandRecord EncodeCmdEA(std::string_view line);  // EAh, EBh, EDh-EFh
CommandRecord EncodeCmdEC(std::string_view line);
CommandRecord EncodeCmdF0(std::string_view line);  // F0h, F1h
CommandRecord EncodeCmdF2(std::string_view line);  // F2h, F3h
CommandRecord EncodeCmdF4(std::string_view line);
CommandRecord EncodeCmdF5(std::string_view line);
CommandRecord EncodeCmdF6(std::string_view line);
CommandRecord EncodeCmdFB(std::string_view line);
CommandRecord EncodeCmdFC(std::string_view line);

}  // namespace pixmodo
