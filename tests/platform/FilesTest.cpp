// Locked files, deletion and folder search on real files in a temporary
// folder.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "CoreFixtures.h"
#include "platform/Files.h"

using namespace platform;
using coretest::Bytes;
using coretest::TempFolder;

namespace {

// GBK bytes of 中文 and their UTF-8 name on disk.
const char kGbkName[] = "\xD6\xD0\xCE\xC4.bin";
const char kUtf8Name[] = "中文.bin";

// Asks stat() directly with the UTF-8 name, so the answer does not depend on the platform
// functions under test. It is true for folders as well as files, and it follows symbolic links.
bool ExistsOnDisk(const std::string& utf8Path) {
    struct stat info {};
    return ::stat(utf8Path.c_str(), &info) == 0;
}

TEST(CreateFileRW, CreatesReadsWritesSeeksAndTruncates) {
    TempFolder folder;
    const std::string path = folder / "out.bin";
    TFileHandle file = CreateFileRW(AnsiString(path));
    ASSERT_TRUE(file.Valid());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The expected mode is 0644 less the bits of the process's umask: a mask of 022 leaves 0644, a
    // mask of 077 leaves 0600.
    EXPECT_EQ(
        info.st_mode & 0777, 0644 & ~[] {
            // umask() can only be read by setting it, so it is set to 0 and put back at once. Left
            // at 0, it would change the mode of files created later in this process.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            return mask;
        }());

    EXPECT_EQ(file.Size(), 0);
    EXPECT_EQ(file.Write("abcdef", 6), 6);
    EXPECT_EQ(file.Size(), 6);
    EXPECT_EQ(file.Seek(2, TSeekOrigin::Begin), 2);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "cde");
    // The read of three bytes from offset 2 left the position at 5, so one step back is 4.
    EXPECT_EQ(file.Seek(-1, TSeekOrigin::Current), 4);
    EXPECT_EQ(file.Seek(0, TSeekOrigin::End), 6);
    // Zero means the end of the file. The value -1 is kept for failures, such as the calls on the
    // closed handle below.
    EXPECT_EQ(file.Read(buffer, 8), 0);  // at the end
    // The position is still 6, so the file becomes the 8 bytes "abcdefXY" before the cut to 3.
    EXPECT_TRUE(file.WriteAll("XY", 2));
    EXPECT_TRUE(file.Truncate(3));
    file.Close();
    EXPECT_FALSE(file.Valid());
    EXPECT_EQ(file.Read(buffer, 1), -1);
    EXPECT_EQ(file.Write("a", 1), -1);
    EXPECT_EQ(coretest::ReadBytes(path), (Bytes{'a', 'b', 'c'}));
}

TEST(CreateFileRW, OpensAnExistingFileWithoutClearingIt) {
    TempFolder folder;
    const std::string path = folder / "keep.bin";
    coretest::WriteBytes(path, {1, 2, 3});
    TFileHandle file = CreateFileRW(Utf8ToUnicode(path));
    ASSERT_TRUE(file.Valid());
    EXPECT_EQ(file.Size(), 3);
    // The seek puts the new byte after the old ones; they must all still be there when the file is
    // read back.
    EXPECT_EQ(file.Seek(0, TSeekOrigin::End), 3);
    EXPECT_EQ(file.Write("\x04", 1), 1);
    file.Close();
    EXPECT_EQ(coretest::ReadBytes(path), (Bytes{1, 2, 3, 4}));
}

TEST(CreateFileRW, IsRefusedToASecondHolderUntilTheFirstCloses) {
    TempFolder folder;
    const AnsiString path = folder / "locked.bin";
    TFileHandle first = CreateFileRW(path);
    ASSERT_TRUE(first.Valid());
    // Both handles belong to one process, so the refusal has to work between handles and not just
    // between processes. A classic fcntl() record lock would let this second open through.
    EXPECT_FALSE(CreateFileRW(path).Valid());
    EXPECT_FALSE(OpenFileRead(path).Valid());
    EXPECT_FALSE(DeleteFile(path));  // the holder keeps its file
    EXPECT_TRUE(FileExists(path));

    // Moving the handle keeps the lock; closing the new owner releases it.
    TFileHandle moved = std::move(first);
    // The moved-from handle must give up the file, or two owners could each close it.
    EXPECT_FALSE(first.Valid());
    EXPECT_FALSE(CreateFileRW(path).Valid());
    moved.Close();
    // `moved` is still in scope here, so it is Close() that releases the lock and not the end of
    // the handle's life.
    TFileHandle again = CreateFileRW(path);
    EXPECT_TRUE(again.Valid());
}

