/*
 * Checks the helpers that pick GIF names out of a folder's entries and split a path into folder
 * and name. They work on text alone, so the paths used here need not exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/converters/GifList.h"

namespace pixmodo {
namespace {

using platform::AnsiString;
using platform::UnicodeString;

TEST(GifList, NamesWhoseTextAfterTheFirstDotIsGif) {
    const struct {
        const char* name;
        bool listed;
    } cases[] = {
        {"a.gif", true},    {"B.GIF", true}, {"Anim.Gif", false}, {"a.gif.bak", false},
        {"a.b.gif", false}, {"gif", false},  {"agif", false},     {".gif", true},
        {"x.gif", true},  // a folder of this name is listed too
        {"a.GIF ", false},  {"a.", false},   {"", false},
    };
    // The part after the first dot must be gif or GIF in one case throughout: a.b.gif yields b.gif
    // and fails, as does the mixed Gif.
    for (const auto& c : cases) EXPECT_EQ(IsGifName(c.name), c.listed) << c.name;
}

TEST(GifList, KeepsTheSearchOrderAndLeavesOutDotEntries) {
    const std::vector<AnsiString> entries = {"z.gif", ".",     "readme", "..",
                                             "a.GIF", "m.png", "b.gif"};
    EXPECT_EQ(GifNamesOf(entries), (std::vector<AnsiString>{"z.gif", "a.GIF", "b.gif"}));
}

TEST(GifList, FolderAndNameOfAPath) {
    EXPECT_EQ(GifFolderOf("/home/u/gifs/a.gif"), "/home/u/gifs/");
    EXPECT_EQ(GifFolderOf("a.gif"), "");
    EXPECT_EQ(FileNameOf(u"/home/u/gifs/a.gif"), u"a.gif");
    EXPECT_EQ(FileNameOf(u"a.gif"), u"a.gif");
    EXPECT_EQ(FileNameOf(u"/x/"), u"");

    const UnicodeString longName = UnicodeString(140, u'n') + u".gif";
    // Names are cut to 129 characters: 144 become 129, while 125 plus the four of .gif just fit.
    EXPECT_EQ(FileNameOf(u"/x/" + longName), longName.substr(0, 129));
    const UnicodeString exact = UnicodeString(125, u'n') + u".gif";
    EXPECT_EQ(FileNameOf(u"/x/" + exact), exact);
}

}  // namespace
}  // namespace pixmodo
