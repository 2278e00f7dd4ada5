// Start of Pixmodo_Tool: the windows in their order, the main window's menu.
#include <gtest/gtest.h>

#include "platform/FirstPaintWatch.h"
#include "platform/Forms.h"
#include "platform/ScriptedUser.h"
#include "tool/ToolForms.h"
#include "tool/converters/CursorToolWindow.h"
#include "tool/converters/FontLibWindow.h"
#include "tool/converters/GifToolWindow.h"
#include "tool/converters/PictureConverterWindow.h"
#include "tool/converters/WavToolWindow.h"
#include "tool/flashimage/BootloaderWindow.h"
#include "tool/flashimage/CombinerWindow.h"
#include "tool/flashimage/CommandErrorWindow.h"
#include "tool/flashimage/FlashImageBuilderWindow.h"

using namespace pixmodo;
using platform::Application;

namespace {

// The windows are global pointers, built anew before a test and destroyed after it. The scripted
// user is a member, so it exists before SetUp creates the windows and until TearDown has destroyed
// them.
class Startup : public ::testing::Test {
  protected:
    void SetUp() override { CreateToolForms(); }
    void TearDown() override { Application->DestroyForms(); }
    platform::ScriptedUser user;
};

TEST_F(Startup, TheFirstWindowCreatedIsTheMainWindow) {
    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(Application->MainForm(), Form1);
    EXPECT_EQ(Form1->Caption(), u"Pixmodo Tool V2.04  128K  Bmp ID two bytes");
    // The tool windows exist from the start but stay hidden until something shows them.
    for (platform::TForm* form : std::initializer_list<platform::TForm*>{
             Form2, Form3, Form4, Form5, Form6, Form7, Form8, Form10}) {
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->Visible());
    }
}

TEST_F(Startup, EveryMenuItemShowsItsWindow) {
    struct Item {
        const char16_t* name;
        platform::TForm* form;
        const char16_t* caption;
    };
    // In menu order after "Exit", which is why entry i here is compared with menu item i + 1.
    // Seven windows and "Exit" make the eight items; Form10 has none.
    const Item items[] = {
        {u"Bootloader1", Form2, u"Bootloader"},
        {u"ICON1", Form3, u"Cursor"},
        {u"Font1", Form4, u"Font"},
        {u"BinFile1", Form5, u"BinFile"},
        {u"GIFTool1", Form6, u"GIFTool"},
        {u"WAVTool1", Form7, u"WAVTool"},
        {u"Pixmodo1", Form8, u"Pixmodo"},
    };
    const auto& menu = Form1->MainMenu1->Items();
    ASSERT_EQ(menu.size(), 8u);
    EXPECT_EQ(menu[0]->Name(), u"File1");
    EXPECT_EQ(menu[0]->Caption(), u"Exit");
    for (std::size_t i = 0; i < std::size(items); ++i) {
        const auto& item = menu[i + 1];
        EXPECT_EQ(item->Name(), items[i].name);
        EXPECT_EQ(item->Caption(), items[i].caption);
        item->Click();
        EXPECT_TRUE(items[i].form->Visible()) << item->Caption().size();
        // Closing hides the window but keeps the object, so its pointer can still be asked for
        // Visible on the next line.
        items[i].form->Close();
        EXPECT_FALSE(items[i].form->Visible());
    }
    EXPECT_TRUE(user.Exceptions().empty());
}

// Does without the fixture, because destroying the windows is the step under test and has to
// happen inside the body.
TEST(Shutdown, DestroyingTheWindowsClearsTheirPointers) {
    platform::ScriptedUser user;
    CreateToolForms();
    Application->DestroyForms();
    // The list copies the pointers as they are at this point, so it has to be built after
    // DestroyForms to see them cleared.
    for (platform::TForm* form : std::initializer_list<platform::TForm*>{
             Form1, Form2, Form3, Form4, Form5, Form6, Form7, Form8, Form10}) {
        EXPECT_EQ(form, nullptr);
    }
    EXPECT_EQ(Application->MainForm(), nullptr);
}

// The program's own start: the main window alone, then the tool windows
// once it is painted.
class DeferredStartup : public ::testing::Test {
  protected:
    // Also clears up after a test that built the main window alone. The check that Form2 is still
    // null in the next test depends on no window being left over.
    void TearDown() override { Application->DestroyForms(); }
    platform::ScriptedUser user;
};

TEST_F(DeferredStartup, ToolWindowsAreBuiltOnceTheMainWindowIsShown) {
    CreateMainWindow();
    EXPECT_EQ(Form2, nullptr);
    bool mainShownFirst = false;
    // Run calls this once the main window is painted. The state is noted before CreateToolWindows
    // changes it, and checked after Run has returned.
    Application->Run([&] {
        mainShownFirst = Form1->Visible() && Form2 == nullptr;
        CreateToolWindows();
        // Closing the main window ends the message loop; without it Run would not return.
        Form1->Close();
    });
    EXPECT_TRUE(mainShownFirst);
    // Building more windows later does not change which one is the main window.
    EXPECT_EQ(Application->MainForm(), Form1);
    for (platform::TForm* form : std::initializer_list<platform::TForm*>{
             Form2, Form3, Form4, Form5, Form6, Form7, Form8, Form10}) {
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->Visible());
    }
    EXPECT_TRUE(user.Exceptions().empty());
}

// A menu click that arrives early must not meet a null window: the tool windows have to be built
// by the time the click is handled.
TEST_F(DeferredStartup, AHandlerBeforeThePaintFindsTheToolWindowsBuilt) {
    CreateMainWindow();
    bool fontWindowShown = false;
    // Runs before the start-up work, which waits for the same paint: the
    // click comes while the tool windows are still to be built.
    platform::AfterFirstPaint([&] {
        Form1->MainMenu1->Items()[3]->Click();  // "Font"
        // Noted here, while the program still runs, since the next line closes the main window.
        // The null test comes first so that a window that was not built fails the test instead of
        // crashing it.
        fontWindowShown = Form4 != nullptr && Form4->Visible();
        Form1->Close();
    });
    Application->Run(CreateToolWindows);
    EXPECT_TRUE(fontWindowShown);
    EXPECT_TRUE(user.Exceptions().empty());
}

TEST_F(DeferredStartup, AFailureWhileBuildingIsShownAndEndsTheProgram) {
    CreateMainWindow();
    // Nothing here closes the main window, so Run returns only because the failure ends the
    // program. The exception does not leave Run: its text is shown to the user once.
    Application->Run([] { throw platform::Exception(u"no room for the windows"); });
    ASSERT_EQ(user.Exceptions().size(), 1u);
    EXPECT_EQ(user.Exceptions()[0], u"no room for the windows");
    EXPECT_TRUE(Application->Terminated());
}

}  // namespace