TEST(OpenFileRead, ReadsAnExistingFileAndCreatesNothing) {
    TempFolder folder;
    coretest::WriteBytes(folder / "in.bin", {9, 8, 7});
    TFileHandle in = OpenFileRead(AnsiString(folder / "in.bin"));
    ASSERT_TRUE(in.Valid());
    std::uint8_t buffer[4] = {};
    // Four bytes are asked for and the file has three: a short read returns the count it got.
    EXPECT_EQ(in.Read(buffer, 4), 3);
    EXPECT_EQ(buffer[2], 7);
    EXPECT_EQ(in.Write("x", 1), -1);  // read-only
    EXPECT_FALSE(OpenFileRead(AnsiString(folder / "missing.bin")).Valid());
    EXPECT_FALSE(ExistsOnDisk(folder / "missing.bin"));
}

TEST(CreateFileRW, RefusesWhatIsNoFileItCanOwn) {
    TempFolder folder;
    ASSERT_EQ(::mkdir((folder / "sub").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0644), 0);
    // Opening a pipe for reading normally waits for a writer, so a wrong answer there could hang
    // the test instead of failing it. In the last path 0x81 begins a two-byte GBK character, which
    // 0x20 cannot complete.
    const AnsiString cases[] = {
        "",
        folder / "sub",
        folder / "pipe",                 // would block a reader
        folder / "no/such/folder.bin",   // missing folder
        folder / "bad\x81\x20name.bin",  // no character of the code page
    };
    for (const AnsiString& path : cases) {
        EXPECT_FALSE(CreateFileRW(path).Valid()) << path;
        EXPECT_FALSE(OpenFileRead(path).Valid()) << path;
    }
}

TEST(Paths, CodePageNamesAreUtf8OnDisk) {
    TempFolder folder;
    const AnsiString ansiPath = folder.Path() + "/" + kGbkName;
    {
        // The inner block ends the handle's life before DeleteFile() below, which refuses a file
        // that is still held.
        TFileHandle file = CreateFileRW(ansiPath);
        ASSERT_TRUE(file.Valid());
        EXPECT_EQ(file.Write("z", 1), 1);
    }
    EXPECT_TRUE(ExistsOnDisk(folder / kUtf8Name));
    EXPECT_TRUE(FileExists(ansiPath));
    EXPECT_TRUE(FileExists(Utf8ToUnicode(folder / kUtf8Name)));
    // The two queries exclude each other: a file is no directory, and two lines down a directory
    // is no file.
    EXPECT_FALSE(DirectoryExists(ansiPath));
    EXPECT_TRUE(DirectoryExists(AnsiString(folder.Path())));
    EXPECT_FALSE(FileExists(AnsiString(folder.Path())));
    EXPECT_TRUE(DeleteFile(ansiPath));
    EXPECT_FALSE(ExistsOnDisk(folder / kUtf8Name));
}

TEST(DeleteFile, RemovesFilesOnly) {
    TempFolder folder;
    coretest::WriteBytes(folder / "old.bin", {1});
    ASSERT_EQ(::mkdir((folder / "dir").c_str(), 0755), 0);
    EXPECT_TRUE(DeleteFile(AnsiString(folder / "old.bin")));
    EXPECT_FALSE(ExistsOnDisk(folder / "old.bin"));
    EXPECT_FALSE(DeleteFile(AnsiString(folder / "old.bin")));  // already gone
    // A folder is refused even when it is empty.
    EXPECT_FALSE(DeleteFile(Utf8ToUnicode(folder / "dir")));
    EXPECT_TRUE(ExistsOnDisk(folder / "dir"));
}

