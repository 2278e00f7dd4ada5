/*
 * Splits project file bytes into lines, joins lines back into bytes and checks that a load, save,
 * load cycle settles. The splitter puts a line of one space for a blank line and before a section
 * name; the writer drops control characters and ends lines with CR LF, so a saved file must load
 * with the same number of lines. The path helpers are checked separately on plain strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/flashimage/PathRules.h"
#include "tool/flashimage/ProjectFile.h"

namespace pixmodo {
namespace {

using Lines = std::vector<std::string>;

// "[INFO]" gets a " " line in front, but "[INFO]\r" and "x [INFO]" do not; the unterminated last
// line "b" gets one too. Tabs widen to eight spaces before the cut at 1024, so 1020 letters and a
// tab keep four spaces and lose "zz".
TEST(ProjectFileLoad, LineRules) {
    const std::string longLine(1500, 'a');
    const struct {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"[INFO]\nPCVersion: 1.2\n\n[USERCMD]\n80h#00:1\n",
         {" ", "[INFO]", "PCVersion: 1.2", " ", " ", "[USERCMD]", "80h#00:1"}},
        {"[INFO]\r\nPCVersion: 1.2\r\n\r\n[USERCMD]\r\n80h#00:1\r\n",
         {"[INFO]\r", "PCVersion: 1.2\r", "\r", "[USERCMD]\r", "80h#00:1\r"}},
        {"a\nb", {"a", " ", "b"}},
        {"\n\n", {" ", " "}},
        {"", {}},
        {"x [INFO]\n", {"x [INFO]"}},
        {"a\tb\n", {"a        b"}},
        {longLine + "\n", {std::string(1024, 'a')}},
        {std::string(1020, 'a') + "\tzz\n", {std::string(1020, 'a') + "    "}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitProjectFile(c.bytes), c.lines) << c.bytes;
}

TEST(ProjectFileSave, StripsControlCharactersAndEndsLinesWithCrLf) {
    // Bytes below 0x20 go, but 0x7F and those from 0x80 up stay: a signed comparison would drop
    // the GBK text.
    EXPECT_EQ(StripControlChars("a\rb\tc\x01\x1f d\x7f\xd6\xd0"), "abc d\x7f\xd6\xd0");
    EXPECT_EQ(ProjectFileText({}), "");
    EXPECT_EQ(ProjectFileText({" ", "[INFO]\r", "x"}), " \r\n[INFO]\r\nx\r\n");
}

TEST(ProjectFileSave, SavedFileLoadsAndSavesAgainUnchanged) {
    // A comment in the system code page (GBK) survives both ways.
    const std::string original =
        "[INFO]\nPCVersion: 1.2 /\xd6\xd0\xce\xc4\n\nXSIZE:\t800\r\n[USERCMD]\n80h#00:1,2";
    const auto first = SplitProjectFile(original);
    const std::string saved = ProjectFileText(first);
    const auto reloaded = SplitProjectFile(saved);
    // No blank line is added a second time before the section names.
    EXPECT_EQ(reloaded.size(), first.size());
    const std::string savedAgain = ProjectFileText(reloaded);
    EXPECT_EQ(savedAgain, saved);
    EXPECT_EQ(SplitProjectFile(savedAgain), reloaded);
    EXPECT_NE(saved.find("/\xd6\xd0\xce\xc4\r\n"), std::string::npos);
}

// "/x" comes back whole, like a bare name, although it has a slash. An extension counts wherever
// it occurs in the name, case included: "my.bins" contains ".bin", while "Name.BIN" gets a second
// one.
TEST(PathRules, FolderOfPathAndExtensions) {
    const std::pair<const char*, const char*> folders[] = {
        {"/home/u/p/project.ini", "/home/u/p/"},
        {"project.ini", "project.ini"},
        {"", ""},
        {"/x", "/x"},
        {"/a/", "/a/"},
    };
    for (const auto& [path, folder] : folders) EXPECT_EQ(FolderOfPath(path), folder) << path;

    const struct {
        const char* name;
        const char* extension;
        const char* result;
    } names[] = {
        {"project", ".ini", "project.ini"}, {"PROJECT.INI", ".ini", "PROJECT.INI.ini"},
        {"a.ini.bak", ".ini", "a.ini.bak"}, {"Name.BIN", ".bin", "Name.BIN.bin"},
        {"my.bins", ".bin", "my.bins"},     {"UserInfo.bin", ".txt", "UserInfo.bin.txt"},
    };
    for (const auto& n : names) EXPECT_EQ(WithExtension(n.name, n.extension), n.result);
}

}  // namespace
}  // namespace pixmodo
