/*
 * Turns the bin list into the resource tables of the image by walking the list once per kind.
 * FlashAddress carries the flash offset from one gatherer to the next, and PictureCount and
 * WritePos carry the end of the picture table through the five picture-like kinds. GatherPictures
 * resets this state, so it must run before the other gatherers, and a changed order of kinds would
 * change the addresses written. Each gatherer writes its entries big-endian into the image and
 * mirrors them as text in ListingText. A return of 1 leaves the entries written so far in place.
 */
#include "tool/flashimage/ImageLayout.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "platform/Exceptions.h"
#include "tool/flashimage/CommandLines.h"

namespace pixmodo {

namespace {

constexpr std::size_t kMaxAddrListLine = 1024;
constexpr std::size_t kAddrListTabBlanks = 4;
constexpr std::int32_t kSetLimit = 16;
constexpr std::int32_t kGifLimit = 32;

// A text shorter than the head gives a shorter substr and compares unequal, so short names need no
// length check.
bool StartsWith(std::string_view text, std::string_view head) {
    return text.substr(0, head.size()) == head;
}

bool IsAddrTokenChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == 'X' ||
           c == 'x';
}

// The second character alone selects the conversion: "0x1F" is read as hexadecimal and "800" as
// decimal, while "FF" without a prefix goes to the decimal conversion and raises its error.
std::int32_t AddrTokenValue(const platform::AnsiString& token) {
    if (token.size() >= 2 && (token[1] == 'x' || token[1] == 'X')) return ParseNumber(token);
    return platform::StrToInt(token);
}

platform::AnsiString Hex8(std::uint32_t value) {
    // Eight digits and the terminating zero; a 32-bit value never needs more.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

platform::AnsiString Dec(std::int64_t value) { return std::to_string(value); }

}  // namespace

// The word must stand at the start of the name, so "ColorNum_1.bin" gives 2 and is not taken for
// "Number". No kind word begins with another one, so at most one can match.
int BinKind(std::string_view name) {
    for (std::size_t i = 0; i < kKindWords.size(); ++i)
        if (StartsWith(name, kKindWords[i])) return static_cast<int>(i);
    return -1;
}

bool IsBootloaderName(std::string_view name) { return StartsWith(name, "Bootloader"); }

// The large image gives (0x20000 - 0x7000) / 12 = 102400 / 12 = 8533 entries after the first 341,
// 8874 in all. The small image ends below 0x7000 and keeps 341.
std::int32_t MaxPictures(std::int32_t imageSize) {
    const auto size = static_cast<std::int64_t>(imageSize);
    const auto high = static_cast<std::int64_t>(kPictureTableHighOffset);
    if (size <= high) return kPicturesBelowCommands;
    return kPicturesBelowCommands +
           static_cast<std::int32_t>((size - high) / static_cast<std::int64_t>(kPictureEntrySize));
}

// Collects token characters and converts them at each "," or "}"; other characters such as blanks
// are skipped. "{800, 480, 0x200, 0xBB800}" gives 800, 480, 512 and 768000. A line that does not
// begin with "{" or has fewer than four numbers comes back with Valid false.
AddrEntry ParseAddrLine(std::string_view line) {
    AddrEntry entry;
    if (line.empty() || line[0] != '{') return entry;
    std::int32_t numbers[4] = {};
    int found = 0;
    platform::AnsiString token;
    for (std::size_t i = 1; i < line.size() && found < 4; ++i) {
        const char c = line[i];
        if (IsAddrTokenChar(c)) {
            token.push_back(c);
        } else if (c == ',' || c == '}') {
            numbers[found++] = AddrTokenValue(token);
            token.clear();
        }
    }
    if (found < 4) return entry;
    entry.Valid = true;
    entry.Width = numbers[0];
    entry.Height = numbers[1];
    entry.Address = numbers[2];
    entry.Size = numbers[3];
    const std::size_t brace = line.find('}');
    if (brace != std::string_view::npos) entry.Rest = platform::AnsiString(line.substr(brace + 1));
    return entry;
}

// CR lies below 0x20 and is dropped like other control bytes, so files with CR LF line ends give
// the same lines as files with LF alone.
std::vector<platform::AnsiString> SplitAddrList(std::string_view bytes) {
    std::vector<platform::AnsiString> lines;
    platform::AnsiString line;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            if (!line.empty()) lines.push_back(std::move(line));
            // A moved-from string has no specified content, so it is cleared before the next line
            // is collected.
            line.clear();
        } else if (c == '\t') {
            if (line.size() < kMaxAddrListLine) line.append(kAddrListTabBlanks, ' ');
        } else if (byte >= 0x20 && byte <= 0x7F) {
            if (line.size() < kMaxAddrListLine) line.push_back(c);
        }
    }
    // The last line may lack its LF and is still kept.
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