using EntrySet = std::set<std::tuple<std::string, std::u16string, bool, long long>>;

// The size of a folder depends on the file system, so it is replaced by 0. Order is lost in the
// set; KeepsTheFileSystemsOrder checks it separately.
EntrySet AsSet(const std::vector<TSearchEntry>& entries) {
    EntrySet set;
    for (const TSearchEntry& e : entries)
        set.emplace(e.Name, e.WideName, e.IsDirectory, e.IsDirectory ? 0 : e.Size);
    return set;
}

TEST(FindFiles, ListsEveryEntryWithDotsAndCodePageNames) {
    TempFolder folder;
    coretest::WriteBytes(folder / "a.png", {1, 2, 3});
    coretest::WriteBytes(folder / "readme", {});
    coretest::WriteBytes(folder / kUtf8Name, {1});
    // The four bytes are one character in UTF-8, so the code-page name gets a single "?" while the
    // wide name keeps the character.
    coretest::WriteBytes(folder / "x\xF0\x9F\x98\x80.gif", {1, 2});  // no GBK form
    ASSERT_EQ(::mkdir((folder / "sub").c_str(), 0755), 0);
    coretest::WriteBytes(folder / "sub/inner.bmp", {1});

    // "readme" is listed for "*.*" although it has no dot, and the contents of "sub" do not appear
    // because the search does not descend.
    const EntrySet expected = {
        {".", u".", true, 0},
        {"..", u"..", true, 0},
        {"a.png", u"a.png", false, 3},
        {"readme", u"readme", false, 0},
        {kGbkName, Utf8ToUnicode(kUtf8Name), false, 1},
        {"x?.gif", Utf8ToUnicode("x\xF0\x9F\x98\x80.gif"), false, 2},
        {"sub", u"sub", true, 0},
    };
    EXPECT_EQ(AsSet(FindFiles(AnsiString(folder / "*.*"))), expected);
    EXPECT_EQ(AsSet(FindFiles(Utf8ToUnicode(folder / "*"))), expected);
    // The three entries are ".", ".." and inner.bmp.
    EXPECT_EQ(FindFiles(AnsiString(folder / "sub/*.*")).size(), 3u);
}

TEST(FindFiles, KeepsTheFileSystemsOrder) {
    TempFolder folder;
    for (const char* name : {"c.bmp", "a.bmp", "b.bmp", "e.bmp", "d.bmp"})
        coretest::WriteBytes(folder / name, {});
    // The expected order is taken from readdir() itself, since the file system need not return
    // names by creation or by alphabet. Nothing may be created in the folder between this listing
    // and FindFiles().
    std::vector<std::string> onDisk;
    DIR* dir = ::opendir(folder.Path().c_str());
    ASSERT_NE(dir, nullptr);
    while (const dirent* entry = ::readdir(dir)) onDisk.emplace_back(entry->d_name);
    ::closedir(dir);

    std::vector<std::string> listed;
    for (const TSearchEntry& e : FindFiles(AnsiString(folder / "*.*"))) listed.push_back(e.Name);
    EXPECT_EQ(listed, onDisk);
}

TEST(FindFiles, OtherPatternsMatchNamesAsThePlatformDoes) {
    TempFolder folder;
    for (const char* name : {"a.png", "A.PNG.bak", "b.gif", "apng"})
        coretest::WriteBytes(folder / name, {});
    struct Case {
        const char* pattern;
        std::set<std::string> names;
    };
    // Letter case is ignored, so "a.png*.*" finds "A.PNG.bak" too. "?" stands for exactly one
    // character: "?png" fits "apng" but not the five characters of "a.png".
    const Case cases[] = {
        {"*.gif", {"b.gif"}},
        {"a.png*.*", {"a.png", "A.PNG.bak"}},  // ".*" at the end may match nothing
        {"?png", {"apng"}},
        {"*.bmp", {}},
    };
    for (const Case& c : cases) {
        std::set<std::string> found;
        for (const TSearchEntry& e : FindFiles(AnsiString(folder / c.pattern)))
            found.insert(e.Name);
        EXPECT_EQ(found, c.names) << c.pattern;
    }
}

