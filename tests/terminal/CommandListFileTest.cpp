#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "terminal/CommandListFile.h"

namespace portscope {
namespace {

using Bytes = std::vector<std::uint8_t>;
const std::u16string kBlank = u" ";

Bytes Ascii(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The mark goes in front as an ordinary U+FEFF unit, so the loop gives it the byte order of the
// text: FE FF or FF FE.
Bytes Utf16(const std::u16string& text, bool bigEndian, bool withMark = true) {
    Bytes bytes;
    std::u16string all = withMark ? u"\uFEFF" + text : text;
    for (char16_t unit : all) {
        const auto high = static_cast<std::uint8_t>(unit >> 8);
        const auto low = static_cast<std::uint8_t>(unit & 0xFF);
        if (bigEndian) {
            bytes.push_back(high);
            bytes.push_back(low);
        } else {
            bytes.push_back(low);
            bytes.push_back(high);
        }
    }
    return bytes;
}

template <class Text>
std::vector<Text> WithClosingBlanks(std::vector<Text> entries) {
    for (int i = 0; i < 3; ++i) entries.push_back(Text(1, ' '));
    return entries;
}

// The byte order comes from the caller, not from the mark. The buffer is passed whole, and the
// splitter keeps the mark out of the entries.
LoadedList<std::u16string> LoadUtf16(const Bytes& bytes, bool bigEndian) {
    return SplitUtf16List(bytes.data(), bytes.size(), bigEndian);
}

LoadedList<std::string> LoadAnsi(const Bytes& bytes) {
    return SplitAnsiList(bytes.data(), bytes.size());
}

// A mark counts only when complete: FF FE alone is enough for UTF-16, while EF BB without BF falls
// back to ANSI. For the empty file data() may be null, so the size has to be checked before any
// byte.
TEST(CommandListFileTest, TellsTheFormByTheFirstBytes) {
    struct Case {
        Bytes bytes;
        ListFileForm form;
    } cases[] = {
        {{0xFE, 0xFF, 0x00, 0x41}, ListFileForm::Utf16BigEndian},
        {{0xFF, 0xFE, 0x41, 0x00}, ListFileForm::Utf16LittleEndian},
        {{0xFF, 0xFE}, ListFileForm::Utf16LittleEndian},
        {{0xEF, 0xBB, 0xBF, 0x41}, ListFileForm::Utf8},
        {{0xEF, 0xBB}, ListFileForm::Ansi},
        {{0xFF}, ListFileForm::Ansi},
        {Ascii("80 01\r\n"), ListFileForm::Ansi},
        {{}, ListFileForm::Ansi},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectListFileForm(c.bytes.data(), c.bytes.size()), c.form)
            << "first byte count " << c.bytes.size();
}

// Loading adds its three blanks even when the file already ends in three, so the 7 saved entries
// come back as 10.
TEST(CommandListFileTest, SavedListLoadsBackWithThreeMoreBlankEntries) {
    const std::vector<std::u16string> list = {
        u"80 01", u"D3 \"\u4E2D\u6587\" / text", u"\U0001F600 emoji", u"81 02 03", kBlank, kBlank,
        kBlank};
    const Bytes file = EncodeListFile(BuildListText(list));
    ASSERT_EQ(DetectListFileForm(file.data(), file.size()), ListFileForm::Utf16LittleEndian);

    const auto loaded = LoadUtf16(file, false);
    EXPECT_EQ(loaded.entries, WithClosingBlanks(list));
    EXPECT_FALSE(loaded.selectFirst);
}

TEST(CommandListFileTest, WritesMarkThenLowByteFirstWithCrLf) {
    const Bytes expected = {0xFF, 0xFE, '8', 0,   '0', 0,    0x2D, 0x4E, '\r',
                            0,    '\n', 0,   ' ', 0,   '\r', 0,    '\n', 0};
    EXPECT_EQ(EncodeListFile(BuildListText({u"8\t0\u4E2D", u" "})), expected);
    EXPECT_EQ(EncodeListFile(BuildListText({})), (Bytes{0xFF, 0xFE}));
}

// In UTF-16 the CR ends a line and the LF is dropped, so CR LF is one line end and not two. The
// leading tab turns into eight blanks.
TEST(CommandListFileTest, BothUtf16OrdersGiveTheSameEntries) {
    const std::u16string text = u"80 01\r\n\r\n\tD3 \"\u00E9\u4E2D\"\r\n81\r\n";
    const std::vector<std::u16string> expected = WithClosingBlanks<std::u16string>(
        {u"80 01", kBlank, u"        D3 \"\u00E9\u4E2D\"", u"81"});
    for (bool bigEndian : {true, false}) {
        const auto loaded = LoadUtf16(Utf16(text, bigEndian), bigEndian);
        EXPECT_EQ(loaded.entries, expected) << (bigEndian ? "big" : "little") << " endian";
        EXPECT_FALSE(loaded.selectFirst);
    }
}

TEST(CommandListFileTest, Utf16FileWithLfOnlyIsOneEntryCutAt1024) {
    std::u16string text;
    for (int i = 0; i < 300; ++i) text += u"80 01\n";  // 1800 characters without the LFs
    std::u16string joined;
    for (int i = 0; i < 300; ++i) joined += u"80 01";
    for (bool bigEndian : {true, false}) {
        const auto loaded = LoadUtf16(Utf16(text, bigEndian), bigEndian);
        // The 300 pieces of 5 characters join to 1500. The first 1024 stay and the other 476 are
        // dropped, not moved to a second entry, which leaves 1 entry and the 3 closing blanks.
        ASSERT_EQ(loaded.entries.size(), 4u);
        EXPECT_EQ(loaded.entries[0], joined.substr(0, 1024));
        EXPECT_TRUE(loaded.selectFirst);
    }
}

// ANSI lines end at the LF, so the CR before it stays in the entry. BuildListText drops it and
// writes its own CR LF; otherwise the saved line would end in two CRs.
TEST(CommandListFileTest, AnsiCrLfKeepsTheCrThatSavingRemoves) {
    const auto loaded = LoadAnsi(Ascii("80 01\r\n81 \"a\"\r\n\r\n"));
    const std::vector<std::string> expected =
        WithClosingBlanks<std::string>({"80 01\r", "81 \"a\"\r", " "});
    EXPECT_EQ(loaded.entries, expected);
    EXPECT_FALSE(loaded.selectFirst);

    EXPECT_EQ(BuildListText({u"80 01\r", u"81 \"a\"\r"}), u"80 01\r\n81 \"a\"\r\n");
}

// The first entry is selected when visible text follows the last line end. A tail of blanks
// neither selects nor adds an entry, hence 4 and not 5 in that row. The entries column includes
// the three closing blanks.
TEST(CommandListFileTest, SelectsTheFirstEntryOnlyWithoutAFinalLineEnd) {
    struct Case {
        const char* name;
        Bytes file;
        bool ansi, bigEndian, selectFirst;
        std::size_t entries;
    } cases[] = {
        {"ansi ended", Ascii("80\n81\n"), true, false, false, 5},
        {"ansi open", Ascii("80\n81"), true, false, true, 5},
        {"ansi open blank tail", Ascii("80\n \t"), true, false, false, 4},
        {"be ended", Utf16(u"80\r81\r", true), false, true, false, 5},
        {"be open", Utf16(u"80\r81", true), false, true, true, 5},
        {"le ended", Utf16(u"80\r\n81\r\n", false), false, false, false, 5},
        {"le open", Utf16(u"80\r\n81", false), false, false, true, 5},
        {"le mark only", Utf16(u"", false), false, false, false, 3},
    };
    for (const Case& c : cases) {
        const std::size_t count = c.ansi ? LoadAnsi(c.file).entries.size()
                                         : LoadUtf16(c.file, c.bigEndian).entries.size();
        const bool select =
            c.ansi ? LoadAnsi(c.file).selectFirst : LoadUtf16(c.file, c.bigEndian).selectFirst;
        EXPECT_EQ(select, c.selectFirst) << c.name;
        EXPECT_EQ(count, c.entries) << c.name;
    }
}

// The limit applies after tabs are expanded: 1020 letters and a tab fill the entry to 1024 with
// four blanks, and the B is lost. The rest of a cut line is skipped up to its line end, so "9F" is
// still the second entry.
TEST(CommandListFileTest, ExpandsTabsAndCutsLinesAt1024) {
    struct Case {
        const char* name;
        std::string line;
        std::string entry;
    } cases[] = {
        {"tab", "\t80", std::string(8, ' ') + "80"},
        {"tab near the limit", std::string(1020, 'A') + "\tB",
         std::string(1020, 'A') + std::string(4, ' ')},
        {"5000 characters", std::string(5000, '7'), std::string(1024, '7')},
        {"cut then next line", std::string(1500, '1'), std::string(1024, '1')},
    };
    for (const Case& c : cases) {
        const auto loaded = LoadAnsi(Ascii(c.line + "\n9F\n"));
        ASSERT_EQ(loaded.entries.size(), 5u) << c.name;
        EXPECT_EQ(loaded.entries[0], c.entry) << c.name;
        EXPECT_EQ(loaded.entries[1], "9F") << c.name;

        const std::u16string wide(c.line.begin(), c.line.end());
        const auto wideLoaded = LoadUtf16(Utf16(wide + u"\r9F\r", false), false);
        ASSERT_EQ(wideLoaded.entries.size(), 5u) << c.name;
        EXPECT_EQ(wideLoaded.entries[0], std::u16string(c.entry.begin(), c.entry.end())) << c.name;
    }
}

// The pair would take places 1024 and 1025, so it is dropped whole and the entry ends at 1023. The
// B's behind it do not move up to fill the gap.
TEST(CommandListFileTest, NeverKeepsHalfASurrogatePairAtTheLimit) {
    const std::u16string line = std::u16string(1023, u'A') + u"\U0001F600" + u"BBB";
    const auto loaded = LoadUtf16(Utf16(line + u"\r", true), true);
    EXPECT_EQ(loaded.entries[0], std::u16string(1023, u'A'));

    // Saving has its own limit of 2047 units. 2046 plus a pair makes 2048, so 2046 remain; 3000 is
    // cut to 2047. The counter takes in these two entries but not "80".
    int cut = 0;
    const std::u16string saved = BuildListText(
        {std::u16string(2046, u'x') + u"\U0001F600", std::u16string(3000, u'y'), u"80"}, &cut);
    EXPECT_EQ(saved,
              std::u16string(2046, u'x') + u"\r\n" + std::u16string(2047, u'y') + u"\r\n80\r\n");
    EXPECT_EQ(cut, 2);
}

TEST(CommandListFileTest, AFileOfMoreLinesThanTheLimitGivesNoEntries) {
    // n lines of "80 01" with the line ends of each form, the last line with
    // or without its end.
    const auto lines = [](std::size_t n, const std::string& end, bool lastEnded) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) text += "80 01" + (i + 1 < n || lastEnded ? end : "");
        return text;
    };
    const auto wide = [](const std::string& text) {
        return std::u16string(text.begin(), text.end());
    };
    struct Case {
        std::size_t lines;
        bool lastEnded;
        bool tooLong;
    };
    const Case cases[] = {
        {kMaxListLines, true, false},
        {kMaxListLines, false, false},
        {kMaxListLines + 1, true, true},
        {kMaxListLines + 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + (c.lastEnded ? " ended" : " open"));
        const auto ansi = LoadAnsi(Ascii(lines(c.lines, "\r\n", c.lastEnded)));
        const auto le = LoadUtf16(Utf16(wide(lines(c.lines, "\r\n", c.lastEnded)), false), false);
        const auto be = LoadUtf16(Utf16(wide(lines(c.lines, "\r", c.lastEnded)), true), true);
        const std::size_t entries = c.tooLong ? 0 : c.lines + 3;
        EXPECT_EQ(ansi.tooLong, c.tooLong);
        EXPECT_EQ(ansi.entries.size(), entries);
        EXPECT_EQ(le.tooLong, c.tooLong);
        EXPECT_EQ(le.entries.size(), entries);
        EXPECT_EQ(be.tooLong, c.tooLong);
        EXPECT_EQ(be.entries.size(), entries);
    }
    // A blank tail after the last line end adds no line.
    EXPECT_FALSE(LoadAnsi(Ascii(lines(kMaxListLines, "\n", true) + " \t")).tooLong);
}

// A line without a visible character shrinks to one blank, however long it was. In ANSI the bytes
// B0, A1 and FF do not count as visible, while 7F does and is kept.
TEST(CommandListFileTest, BlankLinesBecomeOneBlankEntry) {
    const auto ansi = LoadAnsi(Bytes{0xB0, 0xA1, 0xFF, '\n', ' ', '\t', '\r', '\n', 0x7F, '\n'});
    EXPECT_EQ(ansi.entries, WithClosingBlanks<std::string>({" ", " ", "\x7F"}));

    const auto wide = LoadUtf16(Utf16(u"\u3000\x01\n\r \t\r\x7F\r", false), false);
    // The ideographic blank is above 0x20, so it is a character of its line.
    EXPECT_EQ(wide.entries, WithClosingBlanks<std::u16string>({u"\u3000", kBlank, u"\x7F"}));
}

TEST(CommandListFileTest, OddByteCountIgnoresTheLastByte) {
    Bytes file = Utf16(u"80 01\r81", false);
    file.push_back('2');
    EXPECT_EQ(LoadUtf16(file, false).entries, WithClosingBlanks<std::u16string>({u"80 01", u"81"}));
    // A file of the mark and one further byte holds no line at all.
    EXPECT_EQ(LoadUtf16(Bytes{0xFE, 0xFF, 0x41}, true).entries,
              WithClosingBlanks<std::u16string>({}));
}

// The byte variant leaves out 80 and FF, which are negative where plain char is signed. The wide
// variant does count characters above 7F, such as U+00E9.
TEST(CommandListFileTest, CountsVisibleCharactersInBothVariants) {
    EXPECT_EQ(CountVisibleChars(std::string("80 01\r\n")), 4);
    EXPECT_EQ(CountVisibleChars(std::string("\x21\x7F\x80\xFF\x20")), 2);
    EXPECT_EQ(CountVisibleChars(std::string("")), 0);
    EXPECT_EQ(CountVisibleChars(std::u16string(u"80 01\r")), 4);
    EXPECT_EQ(CountVisibleChars(std::u16string(u"\u00E9\u4E2D\x21\x20\x1F")), 3);
    EXPECT_EQ(CountVisibleChars(std::u16string(u"")), 0);
}

// Characters below 0x20 go, while blanks and 7F stay. A line of nothing else gives an empty string
// here, not the single blank used on loading.
TEST(CommandListFileTest, StripListLineDropsControlCharactersOnly) {
    EXPECT_EQ(StripListLine(u"\t80\r 01\n\x1F\x7F\u4E2D"), u"80 01\x7F\u4E2D");
    EXPECT_EQ(StripListLine(u"\r\n"), u"");
}

// A name still holding the pattern "*.txt" counts as cancelled. Otherwise ".txt" is looked for
// case-sensitively and not just at the end: notes.txt.bak stays as it is, while list.TXT gets the
// ending added.
TEST(CommandListFileTest, ResolvesTheSaveName) {
    struct Case {
        std::u16string name;
        SaveNameVerdict verdict;
        std::u16string path;
    } cases[] = {
        {u"", SaveNameVerdict::Empty, u""},
        {u"*.txt", SaveNameVerdict::Cancelled, u""},
        {u"/home/u/*.txt", SaveNameVerdict::Cancelled, u""},
        {u"/tmp/list.TXT", SaveNameVerdict::Write, u"/tmp/list.TXT.txt"},
        {u"/tmp/notes.txt.bak", SaveNameVerdict::Write, u"/tmp/notes.txt.bak"},
        {u"/tmp/list", SaveNameVerdict::Write, u"/tmp/list.txt"},
        {u"/tmp/list.txt", SaveNameVerdict::Write, u"/tmp/list.txt"},
    };
    for (const Case& c : cases) {
        const ListSaveTarget target = ResolveListSaveName(c.name);
        EXPECT_EQ(target.verdict, c.verdict);
        EXPECT_EQ(target.path, c.path);
    }
}

TEST(CommandListFileTest, GarbageNeverGivesLongOrEmptyEntries) {
    std::mt19937 random(20261218);
    for (int round = 0; round < 200; ++round) {
        Bytes bytes(random() % 6000);
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
        // Favour line ends now and then, and very long lines other times.
        if (round % 3 == 0)
            for (auto& byte : bytes)
                if (byte < 0x20) byte = (round % 2) ? '\n' : 'A';
        for (int form = 0; form < 3; ++form) {
            std::vector<std::u16string> entries;
            if (form == 0) {
                // Each byte becomes one wide unit, so the lengths checked below are those of the
                // ANSI entries, even if bytes above 7F change their value.
                for (const std::string& e : LoadAnsi(bytes).entries)
                    entries.emplace_back(e.begin(), e.end());
            } else {
                entries = LoadUtf16(bytes, form == 1).entries;
            }
            // Has to end the test on failure, because size() - 3 below would wrap around to a huge
            // index.
            ASSERT_GE(entries.size(), 3u);
            for (std::size_t i = entries.size() - 3; i < entries.size(); ++i)
                EXPECT_EQ(entries[i], kBlank);
            for (const std::u16string& entry : entries) {
                EXPECT_FALSE(entry.empty());
                EXPECT_LE(entry.size(), kMaxListLineChars);
            }
        }
    }
}

class ListFileOnDiskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/listfile-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string Path(const char* name) const { return (folder_ / name).string(); }
    static Bytes ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path folder_;
};