// "Picture_1.bin" becomes "Picture_1-Addr.txt" in the same folder. In a name without ".bin" the
// find gives npos, and the whole name is kept.
platform::AnsiString AddrListPath(const platform::AnsiString& folder,
                                  const platform::AnsiString& name) {
    return folder + name.substr(0, name.find(".bin")) + "-Addr.txt";
}

// The group letter is at index 5, the member at 6 and the number at 8 and 9. "Font_D2_24.bin"
// gives slot 4 + 2 = 6 and number 24. Group C uses slots 1 to 3 and group D slots 4 to 7; any
// other group or C member falls to slot 0, any other D member to slot 4. A name shorter than 11
// characters keeps the defaults, slot 0 and number 255.
FontBinInfo FontBinName(std::string_view name) {
    FontBinInfo info;
    if (name.size() < 11) return info;
    auto digit = [&name](std::size_t at) {
        return name[at] >= '0' && name[at] <= '9' ? name[at] - '0' : 0;
    };
    info.NameNumber = 10 * digit(8) + digit(9);
    const char group = name[5];
    const char member = name[6];
    if (group == 'C') {
        info.Slot = member >= '1' && member <= '3' ? member - '0' : 0;
    } else if (group == 'D') {
        info.Slot = 4 + (member >= '0' && member <= '3' ? member - '0' : 0);
    } else {
        info.Slot = 0;
    }
    return info;
}

ImageLayout::ImageLayout(std::span<std::uint8_t> image, SetTables& sets, LayoutFiles files,
                         MessageSink message)
    : image_(image), sets_(sets), files_(std::move(files)), message_(std::move(message)) {}

void ImageLayout::Show(const platform::AnsiString& text) const {
    if (message_) message_(text);
}

void ImageLayout::PutBigEndian(std::size_t offset, std::size_t width, std::uint32_t value) {
    // Every table entry is checked against its region before it is written;
    // this is the last guard of the image buffer.
    const std::size_t end = std::min(image_.size(), static_cast<std::size_t>(ImageSize));
    // The offset is tested first so that end - offset cannot wrap around. An entry field that does
    // not fit is dropped whole, never written in part.
    if (offset > end || width > end - offset) return;
    for (std::size_t b = 0; b < width; ++b)
        image_[offset + b] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - b)));
}

// Counts the matching names before reading anything, so the block is left untouched unless exactly
// one bootloader is listed.
std::int32_t ImageLayout::LoadBootloader() {
    if (Bins.empty()) return -1;
    const platform::AnsiString* found = nullptr;
    int count = 0;
    for (const auto& name : Bins)
        if (IsBootloaderName(name)) {
            found = &name;
            ++count;
        }
    if (count == 0) return 3;
    if (count > 1) {
        Show("There are too much bootloader files!");
        return 3;
    }
    std::optional<std::string> bytes;
    try {
        bytes = files_.ReadFile(BinFolder + *found);
    } catch (const platform::Exception&) {
        // A read failure is treated like a file that cannot be opened: same message, same return
        // value.
        bytes.reset();
    }
    if (!bytes) {
        Show("Open fail!");
        return 2;
    }
    if (bytes->size() > kBootBlockSize) {
        Show("The bootloader files is too large!");
        return 0;
    }
    // The whole block is filled first, so the bytes behind a bootloader shorter than 0x200 are
    // 0xFF. The image must hold at least 0x200 bytes here.
    std::fill(image_.begin(), image_.begin() + kBootBlockSize, std::uint8_t{0xFF});
    std::copy(bytes->begin(), bytes->end(), image_.begin());
    return 0;
}

