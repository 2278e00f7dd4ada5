/*
 * Tests the command error window by itself and then together with the builder window, without
 * reading or writing files. The command list goes straight into ListBox2; CheckCommandOrder reads
 * it and fills the memo of the window in the global Form10, while CompileCommands writes records
 * and their table entries into InfoImage. Because the steps that normally prepare a build are left
 * out, a test that compiles must first set the image size, the picture count and the sets itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ScriptedUser.h"
#include "tool/flashimage/CommandCompiler.h"
#include "tool/flashimage/CommandErrorWindow.h"
#include "tool/flashimage/FlashImageBuilderWindow.h"

namespace pixmodo {
namespace {

using Texts = std::vector<std::u16string>;

TEST(CommandErrorWindowTest, IsCreatedHiddenWithItsCaptionAndMemo) {
    // Declared before the window, so it is destroyed after it.
    platform::ScriptedUser user;
    TForm10 form;
    EXPECT_EQ(form.Caption(), u"Ini error message");
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(form.ClientWidth(), 703);
    EXPECT_EQ(form.ClientHeight(), 517);
    EXPECT_EQ(form.Memo1->Name(), u"Memo1");
    EXPECT_EQ(form.Memo1->Lines().ToVector(), Texts{u"Memo1"});
    // The memo fills the window.
    EXPECT_EQ(form.Memo1->Width(), 703);
    EXPECT_EQ(form.Memo1->Height(), 517);

    form.Show();
    EXPECT_TRUE(form.Visible());
    form.Close();
    EXPECT_FALSE(form.Visible());
}

TEST(CommandErrorWindowTest, IsCreatedOnFirstUseAndForgottenWhenDestroyed) {
    platform::ScriptedUser user;
    TForm10* previous = Form10;
    // ErrorWindow() creates a window only while the global is null, so the test clears it first
    // and restores the saved pointer at the end.
    Form10 = nullptr;
    TForm10& window = ErrorWindow();
    EXPECT_EQ(&window, Form10);
    EXPECT_EQ(&ErrorWindow(), &window);
    // The destructor has to clear the global; otherwise a later ErrorWindow() would return a
    // destroyed window.
    delete Form10;
    EXPECT_EQ(Form10, nullptr);
    Form10 = previous;
}

// The builder window with the error window beside it, as the program has them.
class BuilderCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = Form10;
        Form10 = &errorWindow_;
    }
    // Runs before the members are destroyed, so Form10 does not outlive errorWindow_ as a dangling
    // pointer.
    void TearDown() override { Form10 = previous_; }

    // Puts ten fixed lines before the commands. Even a single command then makes eleven, enough
    // for the list to be examined.
    void SetCommandList(const std::vector<std::u16string>& commands) {
        platform::TStrings& items = builder_.ListBox2->Items();
        items.Clear();
        for (const char16_t* line :
             {u"", u"[INFO]", u"A=1", u"B=2", u"C=3", u"D=4", u"E=5", u"F=6", u"", u"[USERCMD]"})
            items.Add(line);
        for (const std::u16string& line : commands) items.Add(line);
    }

    platform::ScriptedUser user_;
    TForm8 builder_;
    TForm10 errorWindow_;
    TForm10* previous_ = nullptr;
};

TEST_F(BuilderCommandsTest, AWrongOrderFillsAndShowsTheErrorWindow) {
    SetCommandList({u"80h#01:1,2", u"80h#00:3,4", u"80h#03:5,6"});
    EXPECT_EQ(builder_.CheckCommandOrder(), 1);
    EXPECT_TRUE(errorWindow_.Visible());
    EXPECT_EQ(errorWindow_.Memo1->Lines().ToVector(),
              (Texts{u"Command 80h error:", u"80h#01:1,2", u"80h#00:3,4", u"80h#03:5,6", u"",
                     u"New command 80h:", u"80h#00:3,4", u"80h#01:1,2", u"80h #02:", u"80h#03:5,6",
                     u""}));

    // A later check that passes empties the memo and leaves the window as it was.
    SetCommandList({u"80h#00:3,4", u"80h#01:1,2"});
    EXPECT_EQ(builder_.CheckCommandOrder(), 0);
    EXPECT_TRUE(errorWindow_.Memo1->Lines().ToVector().empty());
    EXPECT_TRUE(errorWindow_.Visible());
    EXPECT_TRUE(user_.Messages().empty());
}

TEST_F(BuilderCommandsTest, AListWithoutSectionStopsWithoutReport) {
    platform::TStrings& items = builder_.ListBox2->Items();
    items.Clear();
    // Eleven lines in the wrong order but with no section line: the result is 1 as for a wrong
    // order, yet there is no report. The return value alone therefore does not tell whether the
    // window was shown.
    for (int i = 0; i < 11; ++i) items.Add(i == 0 ? u"80h#01:1" : u"80h#00:1");
    EXPECT_EQ(builder_.CheckCommandOrder(), 1);
    EXPECT_FALSE(errorWindow_.Visible());
    EXPECT_TRUE(errorWindow_.Memo1->Lines().ToVector().empty());
}

TEST_F(BuilderCommandsTest, CompilesIntoTheImageAndTracesA4hLines) {
    SetCommandList({u"82h#00:1,2,3,4", u"A4h#00:KPT1,2,3,4,0,6,7,8", u"A4h#01:1,2"});
    builder_.ImageSize = 0x20000;
    builder_.PictureCount = 0;
    builder_.Sets.KeyNumSetCount = 1;
    // The fifth number of the A4h line, 0, picks this set, and its 100 and 111 appear in the
    // record as 00 64 00 6F.
    builder_.Sets.KeyNumSetTable[0] = {100, 111};
    // With every byte at FF, anything the compiler writes stands out.
    std::fill(builder_.InfoImage.begin(), builder_.InfoImage.end(), 0xFF);

    builder_.CompileCommands();

    const std::vector<std::uint8_t>& image = builder_.InfoImage;
    // Entry of 82h, at 0x200 + 4 * 2: address 0x1800, one line, seven bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 0x208, image.begin() + 0x20C),
              (std::vector<std::uint8_t>{0x18, 0x00, 0x01, 0x07}));
    // Entry of A4h, at 0x200 + 4 * 0x24. Its record starts at 0x1807, right after the seven bytes
    // of 82h. The count is 1 although there are two A4h lines, because the one with only two
    // numbers adds no record.
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 0x290, image.begin() + 0x294),
              (std::vector<std::uint8_t>{0x18, 0x07, 0x01, 0x0F}));
    EXPECT_EQ(
        std::vector<std::uint8_t>(image.begin() + 0x1807, image.begin() + 0x1816),
        (std::vector<std::uint8_t>{0x00, 0x0F, 1, 2, 3, 4, 0x00, 0x64, 0x00, 0x6F, 6, 0, 7, 0, 8}));
    // The short second line is still traced, with nothing after "A4:".
    EXPECT_EQ(builder_.Memo1->Lines().ToVector(),
              (Texts{u"Memo1", u"A4h#00:KPT1,2,3,4,0,6,7,8", u"KPT:8", u"A4 Start:25",
                     u"A4:00 0F 01 02 03 04 00 64 00 6F 06 00 07 00 08 ", u"A4h#01:1,2", u"KPT:0",
                     u"A4:"}));
}

TEST_F(BuilderCommandsTest, RecordsStopBefore0x7000WhenThePictureTableGoesOnThere) {
    std::u16string line = u"9Ch:";
    for (int i = 0; i < 500; ++i) line += u"1,";
    // This gives 46 lines of 500 numbers, 23000 in all, against the 22528 bytes between 0x1800 and
    // 0x7000.
    SetCommandList(std::vector<std::u16string>((0x7000 - 0x1800) / 500 + 1, line));
    builder_.ImageSize = 0x20000;
    // The picture table at 0x602 has room for 341 entries of 12 bytes before the font table at
    // 0x1600. The 342nd goes to 0x7000, which lowers the limit for records from the image size to
    // that address.
    builder_.PictureCount = 342;
    std::fill(builder_.InfoImage.begin(), builder_.InfoImage.end(), 0xFF);

    EXPECT_THROW(builder_.CompileCommands(), ECommandRegionError);
    const std::vector<std::uint8_t>& image = builder_.InfoImage;
    // The exception has to come before the first byte past the limit is written, not after.
    EXPECT_TRUE(
        std::all_of(image.begin() + 0x7000, image.end(), [](std::uint8_t b) { return b == 0xFF; }));
}

}  // namespace
}  // namespace pixmodo
