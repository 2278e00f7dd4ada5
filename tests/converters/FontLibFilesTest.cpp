// The string font header, output names, appending to the output bin and
// reading the string font's source text, on files the tests make.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "PictureFixtures.h"
#include "tool/converters/FontLibFiles.h"

namespace pixmodo {
namespace {

using testing::Bytes;

// Checks the file side of the font tools: the string font's 12-byte header and total size, the
// ".bin" rule for output names, appending to a bin and reading source text. The file tests work in
// temporary folders of their own and cause real failures with a lock, a directory, a missing
// folder and a size limit. After a failed append they also check that the file's content is as it
// was before.
TEST(FontLibFiles, StringFontHeaderIsMagicCountAndCellSize) {
    EXPECT_EQ(StringFontHeader(3, 16, 16),
              (Bytes{'Q', 'o', 'r', 'x', 'F', 'o', 'n', 't', 0x00, 0x03, 0x10, 0x10}));
    // Count high byte first; sizes keep their low 8 bits.
    EXPECT_EQ(StringFontHeader(0x1234, 300, 24),
              (Bytes{'Q', 'o', 'r', 'x', 'F', 'o', 'n', 't', 0x12, 0x34, 44, 24}));
    // 12 header bytes plus 34 for each character, its 32 glyph bytes and 2 more: 12 + 3 * 34 =
    // 114.
    EXPECT_EQ(StringFontSize(3, 32), 114);
    EXPECT_EQ(StringFontSize(0, 32), 12);
}

TEST(FontLibFiles, BinExtensionIsAddedUnlessThePathHoldsIt) {
    struct Case {
        std::string chosen, used;
    };
    // The search is case-sensitive and covers the whole path, so ".BIN" still gets the extension,
    // while ".bin" in a folder name or at the start of ".binary" prevents it.
    for (const Case& c : std::vector<Case>{{"/out/Font_C1_16", "/out/Font_C1_16.bin"},
                                           {"/out/Font_.bin", "/out/Font_.bin"},
                                           {"/out/FONT.BIN", "/out/FONT.BIN.bin"},
                                           {"/x.bin/font", "/x.bin/font"},
                                           {"/out/a.binary", "/out/a.binary"}}) {
        EXPECT_EQ(FontBinNameWithExtension(c.chosen), c.used);
    }
}

TEST(FontLibFiles, AppendsAfterWhatTheFileHolds) {
    testing::TempFolder folder;
    const std::string path = folder.Text() + "Font_.bin";
    ASSERT_EQ(AppendFontBin(path, Bytes{1, 2, 3}), FontBinWrite::Done);
    ASSERT_EQ(AppendFontBin(path, Bytes{4, 5}), FontBinWrite::Done);
    EXPECT_EQ(testing::ReadFile(path), (Bytes{1, 2, 3, 4, 5}));
}

TEST(FontLibFiles, AFileThatCannotBeOpenedIsReported) {
    testing::TempFolder folder;
    const std::string locked = folder.Text() + "locked.bin";
    const int fd = open(locked.c_str(), O_RDWR | O_CREAT, 0644);
    // An flock lock belongs to the open file description, so it also conflicts with a second open
    // of the file in this same process.
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(AppendFontBin(locked, Bytes{1}), FontBinWrite::NotOpened);
    close(fd);
    EXPECT_EQ(AppendFontBin(folder.Text(), Bytes{1}), FontBinWrite::NotOpened);
    EXPECT_EQ(AppendFontBin(folder.Text() + "missing/x.bin", Bytes{1}), FontBinWrite::NotOpened);
    // The refused append must leave the file empty; it exists because open created it above.
    EXPECT_TRUE(testing::ReadFile(locked).empty());
}

TEST(FontLibFiles, AFullDiskEndsTheWriteAndKeepsTheEarlierContent) {
    testing::TempFolder folder;
    const std::string path = folder.Text() + "Font_.bin";
    testing::WriteFile(path, Bytes(100, 0xAA));
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the size limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write fails with an error instead.
    const sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    // The 100 old bytes and part of the new ones fit under 4096, so the write can fail midway with
    // some data already in the file.
    limit.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
    const FontBinWrite result = AppendFontBin(path, Bytes(10000, 0x55));
    // The limit applies to the whole process, so it is put back before the checks and before the
    // signal handler is restored.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(result, FontBinWrite::WriteFailed);
    // Exactly the old 100 bytes: the part written before the failure must be gone too.
    EXPECT_EQ(testing::ReadFile(path), Bytes(100, 0xAA));
}

TEST(FontLibFiles, SourceTextEndsAtItsFirstZeroByte) {
    testing::TempFolder folder;
    const std::string path = folder.Text() + "text";
    testing::WriteFile(path, Bytes{'A', 'B', '\r', '\n', 0xBA, 0xBA, 0x00, 'C'});
    // Line breaks and double-byte characters stay as they are; the zero byte and the C after it
    // are dropped.
    EXPECT_EQ(ReadStringSource(path), std::optional<std::string>("AB\r\n\xBA\xBA"));
    testing::WriteFile(path, Bytes{});
    // An empty file gives an empty string, which callers can tell from the nullopt of a missing
    // file or a directory.
    EXPECT_EQ(ReadStringSource(path), std::optional<std::string>(""));
    EXPECT_EQ(ReadStringSource(folder.Text() + "missing.txt"), std::nullopt);
    EXPECT_EQ(ReadStringSource(folder.Text()), std::nullopt);
}

}  // namespace
}  // namespace pixmodo
