/*
 * Turns the bytes of a command list file into list entries and entries back into bytes, and does
 * the disk access for both. On loading, the form found in the first bytes tells which splitter
 * fits, and both splitters feed one builder that applies the shared limits. On saving, entries
 * become CR LF text, then bytes, then a file. The functions share no state: the caller passes each
 * result on to the next step.
 */
#include "terminal/CommandListFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace portscope {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Collects the lines of a list file into entries by the shared rules: TAB
// expansion, the length limit, blank lines as one-blank entries.
template <class Text>
class ListBuilder {
  public:
    using Char = typename Text::value_type;

    // Adds one character to the current line. Once full_ is set, the rest of the line is dropped
    // up to EndLine, including the low half of a pair whose high half was refused at 1023 units.
    void Put(Char c) {
        if (full_ || result_.tooLong) return;
        if (c == Char('\t')) {
            // A TAB adds blanks without aligning to a column; at 1020 characters only 4 of the 8
            // still fit.
            for (std::size_t i = 0; i < kTabBlanks && line_.size() < kMaxListLineChars; ++i)
                line_.push_back(Char(' '));
        } else if constexpr (sizeof(Char) == 2) {
            // A pair that cannot fit whole is left out, so no line ends in half
            // a character.
            if (line_.size() + 1 == kMaxListLineChars && IsHighSurrogate(c))
                full_ = true;
            else
                line_.push_back(c);
        } else {
            line_.push_back(c);
        }
        if (line_.size() >= kMaxListLineChars) full_ = true;
    }

    // Stores the line and starts a fresh one. A line with nothing visible, whether empty or five
    // blanks, becomes the same one-blank entry.
    void EndLine() {
        if (!RoomForALine()) return;
        if (CountVisibleChars(line_) == 0)
            result_.entries.push_back(BlankEntry());
        else
            result_.entries.push_back(line_);
        line_.clear();
        full_ = false;
    }

    // Text after the last line end counts only if something in it is visible: "A\nB" in an 8-bit
    // file gives A, B and the closing blanks, while "A\n" followed by spaces gives just A and the
    // blanks. Visibility is tested first, so a blank remainder after a full list does not make it
    // too long. The result is moved out, so call this once, last.
    LoadedList<Text> Finish() {
        if (CountVisibleChars(line_) != 0 && RoomForALine()) {
            result_.entries.push_back(line_);
            result_.selectFirst = true;
        }
        if (result_.tooLong) {
            result_.entries.clear();
            result_.selectFirst = false;
            return std::move(result_);
        }
        // Added after the limit check, so a full list ends with 100003 entries.
        for (int i = 0; i < kTrailingBlankEntries; ++i) result_.entries.push_back(BlankEntry());
        return std::move(result_);
    }

  private:
    static Text BlankEntry() { return Text(1, Char(' ')); }

    // False, and the list is too long, when it holds kMaxListLines already.
    bool RoomForALine() {
        if (result_.entries.size() >= kMaxListLines) result_.tooLong = true;
        return !result_.tooLong;
    }

    Text line_;
    bool full_ = false;
    LoadedList<Text> result_;
};

}  // namespace