// On a failure or an empty file AddrLines keeps the lines of the list read before, so callers must
// test the result before using it.
std::int32_t ImageLayout::LoadAddrList(const platform::AnsiString& path) {
    std::optional<std::string> bytes;
    try {
        bytes = files_.ReadFile(path);
    } catch (const platform::Exception&) {
        Show("Open fail!");
        return -1;
    }
    if (!bytes || bytes->empty()) return 1;
    AddrLines = SplitAddrList(*bytes);
    return 0;
}

bool ImageLayout::FitsInFlash(std::size_t index, std::int64_t size) const {
    // A bin that ends exactly at 4 GiB still fits. An unreadable bin, size -1, counts as 0 bytes.
    if (FlashAddress + std::max<std::int64_t>(size, 0) <= kMaxFlashImageSize) return true;
    Show("The flash image is too large: " + BinFolder + Bins[index]);
    return false;
}

void ImageLayout::AddToFlash(std::size_t index, std::int64_t size) {
    // A bin whose size cannot be read adds nothing; opened for the flash
    // image later it is created empty, so it adds no byte there either.
    const std::int64_t counted = std::max<std::int64_t>(size, 0);
    FlashAddress += counted;
    if (CountedSize.size() < Bins.size()) CountedSize.resize(Bins.size(), -1);
    CountedSize[index] = counted;
}

// Checks before it counts: when the bin does not fit, FlashAddress and CountedSize stay as they
// were. The returned size may still be -1 or 0, which callers use to leave out the table entry.
std::optional<std::int64_t> ImageLayout::CountBin(std::size_t index) {
    const std::int64_t size = files_.FileLength(BinFolder + Bins[index]);
    if (!FitsInFlash(index, size)) return std::nullopt;
    AddToFlash(index, size);
    return size;
}

// Appends the pictures of one bin to the picture table and, for a set kind, notes the range of
// picture numbers in the set entry. A conversion error raised by ParseAddrLine is not caught here
// and passes on to the caller.
std::int32_t ImageLayout::GatherPictureBin(std::size_t index, SetRule rule, SetEntry* set) {
    const platform::AnsiString& name = Bins[index];
    const std::int64_t size = files_.FileLength(BinFolder + name);
    if (!FitsInFlash(index, size)) return 1;
    // An empty or unreadable bin needs no AddrList; it adds no pictures and leaves the set entry
    // untouched.
    if (size > 0) {
        const platform::AnsiString listPath = AddrListPath(BinFolder, name);
        if (LoadAddrList(listPath) != 0) {
            Show("Open " + listPath + " fail!");
            return 1;
        }
        const std::int32_t maxPictures = MaxPictures(ImageSize);
        for (std::size_t j = 0; j < AddrLines.size(); ++j) {
            const AddrEntry entry = ParseAddrLine(AddrLines[j]);
            if (!entry.Valid) continue;
            if (PictureCount >= maxPictures) {
                Show("Picture number is over than " + Dec(maxPictures));
                return 1;
            }
            // The list holds offsets within the bin, and FlashAddress is still the start of this
            // bin. With the bin at 0x20000, an entry at 0x200 is stored as 0x20200.
            const auto address = static_cast<std::uint32_t>(entry.Address) +
                                 static_cast<std::uint32_t>(FlashAddress);
            const auto at = static_cast<std::size_t>(WritePos);
            PutBigEndian(at, 2, static_cast<std::uint32_t>(entry.Width));
            PutBigEndian(at + 2, 2, static_cast<std::uint32_t>(entry.Height));
            PutBigEndian(at + 4, 4, address);
            PutBigEndian(at + 8, 4, static_cast<std::uint32_t>(entry.Size));
            WritePos += static_cast<std::int32_t>(kPictureEntrySize);

            ListingText += "{" + Dec(entry.Width) + "," + Dec(entry.Height) + ",0x" +
                           Hex8(address) + ",0x" + Hex8(static_cast<std::uint32_t>(entry.Size)) +
                           "}" + entry.Rest;
            if (rule == SetRule::kNone) ListingText += "---Picture No." + Dec(PictureCount);
            ListingText += "\r\n";

            // j counts lines and PictureCount has not yet moved past this picture. If the first
            // two lines are pictures 40 and 41, First is 40; a set of twelve then ends at 51, and
            // a key set gets its end after the loop.
            if (set && j == 1 && (rule == SetRule::kTwelve || rule == SetRule::kKeys)) {
                set->First = PictureCount - 1;
                if (rule == SetRule::kTwelve) set->Last = set->First + 11;
            }
            // The range starts at the picture of the second line: for five picture lines numbered
            // 40 to 44, First is 41 and Last is 44.
            if (set && rule == SetRule::kGif) {
                if (j == 1) set->First = PictureCount;
                if (j + 1 == AddrLines.size()) set->Last = PictureCount;
            }
            ++PictureCount;
            // The first 341 entries end at 0x602 + 341 * 12 = 0x15FE, just below the font table at
            // 0x1600, so the next entry goes to 0x7000. In the small image the limit check above
            // stops the build before anything is placed there.
            if (PictureCount == kPicturesBelowCommands)
                WritePos = static_cast<std::int32_t>(kPictureTableHighOffset);
        }
        if (set && rule == SetRule::kKeys) set->Last = PictureCount - 1;
    }
    // Counted only now, because the loop needs FlashAddress as the start of this bin.
    AddToFlash(index, size);
    return 0;
}

