// The module settings of a project: the "[INFO]" key lines of the command
// list, read into the ModuleInfo block (0x400..0x422) of the UserInfo image.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/Strings.h"

namespace pixmodo {

// Where a routine shows a message box with one OK button.
using MessageSink = std::function<void(const platform::AnsiString&)>;

// The value parsers. Each takes a whole key line, finds its separator (":",
// or "=" when the line holds no ":") and reads the value up to the first "/".
// A line without separator shows "Error: " and the line, and gives 0.
// ParseDecimal (and ParsePclkRising when it falls back to it) raises
// platform::EConvertError for a value with no digit or one above 2147483647.
std::int32_t ParseBcdByte(std::string_view line, const MessageSink& message);
std::int32_t ParseDecimal(std::string_view line, const MessageSink& message);
std::int32_t ParsePclkRising(std::string_view line, const MessageSink& message);
std::int32_t ParseComPort(std::string_view line, const MessageSink& message);
std::int32_t ParseMcuType(std::string_view line, const MessageSink& message);
std::int32_t ParseControllerModel(std::string_view line, const MessageSink& message);
std::int32_t ParseControllerIf(std::string_view line, const MessageSink& message);
std::int32_t ParseRgbSequence(std::string_view line, const MessageSink& message);
std::int32_t ParseFlashType(std::string_view line, const MessageSink& message);

// Offset of the first ModuleInfo byte in the image.
inline constexpr std::size_t kModuleInfoOffset = 0x400;

// Result of ReadModuleInfo for a command list of fewer than 11 lines.
inline constexpr std::int32_t kModuleInfoTooShort = -1;
// Result when no line contains "[INFO]".
inline constexpr std::int32_t kModuleInfoNoSection = 1;
// Result when the key of table row k (0 = "PCVersion") is not found: 2 + k.
inline constexpr std::int32_t kModuleInfoMissingKey = 2;

// Reads the key lines, in their fixed order, each searched from the line after
// the previous key's line, and stores their values big-endian into
// image[0x400..0x422]. Returns 0 when every key was read. The image must hold
// at least 0x423 bytes.
std::int32_t ReadModuleInfo(const std::vector<platform::AnsiString>& lines,
                            std::span<std::uint8_t> image, const MessageSink& message);

}  // namespace pixmodo
