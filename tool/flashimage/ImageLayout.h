// The layout of the UserInfo image and its resource tables: the bootloader
// block, the picture table (fed by the AddrList of every picture-like bin),
// the font, sound and cursor tables, and the set tables that the command
// compiler reads. Every table address is the bin's offset in the flash
// image: the image size plus the sizes of the bins before it, kinds in
// kind-word order and list order within a kind.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Strings.h"
#include "tool/flashimage/ModuleInfo.h"
#include "tool/flashimage/SetTables.h"

namespace pixmodo {

// The kind words, in the order of the bins in the flash image.
inline constexpr std::array<std::string_view, 8> kKindWords{
    "Picture", "Number", "ColorNum", "KeyNum", "Gif", "Font", "Wav", "Cursor"};
enum BinKindIndex { kPicture, kNumber, kColorNum, kKeyNum, kGif, kFont, kWav, kCursor };

// The kind word index a bin name begins with (case-sensitive), or -1.
int BinKind(std::string_view name);
bool IsBootloaderName(std::string_view name);

// Image sizes and regions.
inline constexpr std::int32_t kLargeImageSize = 0x20000;
inline constexpr std::int32_t kSmallImageSize = 0x3000;
inline constexpr std::size_t kBootBlockSize = 0x200;
inline constexpr std::size_t kPictureCountOffset = 0x600;
inline constexpr std::size_t kPictureTableOffset = 0x602;
inline constexpr std::int32_t kPicturesBelowCommands = 341;
inline constexpr std::size_t kPictureTableHighOffset = 0x7000;
inline constexpr std::size_t kPictureEntrySize = 12;
inline constexpr std::size_t kFontTableOffset = 0x1600;
inline constexpr std::size_t kFontEntrySize = 9;
inline constexpr std::size_t kWavTableOffset = 0x1700;
inline constexpr std::size_t kWavEntrySize = 9;
inline constexpr std::int32_t kMaxWavEntries = 14;
inline constexpr std::size_t kCursorTableOffset = 0x1780;
inline constexpr std::size_t kCursorEntrySize = 8;
inline constexpr std::int32_t kMaxCursorEntries = 16;
inline constexpr std::size_t kCommandRecordsOffset = 0x1800;
// Table addresses and sizes are 32-bit fields: no bin of the flash image may
// end beyond 4 GiB.
inline constexpr std::int64_t kMaxFlashImageSize = std::int64_t{1} << 32;

// How many picture table entries an image of this size holds: 341 below the
// command records, and in the large image 8533 more from 0x7000 on.
std::int32_t MaxPictures(std::int32_t imageSize);

// One AddrLine read back: width, height, address and size, and the text after
// the line's first "}".
struct AddrEntry {
    bool Valid = false;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Address = 0;
    std::int32_t Size = 0;
    platform::AnsiString Rest;
};

// Reads "{w, h, 0xADDR, 0xSIZE}..." lines. Hexadecimal tokens (second
// character x or X) go through ParseNumber, others through the platform's
// decimal conversion, which raises platform::EConvertError for an empty or
// non-decimal token.
AddrEntry ParseAddrLine(std::string_view line);

// The lines of an AddrList file: LF ends a line, empty lines are dropped, TAB
// becomes four blanks, bytes outside 0x20..0x7F are dropped, a line keeps
// 1024 characters (a TAB at 1023 still adds its four blanks).
std::vector<platform::AnsiString> SplitAddrList(std::string_view bytes);

// The AddrList beside a listed bin: its name cut before the first ".bin",
// then "-Addr.txt".
platform::AnsiString AddrListPath(const platform::AnsiString& folder,
                                  const platform::AnsiString& name);

// A font bin's table slot (0..7) and the first byte of its entry, read from
// fixed places of its name: Font_C1_16.bin is slot 1, number 16.
struct FontBinInfo {
    int Slot = 0;
    int NameNumber = 255;
};
FontBinInfo FontBinName(std::string_view name);

// How the layout reaches the files of the bin folder.
struct LayoutFiles {
    // The file's size; -1 when it cannot be opened.
    std::function<std::int64_t(const platform::AnsiString& path)> FileLength;
    // The file's bytes; nullopt when it cannot be opened. A failure while
    // reading throws platform::Exception.
    std::function<std::optional<std::string>(const platform::AnsiString& path)> ReadFile;
};

// Files through the platform: opened for reading without sharing.
LayoutFiles DiskLayoutFiles();

// Builds the tables of one image. The caller sets Bins, BinFolder and
// ImageSize and fills the image with 0xFF, then runs LoadBootloader and the
// gatherers in kind-word order.
class ImageLayout {
  public:
    ImageLayout(std::span<std::uint8_t> image, SetTables& sets, LayoutFiles files,
                MessageSink message);

    // Inputs.
    std::vector<platform::AnsiString> Bins;
    platform::AnsiString BinFolder;
    std::int32_t ImageSize = kLargeImageSize;

    // Work state of a build.
    // The flash image's size so far: the address of the next bin.
    std::int64_t FlashAddress = 0;
    std::int32_t PictureCount = 0;
    std::int32_t WritePos = 0;
    platform::AnsiString ListingText;
    // The lines of the AddrList read last.
    std::vector<platform::AnsiString> AddrLines;
    // For each line of Bins, the bytes its gatherer counted into FlashAddress
    // (-1 while no gatherer took it): the flash image must hold exactly these.
    std::vector<std::int64_t> CountedSize;

    // 0 placed; 2 unreadable; 3 none or more than one; -1 empty bin list.
    std::int32_t LoadBootloader();
    // 0 loaded into AddrLines; 1 empty or cannot be opened; -1 read failure.
    std::int32_t LoadAddrList(const platform::AnsiString& path);
    // 0 done (also after a limit message); 1 stop the build (message shown):
    // a bin would end beyond kMaxFlashImageSize, or, for the picture-like
    // kinds, an AddrList cannot be read or the picture table is full.
    std::int32_t GatherPictures();
    std::int32_t GatherNumbers();
    std::int32_t GatherColorNums();
    std::int32_t GatherKeyNums();
    std::int32_t GatherGifs();
    std::int32_t GatherFonts();
    std::int32_t GatherWavs();
    std::int32_t GatherCursors();

  private:
    enum class SetRule { kNone, kTwelve, kKeys, kGif };
    std::int32_t GatherSetKind(int kind, SetRule rule, std::int32_t& count,
                               std::span<SetEntry> table, const char* limitMessage);
    std::int32_t GatherPictureBin(std::size_t index, SetRule rule, SetEntry* set);
    // The bin's size, counted into the flash image; nothing (message shown)
    // when it would not fit there.
    std::optional<std::int64_t> CountBin(std::size_t index);
    bool FitsInFlash(std::size_t index, std::int64_t size) const;
    void AddToFlash(std::size_t index, std::int64_t size);
    void PutBigEndian(std::size_t offset, std::size_t width, std::uint32_t value);
    void Show(const platform::AnsiString& text) const;

    std::span<std::uint8_t> image_;
    SetTables& sets_;
    LayoutFiles files_;
    MessageSink message_;
};

}  // namespace pixmodo