// Each test checks count first, so an empty or one-byte file is never read past its end and falls
// through to Ansi.
ListFileForm DetectListFileForm(const std::uint8_t* bytes, std::size_t count) {
    if (count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return ListFileForm::Utf16BigEndian;
    if (count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return ListFileForm::Utf16LittleEndian;
    if (count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return ListFileForm::Utf8;
    return ListFileForm::Ansi;
}

LoadedList<std::string> SplitAnsiList(const std::uint8_t* bytes, std::size_t count) {
    ListBuilder<std::string> builder;
    for (std::size_t i = 0; i < count; ++i) {
        if (bytes[i] == 0x0A)
            builder.EndLine();
        else
            builder.Put(static_cast<char>(bytes[i]));
    }
    return builder.Finish();
}

LoadedList<std::u16string> SplitUtf16List(const std::uint8_t* bytes, std::size_t count,
                                          bool bigEndian) {
    ListBuilder<std::u16string> builder;
    const std::size_t units = count / 2;
    // Unit 0 is the byte-order mark.
    for (std::size_t i = 1; i < units; ++i) {
        const std::uint8_t first = bytes[2 * i];
        const std::uint8_t second = bytes[2 * i + 1];
        const char16_t unit = bigEndian ? static_cast<char16_t>(first << 8 | second)
                                        : static_cast<char16_t>(second << 8 | first);
        // The LF of a CR LF pair fails both tests and vanishes, so the pair ends one line, not
        // two.
        if (unit == 0x000D)
            builder.EndLine();
        else if (unit >= 0x20 || unit == u'\t')
            builder.Put(unit);
    }
    return builder.Finish();
}

int CountVisibleChars(const std::string& line) {
    int visible = 0;
    for (char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x21 && byte <= 0x7F) ++visible;
    }
    return visible;
}

int CountVisibleChars(const std::u16string& line) {
    int visible = 0;
    for (char16_t unit : line)
        if (unit > 0x20) ++visible;
    return visible;
}

// TAB goes too, with no blank in its place: "A\tB" becomes "AB".
std::u16string StripListLine(const std::u16string& entry) {
    std::u16string stripped;
    stripped.reserve(entry.size());
    for (char16_t unit : entry)
        if (unit >= 0x20) stripped.push_back(unit);
    return stripped;
}

std::u16string BuildListText(const std::vector<std::u16string>& entries, int* cutEntries) {
    std::u16string text;
    int cut = 0;
    for (const std::u16string& entry : entries) {
        std::u16string line = StripListLine(entry);
        // Measured after stripping, so dropped characters do not use up the limit.
        if (line.size() > kMaxSavedEntryChars) {
            std::size_t keep = kMaxSavedEntryChars;
            // If unit 2046, the last one kept, opens a pair, the line is cut to 2046 units.
            if (IsHighSurrogate(line[keep - 1])) --keep;
            line.resize(keep);
            ++cut;
        }
        text += line;
        text += u"\r\n";
    }
    if (cutEntries) *cutEntries = cut;
    return text;
}

std::vector<std::uint8_t> EncodeListFile(const std::u16string& text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 + 2 * text.size());
    bytes.push_back(0xFF);
    bytes.push_back(0xFE);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

ListSaveTarget ResolveListSaveName(const std::u16string& dialogName) {
    if (dialogName.empty()) return {SaveNameVerdict::Empty, {}};
    // Must come before the ".txt" test, which "*.txt" would also pass.
    if (dialogName.find(u"*.txt") != std::u16string::npos) return {SaveNameVerdict::Cancelled, {}};
    std::u16string path = dialogName;
    // Looks anywhere in the name: "a.txt.bak" stays as it is, while "a.TXT" becomes "a.TXT.txt".
    if (path.find(u".txt") == std::u16string::npos) path += u".txt";
    return {SaveNameVerdict::Write, path};
}

ListReadResult ReadListFileBytes(const std::string& utf8Path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    // Non-blocking open, so that a FIFO under a list's name cannot hang us.
    const int fd = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? ListReadResult::Missing : ListReadResult::Failed;
    struct stat info {};
    ListReadResult result = ListReadResult::Done;
    // The shared lock is refused at once, without waiting, while another holder has the exclusive
    // lock taken for writing.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result = ListReadResult::Failed;
    } else if (static_cast<std::uint64_t>(info.st_size) > kMaxListFileBytes) {
        result = ListReadResult::TooLarge;
    } else {
        std::uint8_t chunk[65536];
        for (;;) {
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                result = ListReadResult::Failed;
                break;
            }
            if (got == 0) break;
            // Checked before the chunk is added, so bytes never grows past the limit.
            if (bytes.size() + static_cast<std::size_t>(got) > kMaxListFileBytes) {
                result = ListReadResult::TooLarge;  // grew while we read it
                break;
            }
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
    }
    ::close(fd);
    // The caller gets the whole file or nothing, never a part.
    if (result != ListReadResult::Done) bytes.clear();
    return result;
}

ListWriteResult WriteListFileBytes(const std::string& utf8Path,
                                   const std::vector<std::uint8_t>& bytes) {
    // Opened without O_TRUNC: the old content is cut only once the lock is held and the file is
    // known to be regular, so a refused file keeps its text.
    const int fd = ::open(utf8Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return ListWriteResult::CannotCreate;
    struct stat info {};
    // Unshared: a file another holder keeps locked cannot be replaced.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return ListWriteResult::CannotCreate;
    }
    ListWriteResult result = ListWriteResult::Done;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        // Zero counts as failure too, or the loop could repeat without progress. What was written
        // so far stays in the file.
        if (put <= 0) {
            result = ListWriteResult::WriteFailed;
            break;
        }
        // A write may take fewer bytes than offered; the next one continues from here.
        done += static_cast<std::size_t>(put);
    }
    ::close(fd);
    return result;
}

}  // namespace portscope