TEST_F(ListFileOnDiskTest, WritesFromTheStartAndReadsBackByteForByte) {
    const std::string path = Path("list.txt");
    {
        std::ofstream old(path, std::ios::binary);
        old << std::string(5000, 'x');  // longer than what replaces it
    }
    // The new file has 22 bytes: 2 for the mark, 14 and 6 for the lines. Without truncation the
    // remaining old bytes would still follow.
    const Bytes file = EncodeListFile(BuildListText({u"80 01", u"\u4E2D"}));
    ASSERT_EQ(WriteListFileBytes(path, file), ListWriteResult::Done);
    EXPECT_EQ(ReadAll(path), file);

    Bytes read;
    ASSERT_EQ(ReadListFileBytes(path, read), ListReadResult::Done);
    EXPECT_EQ(read, file);
}

TEST_F(ListFileOnDiskTest, ReportsMissingUnreadableAndLockedFiles) {
    Bytes read;
    EXPECT_EQ(ReadListFileBytes(Path("*.txt"), read), ListReadResult::Missing);
    EXPECT_EQ(ReadListFileBytes(folder_.string(), read), ListReadResult::Failed);
    EXPECT_EQ(WriteListFileBytes(folder_.string(), {0xFF, 0xFE}), ListWriteResult::CannotCreate);
    EXPECT_EQ(WriteListFileBytes(Path("no/such/folder.txt"), {0xFF, 0xFE}),
              ListWriteResult::CannotCreate);

    // Opening a pipe for reading normally waits for a writer, and none comes here, so the reader
    // has to refuse it without blocking.
    const std::string fifo = Path("pipe.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadListFileBytes(fifo, read), ListReadResult::Failed);  // and no hang

    const std::string locked = Path("locked.txt");
    ASSERT_EQ(WriteListFileBytes(locked, {0xFF, 0xFE, 'A', 0}), ListWriteResult::Done);
    // An flock belongs to the open file description, so this separate open conflicts with those of
    // the tested functions even though they run in the same process.
    const int holder = ::open(locked.c_str(), O_RDWR);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // The lock has to be tried before the file is truncated; otherwise a refused write would
    // already have emptied it.
    EXPECT_EQ(WriteListFileBytes(locked, {0xFF, 0xFE}), ListWriteResult::CannotCreate);
    EXPECT_EQ(ReadListFileBytes(locked, read), ListReadResult::Failed);
    ::close(holder);
    EXPECT_EQ(ReadAll(locked), (Bytes{0xFF, 0xFE, 'A', 0}));  // left as it was
}

TEST_F(ListFileOnDiskTest, FilesAboveTheSizeLimitAreNotRead) {
    for (const std::size_t size : {kMaxListFileBytes, kMaxListFileBytes + 1}) {
        const std::string path = Path("big.txt");
        std::ofstream(path, std::ios::binary | std::ios::trunc).close();
        std::filesystem::resize_file(path, size);  // zero bytes, made at once
        Bytes read;
        const ListReadResult result = ReadListFileBytes(path, read);
        EXPECT_EQ(result,
                  size > kMaxListFileBytes ? ListReadResult::TooLarge : ListReadResult::Done)
            << size;
        EXPECT_EQ(read.size(), size > kMaxListFileBytes ? 0 : size);
    }
}

TEST_F(ListFileOnDiskTest, AWriteThatStopsIsReported) {
    // A file size limit makes the write stop part way, as a full disk does.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit returns
    // an error instead.
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is checked only after the limit and the signal handler are restored, since both
    // apply to the whole process and could disturb the test output.
    const ListWriteResult result = WriteListFileBytes(Path("big.txt"), Bytes(100, 0x41));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
    EXPECT_EQ(result, ListWriteResult::WriteFailed);
}

}  // namespace
}  // namespace portscope
