// Command list files: reading them in their three text forms into list
// entries, and writing a list as UTF-16 little-endian text with its byte-order
// mark. Plain data in, plain data out; the window fills its list boxes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace portscope {

// How a file's first bytes say it is to be read.
enum class ListFileForm {
    Utf16BigEndian,     // FE FF
    Utf16LittleEndian,  // FF FE
    Utf8,               // EF BB BF: refused
    Ansi,               // anything else: 8-bit text in the system code page
};
ListFileForm DetectListFileForm(const std::uint8_t* bytes, std::size_t count);

// A loaded line holds at most this many characters (TABs expanded).
constexpr std::size_t kMaxListLineChars = 1024;
// A saved entry holds at most this many characters; longer ones are cut.
constexpr std::size_t kMaxSavedEntryChars = 2047;
// A TAB stands for this many blanks.
constexpr std::size_t kTabBlanks = 8;
// The entry that stands for a blank line, and the three that end every list.
inline const std::u16string kBlankEntry = u" ";
constexpr int kTrailingBlankEntries = 3;

// The most lines a list file may give. A list widget costs time and memory
// for every entry it shows (more with an accessibility bus listening), so a
// longer file is refused whole rather than freezing the window.
constexpr std::size_t kMaxListLines = 100000;

// The entries a file gives, in the list's order, with the three closing blank
// entries; selectFirst when the text after the last line end became an entry
// (the file does not end with a line end). tooLong when the file gives more
// than kMaxListLines lines: the splitting stopped there and entries is empty.
template <class Text>
struct LoadedList {
    std::vector<Text> entries;
    bool selectFirst = false;
    bool tooLong = false;
};

// 8-bit text: lines end at LF; every other byte (CR too) belongs to its line.
// The entries stay in the code page; the window converts them.
LoadedList<std::string> SplitAnsiList(const std::uint8_t* bytes, std::size_t count);
// UTF-16 text with its byte-order mark as the first unit (skipped): lines end
// at CR; LF and the other units below 0x20 but TAB are dropped; a last odd
// byte is ignored.
LoadedList<std::u16string> SplitUtf16List(const std::uint8_t* bytes, std::size_t count,
                                          bool bigEndian);

// Characters of a line that a command could use: bytes 0x21 to 0x7F of an
// 8-bit line, units above 0x20 of a UTF-16 line.
int CountVisibleChars(const std::string& line);
int CountVisibleChars(const std::u16string& line);

// An entry without its characters below 0x20 (a CR kept from an 8-bit file).
std::u16string StripListLine(const std::u16string& entry);

// The text saved for a list: each entry stripped, cut to kMaxSavedEntryChars
// (never inside a surrogate pair) and followed by CR LF. cutEntries counts the
// entries that were cut.
std::u16string BuildListText(const std::vector<std::u16string>& entries, int* cutEntries = nullptr);

// The bytes of a command list file: FF FE, then the text low byte first.
std::vector<std::uint8_t> EncodeListFile(const std::u16string& text);

// What the save dialog's name leads to.
enum class SaveNameVerdict {
    Empty,      // "Error file's name"
    Cancelled,  // still the preset "*.txt": nothing is written
    Write,      // write to path
};
struct ListSaveTarget {
    SaveNameVerdict verdict = SaveNameVerdict::Empty;
    std::u16string path;
};
// ".txt" is appended when the name holds it nowhere (case-sensitive).
ListSaveTarget ResolveListSaveName(const std::u16string& dialogName);

// Reading a file from disk (path in UTF-8).
enum class ListReadResult {
    Done,
    Missing,   // no such file (a cancelled dialog's preset name): nothing to read
    Failed,    // it exists but cannot be read
    TooLarge,  // it holds more than kMaxListFileBytes
};
// Files above this size are not read: a list of kMaxListLines ordinary
// commands takes a fraction of it, and the widest lines (1024 characters)
// cost the list widget most, so this size keeps their load short too.
constexpr std::size_t kMaxListFileBytes = 8u * 1024u * 1024u;
ListReadResult ReadListFileBytes(const std::string& utf8Path, std::vector<std::uint8_t>& bytes);

// Writes a file from the start, replacing what it held, opened exclusively.
enum class ListWriteResult {
    Done,
    CannotCreate,  // "open Creat file error!"
    WriteFailed,   // the write stopped; the file is closed
};
ListWriteResult WriteListFileBytes(const std::string& utf8Path,
                                   const std::vector<std::uint8_t>& bytes);

}  // namespace portscope