// The first bin lies directly behind the image, so FlashAddress starts at ImageSize. CountedSize
// gets -1 for each bin, which marks those that no gatherer has taken yet.
std::int32_t ImageLayout::GatherPictures() {
    ListingText.clear();
    PictureCount = 0;
    WritePos = static_cast<std::int32_t>(kPictureTableOffset);
    CountedSize.assign(Bins.size(), -1);
    if (Bins.empty()) return 0;
    FlashAddress = ImageSize;
    for (std::size_t i = 0; i < Bins.size(); ++i)
        if (BinKind(Bins[i]) == kPicture && GatherPictureBin(i, SetRule::kNone, nullptr) != 0)
            return 1;
    return 0;
}

// The bins of a kind get set numbers in list order, and a bin without pictures uses up a number
// too. The size of the table is the limit, so count never exceeds it; the message appears when the
// last place has been filled.
std::int32_t ImageLayout::GatherSetKind(int kind, SetRule rule, std::int32_t& count,
                                        std::span<SetEntry> table, const char* limitMessage) {
    count = 0;
    const auto limit = static_cast<std::int32_t>(table.size());
    for (std::size_t i = 0; i < Bins.size(); ++i) {
        if (BinKind(Bins[i]) != kind) continue;
        if (count >= limit) {
            // Past the table: no pictures and no set, but the bin stays in the
            // flash image and in the addresses, so those of later bins hold.
            if (!CountBin(i)) return 1;
            continue;
        }
        if (GatherPictureBin(i, rule, &table[static_cast<std::size_t>(count)]) != 0) return 1;
        if (++count == limit) Show(limitMessage);
    }
    return 0;
}

std::int32_t ImageLayout::GatherNumbers() {
    return GatherSetKind(kNumber, SetRule::kTwelve, sets_.NumberSetCount, sets_.NumberSetTable,
                         "Number is over than 15");
}

std::int32_t ImageLayout::GatherColorNums() {
    return GatherSetKind(kColorNum, SetRule::kTwelve, sets_.ColorNumSetCount,
                         sets_.ColorNumSetTable, "ColorNum is over than 15");
}

std::int32_t ImageLayout::GatherKeyNums() {
    return GatherSetKind(kKeyNum, SetRule::kKeys, sets_.KeyNumSetCount, sets_.KeyNumSetTable,
                         "KeyNum is over than 15");
}

std::int32_t ImageLayout::GatherGifs() {
    // GatherSetKind takes its limits from the table sizes; these checks stop compilation when a
    // size and its constant differ.
    static_assert(kGifLimit == std::tuple_size_v<decltype(SetTables::GifTable)>);
    static_assert(kSetLimit == std::tuple_size_v<decltype(SetTables::NumberSetTable)>);
    return GatherSetKind(kGif, SetRule::kGif, sets_.GifCount, sets_.GifTable,
                         "Gif number is over than 10");
}