TEST(FindFiles, AnUnreadableFolderGivesNothing) {
    TempFolder folder;
    coretest::WriteBytes(folder / "file", {});
    EXPECT_TRUE(FindFiles(AnsiString(folder / "missing/*.*")).empty());
    EXPECT_TRUE(FindFiles(AnsiString(folder / "file/*.*")).empty());  // a file, no folder
    EXPECT_TRUE(FindFiles(AnsiString(folder / "bad\x81\x20/*.*")).empty());
}

TEST(SameFile, EveryWayToReachOneFileIsSeenAndOtherFilesAreNot) {
    namespace fs = std::filesystem;
    TempFolder folder;
    const std::string d = folder.Path() + "/";
    coretest::WriteBytes(d + "a.bin", {1});
    coretest::WriteBytes(d + "b.bin", {1});
    fs::create_directory(d + "sub");
    fs::create_symlink(d + "a.bin", d + "link-to-a");
    fs::create_hard_link(d + "a.bin", d + "hard-a");
    // The target is relative, so it is resolved from the link's own folder and not from the
    // current one.
    fs::create_symlink("new.bin", d + "link-to-new");  // target not there yet
    fs::create_symlink("link-to-new", d + "link-to-link");
    fs::create_symlink(d + "sub", d + "sublink");
    // The current folder belongs to the whole process. It is changed so that the bare name "a.bin"
    // reaches the test's file, and it must be restored for later tests.
    const fs::path earlierFolder = fs::current_path();
    fs::current_path(folder.Path());

    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {d + "a.bin", d + "a.bin", true},
        {d + "a.bin", "a.bin", true},
        {d + "a.bin", d + "sub/../a.bin", true},
        {d + "a.bin", d + "./a.bin", true},
        {d + "a.bin", d + "link-to-a", true},
        {d + "a.bin", d + "hard-a", true},
        {d + "new.bin", d + "link-to-new", true},
        {d + "new.bin", d + "link-to-link", true},
        {d + "sub/x.txt", d + "sublink/x.txt", true},
        // Not there, and reached through a file as if it were a folder: the
        // same path once ".." is taken out.
        {d + "x-Addr.txt", d + "x.bin/../x-Addr.txt", true},
        {d + "a.bin", d + "b.bin", false},
        {d + "new.bin", d + "other.bin", false},
        {d + "a.bin", d + "A.bin", false},
        {d + "a.bin", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameFile(AnsiString(c.a), AnsiString(c.b)), c.same) << c.a << " / " << c.b;
        // The arguments are swapped as well as widened, so this line checks the other overload and
        // that the answer does not depend on the order.
        EXPECT_EQ(SameFile(Utf8ToUnicode(c.b), Utf8ToUnicode(c.a)), c.same) << c.a << " / " << c.b;
    }
    // The loop uses EXPECT and not ASSERT, so a failed case still gets here and the folder is
    // restored.
    fs::current_path(earlierFolder);
}

TEST(GetCurrentDir, HasNoTrailingSlashAndUsesTheCodePage) {
    TempFolder folder;
    const std::string inner = folder / "中文";
    ASSERT_EQ(::mkdir(inner.c_str(), 0755), 0);
    // With a null buffer getcwd() allocates the result, which is why it is freed after the way
    // back.
    char* before = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(inner.c_str()), 0);
    const AnsiString current = GetCurrentDir();
    ASSERT_EQ(::chdir(before), 0);
    ::free(before);
    // The system reports the current folder with symbolic links resolved, so the expected path is
    // resolved too, in case the temporary folder is reached through a link.
    char* real = ::realpath(inner.c_str(), nullptr);
    // One side is in the code page and the other in UTF-8, so their bytes differ for the same
    // name. Both are converted to UTF-16 before comparing.
    EXPECT_EQ(AnsiToUnicode(current), Utf8ToUnicode(real));
    ::free(real);
    EXPECT_NE(current.back(), '/');
}

}  // namespace
