/*
 * Runs a whole build on one picture bin with a chosen command list and checks where the result
 * ends up. A list in the wrong order ends in the error window, records that do not fit end in an
 * exception box, and a good list ends as records in the written image. In both failing cases the
 * output folder has to stay empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BuilderFixture.h"
#include "tool/flashimage/CommandErrorWindow.h"

namespace pixmodo::testing {
namespace {

using Texts = std::vector<std::u16string>;

// "Make Bin" on one picture bin and a project with the given commands.
class CommandMakeBinTest : public BuilderTest {
  protected:
    CommandMakeBinTest() {
        // The build reports through the global Form10, so the fixture puts its own window there
        // and the destructor puts the old one back.
        previous_ = Form10;
        Form10 = &errorWindow_;
        AddPictureBin("Picture-.bin", {{4, 2}});
    }
    ~CommandMakeBinTest() override { Form10 = previous_; }

    void Build(const std::vector<std::string>& commands) {
        WriteAll(bins_ / "project.ini", ProjectText(commands));
        InputBinFiles();
        // Drops what loading the folder recorded, so the checks see the build alone.
        user_.ClearRecords();
        MakeBin();
    }

    TForm10 errorWindow_;
    TForm10* previous_ = nullptr;
};

TEST_F(CommandMakeBinTest, AWrongOrderShowsTheReportAndWritesNothing) {
    Build({"C4h#02:1", "C4h#00:2"});
    EXPECT_TRUE(errorWindow_.Visible());
    EXPECT_EQ(errorWindow_.Memo1->Lines().ToVector(),
              (Texts{u"Command C4h error:", u"C4h#02:1", u"C4h#00:2", u"", u"New command C4h:",
                     u"C4h#00:2", u"C4h #01:", u"C4h#02:1", u""}));
    EXPECT_TRUE(user_.Messages().empty());
    EXPECT_TRUE(user_.Exceptions().empty());
    EXPECT_TRUE(user_.Dialogs().empty());
    EXPECT_TRUE(std::filesystem::is_empty(out_));
}

TEST_F(CommandMakeBinTest, RecordsTooLargeForTheImageStopTheBuildWithAMessage) {
    std::string line = "9Ch:";
    for (int i = 0; i < 500; ++i) line += "1,";
    // This gives 250 lines of 500 numbers, 125000 in all, against the 124928 bytes between 0x1800
    // and 0x20000.
    Build(std::vector<std::string>((0x20000 - 0x1800) / 500 + 1, line));
    ASSERT_EQ(user_.Exceptions().size(), 1u);
    EXPECT_EQ(user_.Exceptions()[0].rfind(u"Command records do not fit in the image: 9Ch:1,1,", 0),
              0u);
    EXPECT_TRUE(user_.Dialogs().empty());
    EXPECT_TRUE(std::filesystem::is_empty(out_));
}

TEST_F(CommandMakeBinTest, CompiledRecordsAreInTheUserInfoImage) {
    Build({"C4h#00:1,2,3,4", "C4h#01:5", "84h#00:7"});
    const std::string info = ReadAll(out_ / "UserInfo.bin");
    ASSERT_EQ(info.size(), 0x20000u);
    // The entry of a code lies at 0x200 + 4 * (code - 0x80). It holds the record address 0x1800,
    // the 2 lines and their 9 bytes.
    EXPECT_EQ(info.substr(0x200 + 4 * 0x44, 4), std::string("\x18\x00\x02\x09", 4));
    // The 84h line with its single number gives no record, so its entry keeps the FF fill.
    EXPECT_EQ(info.substr(0x200 + 4 * 0x04, 4), std::string(4, '\xFF'));
    EXPECT_EQ(info.substr(0x1800, 10), std::string("\x00\x01\x00\x02\x00\x03\x04\x00\x05\xFF", 10));
    EXPECT_FALSE(errorWindow_.Visible());
}

}  // namespace
}  // namespace pixmodo::testing