std::int32_t ImageLayout::GatherFonts() {
    WritePos = static_cast<std::int32_t>(kFontTableOffset);
    for (std::size_t i = 0; i < Bins.size(); ++i) {
        if (BinKind(Bins[i]) != kFont) continue;
        // Taken before CountBin, which moves FlashAddress on to the end of this bin.
        const auto address = static_cast<std::uint32_t>(FlashAddress);
        const std::optional<std::int64_t> counted = CountBin(i);
        if (!counted) return 1;
        const std::int64_t size = *counted;
        if (size <= 0) continue;
        const FontBinInfo font = FontBinName(Bins[i]);
        // The slot from the name decides the place, not the list order: slot 5 lies at 0x1600 + 5
        // * 9 = 0x162D. Of two fonts with the same slot the later one overwrites the earlier,
        // though both are listed and counted.
        const std::size_t at =
            kFontTableOffset + kFontEntrySize * static_cast<std::size_t>(font.Slot);
        PutBigEndian(at, 1, static_cast<std::uint32_t>(font.NameNumber));
        PutBigEndian(at + 1, 4, address);
        PutBigEndian(at + 5, 4, static_cast<std::uint32_t>(size));
        ListingText += "{" + Dec(font.NameNumber) + ",0x" + Hex8(address) + ",0x" +
                       Hex8(static_cast<std::uint32_t>(size)) + "},//" + Bins[i] + "\r\n";
    }
    return 0;
}

std::int32_t ImageLayout::GatherWavs() {
    WritePos = static_cast<std::int32_t>(kWavTableOffset);
    std::int32_t number = 0;
    for (std::size_t i = 0; i < Bins.size(); ++i) {
        if (BinKind(Bins[i]) != kWav) continue;
        const auto address = static_cast<std::uint32_t>(FlashAddress);
        const std::optional<std::int64_t> counted = CountBin(i);
        if (!counted) return 1;
        const std::int64_t size = *counted;
        if (size <= 0) continue;
        // Fourteen entries end at 0x1700 + 14 * 9 = 0x177E. Stepping number to 15 here makes the
        // message appear once, while further bins are still counted.
        if (number == kMaxWavEntries) {
            // The 15th entry would reach the cursor table: the bin stays in
            // the flash image without an entry.
            Show("Wav is over than " + Dec(kMaxWavEntries));
            ++number;
        }
        if (number > kMaxWavEntries) continue;
        const auto at = static_cast<std::size_t>(WritePos);
        PutBigEndian(at, 1, static_cast<std::uint32_t>(number));
        PutBigEndian(at + 1, 4, address);
        PutBigEndian(at + 5, 4, static_cast<std::uint32_t>(size));
        WritePos += static_cast<std::int32_t>(kWavEntrySize);
        ListingText += "{" + Dec(number) + ",0x" + Hex8(address) + ",0x" +
                       Hex8(static_cast<std::uint32_t>(size)) + "},//" + Bins[i] + "\r\n";
        ++number;
    }
    return 0;
}

std::int32_t ImageLayout::GatherCursors() {
    WritePos = static_cast<std::int32_t>(kCursorTableOffset);
    std::int32_t entries = 0;
    for (std::size_t i = 0; i < Bins.size(); ++i) {
        if (BinKind(Bins[i]) != kCursor) continue;
        const auto address = static_cast<std::uint32_t>(FlashAddress);
        const std::optional<std::int64_t> counted = CountBin(i);
        if (!counted) return 1;
        const std::int64_t size = *counted;
        if (size <= 0) continue;
        // Sixteen entries end at 0x1780 + 16 * 8 = 0x1800. Stepping entries to 17 keeps the
        // message from being shown again.
        if (entries == kMaxCursorEntries) {
            // The 17th entry would reach the command records.
            Show("Cursor is over than " + Dec(kMaxCursorEntries));
            ++entries;
        }
        if (entries > kMaxCursorEntries) continue;
        const auto at = static_cast<std::size_t>(WritePos);
        PutBigEndian(at, 4, address);
        PutBigEndian(at + 4, 4, static_cast<std::uint32_t>(size));
        WritePos += static_cast<std::int32_t>(kCursorEntrySize);
        ListingText += "{0x" + Hex8(address) + ",0x" + Hex8(static_cast<std::uint32_t>(size)) +
                       "},//" + Bins[i] + "\r\n";
        ++entries;
    }
    return 0;
}

}  // namespace pixmodo
