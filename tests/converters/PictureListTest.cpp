/*
 * Checks which file names count as pictures, which kind a path has, how a folder is cut from a
 * path, and how a folder listing is put together. The first three are plain tables of input and
 * result. The listing test replaces the file system with a map and a callback, which also records
 * the folders asked for, so both the result and the search behind it can be compared.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tool/converters/PictureList.h"

namespace pixmodo {
namespace {

using platform::AnsiString;
using Names = std::vector<AnsiString>;

// Only the first dot counts: "d.jpeg.bak" gives "jpeg.bak" and "x..png" gives ".png", neither of
// which is accepted. Extensions pass in all lower or all upper case, not mixed, and an empty name
// before the dot is allowed.
TEST(PictureList, NamesArePicturesByTheTextAfterTheirFirstDot) {
    for (const char* name :
         {"a.png", "b.JPG", "x.bmp", "y.BMP", "z.jpeg", "w.JPEG", "v.jpg", "u.PNG", ".png"}) {
        EXPECT_TRUE(IsPictureName(name)) << name;
    }
    for (const char* name : {"c.Png", "d.jpeg.bak", "readme", "abcpng", ".hidden.png", "x..png",
                             "a.gif", "a.png ", ""}) {
        EXPECT_FALSE(IsPictureName(name)) << name;
    }
}

// The whole path is searched, folders included, so "/a.png.old/b.jpg" is kind 1. "/p/a.bmp.jpg" is
// kind 2 although .bmp stands earlier in the text. A match at the very start does not count, hence
// 0 for ".png".
TEST(PictureList, KindIsTheFirstExtensionFoundAfterTheFirstCharacter) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"/p/a.png", 1},     {"/p/a.PNG", 1},  {"/p/a.jpg", 2},
        {"/p/a.JPEG", 2},    {"/p/a.jpeg", 2}, {"/p/a.bmp", 3},
        {"/p/a.BMP", 3},     {"/p/a.gif", 0},  {"/a.png.old/b.jpg", 1},
        {"/p/a.bmp.jpg", 2}, {"/p/a.Png", 0},  {".png", 0},
        {"x.png", 1},        {"", 0},          {"/p/readme", 0},
    };
    for (const auto& [path, kind] : cases) EXPECT_EQ(PictureKindOf(path), kind) << path;
}

TEST(PictureList, FolderOfAPathKeepsItsLastSlash) {
    EXPECT_EQ(FolderOfPicturePath("/pics/sub/a.png"), "/pics/sub/");
    // Without a slash there is nothing to cut, and the name is expected back whole.
    EXPECT_EQ(FolderOfPicturePath("a.png"), "a.png");
}

TEST(PictureList, SubFolderPicturesStandAtTheSubFoldersPlace) {
    // A fake search: folder -> entries in the order the search returns them.
    const std::map<AnsiString, Names> tree = {
        {"/p/",
         {".", "a.png", "c.Png", "sub", "..", "d.jpeg.bak", "readme", "b.JPG", "empty", "x.bmp"}},
        {"/p/sub/", {"..", "e.bmp", "deep", ".", "g.gif", "h.jpg"}},
        {"/p/sub/deep/", {"f.bmp"}},
        {"/p/empty/", {".", ".."}},
    };
    std::vector<AnsiString> searched;
    const FolderEntries entries = [&](const AnsiString& folder) {
        searched.push_back(folder);
        // Entries such as "readme" have no folder in the map and yield an empty list, as a search
        // inside a plain file would find nothing.
        const auto found = tree.find(folder);
        return found == tree.end() ? Names{} : found->second;
    };
    // This call also fills `searched`, so it must come before the check of that list. The pictures
    // of "sub" appear between a.png and b.JPG, where "sub" stood, and f.bmp is absent because
    // "deep" lies a level too far down.
    EXPECT_EQ(ListPictures("/p/", entries),
              (Names{"/p/a.png", "/p/sub/e.bmp", "/p/sub/h.jpg", "/p/b.JPG", "/p/x.bmp"}));
    // Every entry that is no picture is searched one level down, files too;
    // there is no deeper level.
    EXPECT_EQ(searched,
              (Names{"/p/", "/p/c.Png/", "/p/sub/", "/p/d.jpeg.bak/", "/p/readme/", "/p/empty/"}));
}

}  // namespace
}  // namespace pixmodo
