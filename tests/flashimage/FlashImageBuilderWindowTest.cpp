/*
 * Drives the tool's form the way a user does: clicks on buttons, list lines and key presses, with
 * answers for the file dialogs queued in advance. The results are read back from the list boxes,
 * the edit field, the remembered folders, the recorded dialogs and messages, and the files on
 * disk. An answer must be queued before the click that opens its dialog. The records of dialogs
 * and messages keep growing within a test, so later counts include earlier steps.
 */
#include <gtest/gtest.h>

#include "BuilderFixture.h"
#include "tool/flashimage/ProjectFile.h"

namespace pixmodo::testing {
namespace {

using Texts = std::vector<std::u16string>;

class BuilderWindow : public BuilderTest {
  protected:
    void SetCommands(const Texts& lines) { form_->ListBox2->Items().Assign(lines); }
    void SetBins(const Texts& lines) { form_->ListBox1->Items().Assign(lines); }
};

TEST_F(BuilderWindow, WindowAndControls) {
    EXPECT_EQ(form_->Caption(), u"Pixmodo Tool  New C0C3Test");
    EXPECT_EQ(form_->WindowState(), platform::TWindowState::wsMaximized);
    EXPECT_TRUE(form_->CheckBoxNFBIN->Checked());
    EXPECT_FALSE(form_->CheckBoxNFBIN->Visible());
    EXPECT_EQ(form_->Button1->Caption(), u"Make Bin");
    EXPECT_EQ(form_->BtnSave->Caption(), u"Save Command List");
    EXPECT_EQ(form_->Memo1->Lines().ToVector(), Texts{u"Memo1"});
}

// The comparison is case-sensitive and looks at the last extension, so b.BIN and c.bin.txt stay
// out while d.x.bin would qualify by name alone.
TEST_F(BuilderWindow, FolderScanListsNamesWhoseExtensionIsExactlyBin) {
    for (const char* name : {"a.bin", "b.BIN", "c.bin.txt", "d.x.bin", "e"})
        WriteAll(bins_ / name, "x");
    // A folder named like a bin is listed too: the scan goes by the name and does not ask what the
    // entry is.
    std::filesystem::create_directory(bins_ / "f.bin");
    user_.AnswerFile(platform::Utf8ToUnicode((bins_ / "a.bin").string()));
    user_.AnswerCancel();  // no project file
    form_->BtnAddAll->Click();
    Texts listed = Lines(form_->ListBox1);
    // Sorted because a directory scan gives its entries in no fixed order.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (Texts{u"a.bin", u"f.bin"}));
    EXPECT_EQ(form_->BinFolder, bins_.string() + "/");
    // An ASSERT, since the next lines index into the dialogs.
    ASSERT_EQ(user_.Dialogs().size(), 2u);
    EXPECT_EQ(user_.Dialogs()[0].FileName, u"*.bin");
    EXPECT_EQ(user_.Dialogs()[1].FileName, u"*.ini");
    // The project file dialog opens in the folder just taken from the chosen bin.
    EXPECT_EQ(user_.Dialogs()[1].InitialDir, platform::Utf8ToUnicode(bins_.string() + "/"));

    // Cancelled: nothing changes and no project file is asked for.
    SetCommands({u" ", u"[INFO]"});
    user_.AnswerCancel();
    form_->BtnAddAll->Click();
    EXPECT_EQ(Lines(form_->ListBox1).size(), 2u);
    EXPECT_EQ(Lines(form_->ListBox2).size(), 2u);
    // Two dialogs from the first click plus the cancelled one; a fourth would mean that the
    // project file was asked for after all.
    EXPECT_EQ(user_.Dialogs().size(), 3u);
    EXPECT_TRUE(user_.Messages().empty());
}

TEST_F(BuilderWindow, BinListButtons) {
    SetBins({u"a", u"b", u"c", u"d"});
    form_->ListBox1->SetItemIndex(3);
    // Three clicks bring "d" from index 3 to 0; the fourth finds it at the top and must change
    // nothing. The selection moves with the line.
    for (int i = 0; i < 4; ++i) form_->BtnUP->Click();
    EXPECT_EQ(Lines(form_->ListBox1), (Texts{u"d", u"a", u"b", u"c"}));
    EXPECT_EQ(form_->ListBox1->ItemIndex(), 0);

    form_->BtnRemove->Click();  // the first line is never deleted
    EXPECT_EQ(Lines(form_->ListBox1).size(), 4u);
    // With nothing selected the button has no line to move, so the order stays.
    form_->ListBox1->SetItemIndex(-1);
    form_->BtnDN->Click();
    EXPECT_EQ(Lines(form_->ListBox1), (Texts{u"d", u"a", u"b", u"c"}));
    // Index 2 is "b": the first click swaps it with "c", the second finds it last and does
    // nothing.
    form_->ListBox1->SetItemIndex(2);
    form_->BtnDN->Click();
    form_->BtnDN->Click();
    EXPECT_EQ(Lines(form_->ListBox1), (Texts{u"d", u"a", u"c", u"b"}));
    EXPECT_EQ(form_->ListBox1->ItemIndex(), 3);

    SetBins({u"a", u"b"});
    form_->ListBox1->SetItemIndex(1);
    form_->BtnRemove->Click();
    EXPECT_EQ(Lines(form_->ListBox1), Texts{u"a"});
    // Deleting a bin clears the selection, unlike the command list, which selects a line again.
    EXPECT_EQ(form_->ListBox1->ItemIndex(), -1);
    form_->ListBox1->SetItemIndex(0);
    form_->BtnRemove->Click();
    EXPECT_EQ(Lines(form_->ListBox1), Texts{u"a"});
}

TEST_F(BuilderWindow, CommandListButtonsAndEditKeys) {
    SetCommands({u"l0", u"l1", u"l2", u"l3"});
    // A click on a command copies it into the edit field.
    form_->ListBox2->ClickItem(0);
    EXPECT_EQ(form_->Edit1->Text(), u"l0");
    form_->Edit1->SetText(u"new");
    form_->BtnInsert->Click();  // nothing before line 0
    EXPECT_EQ(Lines(form_->ListBox2).size(), 4u);
    form_->BtnRemCmd->Click();  // copies line 0, deletes nothing
    EXPECT_EQ(form_->Edit1->Text(), u"l0");
    EXPECT_EQ(Lines(form_->ListBox2).size(), 4u);

    // The new line goes in before the selected one. "l2" moves from index 2 to 3 and stays
    // selected.
    form_->ListBox2->SetItemIndex(2);
    form_->Edit1->SetText(u"ins");
    form_->BtnInsert->Click();
    EXPECT_EQ(Lines(form_->ListBox2), (Texts{u"l0", u"l1", u"ins", u"l2", u"l3"}));
    EXPECT_EQ(form_->ListBox2->ItemIndex(), 3);

    form_->ListBox2->SetItemIndex(4);
    form_->BtnRemCmd->Click();  // the last line: the new last line is selected
    EXPECT_EQ(Lines(form_->ListBox2), (Texts{u"l0", u"l1", u"ins", u"l2"}));
    EXPECT_EQ(form_->ListBox2->ItemIndex(), 3);
    EXPECT_EQ(form_->Edit1->Text(), u"l2");

    // Up and down cancel out: "l2" goes from 3 to 2 and back to 3.
    form_->BtnUpCmd->Click();
    form_->BtnDnCmd->Click();
    form_->BtnDnCmd->Click();  // already last
    EXPECT_EQ(Lines(form_->ListBox2), (Texts{u"l0", u"l1", u"ins", u"l2"}));

    form_->ListBox2->SetItemIndex(2);
    form_->Edit1->SetText(u"80h#00:1,2");
    // Enter overwrites the selected line with the edit text, here "ins", and keeps the selection
    // on it.
    form_->Edit1->PressKey(platform::VK_RETURN);
    EXPECT_EQ(Lines(form_->ListBox2), (Texts{u"l0", u"l1", u"80h#00:1,2", u"l2"}));
    EXPECT_EQ(form_->ListBox2->ItemIndex(), 2);

    // Tab shows a message and leaves the list as it is.
    form_->Edit1->PressKey(platform::VK_TAB);
    EXPECT_EQ(user_.Messages(), Texts{u"VK_TAB"});
    EXPECT_EQ(Lines(form_->ListBox2).size(), 4u);

    SetCommands({u"only"});
    form_->ListBox2->SetItemIndex(0);
    form_->Edit1->SetText(u"x");
    form_->Edit1->PressKey(platform::VK_RETURN);
    EXPECT_EQ(Lines(form_->ListBox2), Texts{u"only"});
}

TEST_F(BuilderWindow, ProjectFileSaveAndLoadThroughTheWindow) {
    // The second command starts with a tab, which loading turns into eight spaces. The non-ASCII
    // bytes in the first must come back from a save unchanged.
    const std::string original = ProjectText({"80h#00:1,2 /\xd6\xd0\xce\xc4", "\t90h#00:3"});
    WriteAll(bins_ / "project.ini", original);
    user_.AnswerFile(platform::Utf8ToUnicode((bins_ / "project.ini").string()));
    form_->Edit1->SetText(u"typed");
    form_->BtnInput->Click();
    EXPECT_EQ(form_->Edit1->Text(), u"");
    const Texts loaded = Lines(form_->ListBox2);
    ASSERT_GT(loaded.size(), 20u);
    EXPECT_EQ(loaded[0], u" ");
    EXPECT_EQ(loaded[1], u"[INFO]");
    EXPECT_EQ(loaded.back(), u"        90h#00:3");
    EXPECT_EQ(form_->IniFolder, bins_.string() + "/");

    // Saved under "project": project.ini in the chosen folder.
    user_.AnswerFile(platform::Utf8ToUnicode((out_ / "project").string()));
    form_->BtnSave->Click();
    const std::string saved = ReadAll(out_ / "project.ini");
    // Compared with the original after splitting and joining, not with its raw bytes, because
    // loading already changes the text (the tab, for one).
    EXPECT_EQ(saved, ProjectFileText(SplitProjectFile(original)));
    EXPECT_NE(saved.find("/\xd6\xd0\xce\xc4\r\n"), std::string::npos);
    EXPECT_EQ(form_->IniSaveFolder, out_.string() + "/");

    // Loading the saved file and saving it again gives the same bytes.
    user_.AnswerFile(platform::Utf8ToUnicode((out_ / "project.ini").string()));
    form_->BtnInput->Click();
    EXPECT_EQ(Lines(form_->ListBox2).size(), loaded.size());
    // A name that already ends in .ini gets no second extension, whereas "project" above got one.
    user_.AnswerFile(platform::Utf8ToUnicode((out_ / "again.ini").string()));
    form_->BtnSave->Click();
    EXPECT_EQ(ReadAll(out_ / "again.ini"), saved);
    EXPECT_TRUE(user_.Messages().empty());
}

// Four attempts give three messages: a file that cannot be opened, an empty name and a folder that
// does not exist. The cancelled save is silent, and the failed load keeps the old commands.
TEST_F(BuilderWindow, ProjectFileFailures) {
    SetCommands({u"a", u"b"});
    user_.AnswerFile(platform::Utf8ToUnicode((root_ / "missing.ini").string()));
    form_->BtnInput->Click();
    user_.AnswerFile(u"");
    form_->BtnSave->Click();
    user_.AnswerFile(platform::Utf8ToUnicode((root_ / "no/such/folder/p.ini").string()));
    form_->BtnSave->Click();
    user_.AnswerCancel();
    form_->BtnSave->Click();
    EXPECT_EQ(user_.Messages(),
              (Texts{u"Open fail!", u"Error file's name", u"open Creat file error!\n"}));
    EXPECT_EQ(Lines(form_->ListBox2), (Texts{u"a", u"b"}));
}

}  // namespace
}  // namespace pixmodo::testing
