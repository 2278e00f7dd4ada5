// The font window on a system whose code page is BIG5 (locale id 1028).
// The code page is fixed for the life of a process, so the first test runs
// this program again with PIXMODO_CODEPAGE=950 and only the tests of the
// second group, which skip themselves on any other code page.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PictureFixtures.h"
#include "platform/ScriptedUser.h"
#include "tool/converters/FontLibWindow.h"

extern char** environ;

namespace pixmodo {
namespace {

using platform::UnicodeString;

TEST(FontLibTraditionalSystem, WindowTestsPassOnABig5System) {
    if (platform::SystemCodePage() == 950) GTEST_SKIP() << "this process already uses BIG5";
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string(*entry).rfind("PIXMODO_CODEPAGE=", 0) != 0)
            environment.emplace_back(*entry);
    }
    environment.emplace_back("PIXMODO_CODEPAGE=950");
    environment.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=TraditionalFontWindow.*";
    std::vector<char*> argv = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

class TraditionalFontWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (platform::SystemCodePage() != 950) GTEST_SKIP() << "needs the BIG5 system code page";
        user = std::make_unique<platform::ScriptedUser>();
        form = std::make_unique<TForm4>();
    }
    std::unique_ptr<platform::ScriptedUser> user;
    testing::TempFolder folder;
    std::unique_ptr<TForm4> form;
};

TEST_F(TraditionalFontWindow, StartsOnBig5InTheCodePageColours) {
    EXPECT_EQ(form->ComboBoxCode->ItemIndex(), 1);
    EXPECT_FALSE(form->ComboBoxCode->Enabled());
    EXPECT_EQ(form->Edit1->Text(), u"B5D8");
    EXPECT_EQ(form->EditUNIS->Text(), u"A140");
    EXPECT_EQ(form->EditUNIE->Text(), u"F9FF");
    // The first glyph is drawn on the code page colours without gray
    // conversion: its corner keeps the background colour, and the ink
    // colour shows where the character is.
    EXPECT_EQ(form->Glyph().Pixel(15, 15), 0x285049u);
    const std::vector<std::uint32_t>& pixels = form->Glyph().Pixels();
    EXPECT_NE(std::find(pixels.begin(), pixels.end(), 0xEFE09Cu), pixels.end());
    EXPECT_EQ(std::find(pixels.begin(), pixels.end(), 0xFFFFFFu), pixels.end());
    // Later showings go through the white cell with gray conversion.
    form->ScrollBar1->SetPosition(60);
    EXPECT_EQ(form->Glyph().Pixel(15, 15), 0xFFFFFFu);
    EXPECT_EQ(form->Edit1->Text(), u"B5D8");
}

TEST_F(TraditionalFontWindow, MakeBinDrawsEveryBig5CodeInTheCodePageColours) {
    form->EditFW->SetText(u"8");
    form->EditFH->SetText(u"1");
    form->EditCTLimit->SetText(u"256");
    const std::string bin = folder.Text() + "Font_B5";
    user->AnswerFile(platform::Utf8ToUnicode(bin));
    form->ButtonMakeBin->Click();
    EXPECT_EQ(testing::ReadFile(bin + ".bin"), testing::Bytes(89 * 160, 0xFF));
    EXPECT_EQ(user->Messages(), std::vector<UnicodeString>{u"BIG5 Font Lib ok"});
}

TEST_F(TraditionalFontWindow, TestCodeTakesTheBytesThroughTheCodePage) {
    user->AnswerFont(platform::TFontSpec{u"WenQuanYi Micro Hei", 16});
    form->ButtonSFont->Click();
    form->Edit1->SetText(u"A440");  // 一 in BIG5
    form->ButtonTest->Click();
    int ink = 0;
    for (std::uint32_t pixel : form->Glyph().Pixels()) ink += (pixel & 0xFF) < 200;
    EXPECT_GT(ink, 3);
    form->Edit1->SetText(u"0040");  // a zero lead byte: nothing drawn
    form->ButtonTest->Click();
    for (std::uint32_t pixel : form->Glyph().Pixels()) EXPECT_EQ(pixel, 0xFFFFFFu);
}

}  // namespace
}  // namespace pixmodo
