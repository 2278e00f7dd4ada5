// Whether two output paths name one file, on files and links the test makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PictureFixtures.h"
#include "tool/converters/ConverterFiles.h"

namespace pixmodo {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteFile;

TEST(SameFile, EveryWayToReachOneFileIsSeenAndOtherFilesAreNot) {
    TempFolder folder;
    const std::string d = folder.Text();
    WriteFile(d + "a.bin", {1});
    WriteFile(d + "b.bin", {1});
    fs::create_directory(d + "sub");
    fs::create_symlink(d + "a.bin", d + "link-to-a");
    fs::create_hard_link(d + "a.bin", d + "hard-a");
    fs::create_symlink("new.bin", d + "link-to-new");  // target not there yet
    fs::create_symlink("link-to-new", d + "link-to-link");
    fs::create_symlink(d + "sub", d + "sublink");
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
        EXPECT_EQ(SameFile(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(SameFile(platform::Utf8ToUnicode(c.b), platform::Utf8ToUnicode(c.a)), c.same)
            << c.a << " / " << c.b;
    }
    fs::current_path(earlierFolder);
}

}  // namespace
}  // namespace pixmodo
