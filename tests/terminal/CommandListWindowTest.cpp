// The terminal window's command lists driven as a user drives them: list
// files loaded and saved through the dialogs, the editing buttons and keys,
// "Add to Loop" and "Clear Command".
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/ScriptedUser.h"
#include "terminal/ClearListDialog.h"
#include "terminal/CommandListFile.h"
#include "terminal/TerminalWindow.h"

namespace portscope {
namespace {

using namespace platform;
using Bytes = std::vector<std::uint8_t>;
using Entries = std::vector<UnicodeString>;

// The main list starts with this text as its only entry. Saving treats it like any other entry, so
// it can turn up in a written file.
const UnicodeString kHint = u"Please click the listbox you want to input files!";

Bytes Ascii(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Utf16Le(const std::u16string& text) {
    Bytes bytes = {0xFF, 0xFE};
    for (char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

Bytes Utf16Be(const std::u16string& text) {
    Bytes bytes = {0xFE, 0xFF};
    for (char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    }
    return bytes;
}

// Adds the three blanks that a load appends. Applied twice, it describes a list that was loaded,
// saved and loaded again.
Entries WithBlanks(Entries entries) {
    for (int i = 0; i < 3; ++i) entries.push_back(u" ");
    return entries;
}

// Runs the real window and its clear dialog against a scripted user. File dialog answers are
// queued in user_ before the click that opens the dialog, and the messages and dialogs shown are
// collected there for checking. Each test gets new forms and its own temporary folder. user_ is
// declared first, so it is destroyed after the forms.
class CommandListWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/cmdlist-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        std::filesystem::create_directory(folder_ / "com");
        ::setenv("PORTSCOPE_COM_DIR", (folder_ / "com").c_str(), 1);
        // Built after PORTSCOPE_COM_DIR is set, so that the constructor already sees the test's
        // own folder.
        form_ = std::make_unique<TForm1>();
        dialog_ = std::make_unique<TForm3>();
        Form3 = dialog_.get();
    }
    void TearDown() override {
        // Form3 is a global that does not own the dialog, so it is cleared before the dialog goes
        // and cannot dangle.
        Form3 = nullptr;
        dialog_.reset();
        form_.reset();
        std::filesystem::remove_all(folder_);
    }

    UnicodeString Path(const std::string& name) const {
        return Utf8ToUnicode((folder_ / name).string());
    }
    void Write(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(folder_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    Bytes Read(const std::string& name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(folder_ / name); }

    // Picks a list the way the user does: a click on it.
    void Pick(TListBox* list) { list->ClickItem(list->ItemIndex()); }
    // The list is picked first because the open button loads into the selected list. Pick clicks
    // the current entry, so the selection within the list stays the same.
    void Load(TListBox* list, const std::string& name) {
        Pick(list);
        user_.AnswerFile(Path(name));
        form_->BtnOpenCommand->Click();
    }
    // Does not pick a list: what gets saved depends on the selection and the changed flags the
    // test has set up before.
    void Save(const std::string& name) {
        user_.AnswerFile(Path(name));
        form_->BtnSaveCommand->Click();
    }
    static Entries Items(const TListBox* list) { return list->Items().ToVector(); }
    UnicodeString Memo() const { return form_->Memo2->Lines().Text(); }

    ScriptedUser user_;
    std::filesystem::path folder_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<TForm3> dialog_;
};

TEST_F(CommandListWindowTest, SavedListLoadsBackWithThreeMoreBlankEntries) {
    Write("in.txt", Ascii("80 01\n81 02 \"ab\"\n\n82 03\n"));
    Load(form_->ListBox2, "in.txt");
    const Entries loaded = WithBlanks({u"80 01", u"81 02 \"ab\"", u" ", u"82 03"});
    ASSERT_EQ(Items(form_->ListBox2), loaded);
    EXPECT_EQ(Memo(), u"Txt code is ansi.\r\n");

    Save("out");
    EXPECT_EQ(user_.Messages(), Entries{u"You will save loop list."});
    // The closing blanks are saved as ordinary entries of one blank each, and the name "out" has
    // gained its ending.
    EXPECT_EQ(Read("out.txt"), Utf16Le(u"80 01\r\n81 02 \"ab\"\r\n \r\n82 03\r\n \r\n \r\n \r\n"));

    Load(form_->ListBox1, "out.txt");
    // The file already holds three blanks and the load adds three more, so the 7 entries become
    // 10.
    EXPECT_EQ(Items(form_->ListBox1), WithBlanks(loaded));
    EXPECT_EQ(form_->Memo2->Lines().Count(), 0);  // the UTF-16 loader empties the area
    EXPECT_EQ(form_->MainListChanged, 0);
    EXPECT_EQ(form_->LoopListChanged, 0);
}

TEST_F(CommandListWindowTest, ReadsTheThreeFormsAndRefusesUtf8) {
    struct Case {
        const char* name;
        Bytes file;
        UnicodeString memo;
        Entries entries;
    } cases[] = {
        {"be", Utf16Be(u"80 \"\u4E2D\"\r81\r"), u"", WithBlanks({u"80 \"\u4E2D\"", u"81"})},
        {"le", Utf16Le(u"80 \"\u4E2D\"\r\n81\r\n"), u"", WithBlanks({u"80 \"\u4E2D\"", u"81"})},
        // GBK D6 D0 is the same character in the system code page.
        {"ansi", Bytes{'8', '0', ' ', '"', 0xD6, 0xD0, '"', '\n', '8', '1', '\n'},
         u"Txt code is ansi.\r\n", WithBlanks({u"80 \"\u4E2D\"", u"81"})},
    };
    for (const Case& c : cases) {
        Write(c.name, c.file);
        Load(form_->ListBox2, c.name);
        EXPECT_EQ(Items(form_->ListBox2), c.entries) << c.name;
        EXPECT_EQ(Memo(), c.memo) << c.name;
    }

    Write("utf8.txt", Bytes{0xEF, 0xBB, 0xBF, '8', '0', '\n'});
    const Entries before = Items(form_->ListBox2);
    Load(form_->ListBox2, "utf8.txt");
    // A refused file leaves the entries alone but still replaces the text in the memo, where the
    // line from the ANSI load stood before.
    EXPECT_EQ(Items(form_->ListBox2), before);
    EXPECT_EQ(Memo(), u"Txt code is utf8.\r\n");
    EXPECT_EQ(user_.Messages(), Entries{u"Don't support UTF8 code txt file"});
}

TEST_F(CommandListWindowTest, Utf16FileWithLfOnlyLoadsAsOneEntry) {
    std::u16string text;
    for (int i = 0; i < 250; ++i) text += u"80 01\n";
    Write("lf.txt", Utf16Le(text));
    Load(form_->ListBox1, "lf.txt");
    // The 250 pieces of 5 characters join to 1250, which is cut to 1024. The count of 4 is that
    // entry and the three blanks.
    ASSERT_EQ(form_->ListBox1->Items().Count(), 4);
    EXPECT_EQ(form_->ListBox1->Items().Strings(0).size(), 1024u);
    EXPECT_EQ(form_->ListBox1->Items().Strings(0).substr(0, 10), u"80 0180 01");
}

// The CR is part of the entry while it is in the list box. Saving strips it before adding CR LF,
// so the file does not collect an extra CR per line.
TEST_F(CommandListWindowTest, AnsiCrIsKeptOnLoadAndRemovedOnSave) {
    Write("crlf.txt", Ascii("80 01\r\n81 02\r\n"));
    Load(form_->ListBox1, "crlf.txt");
    EXPECT_EQ(Items(form_->ListBox1), WithBlanks({u"80 01\r", u"81 02\r"}));
    Save("saved.txt");
    EXPECT_EQ(Read("saved.txt"), Utf16Le(u"80 01\r\n81 02\r\n \r\n \r\n \r\n"));
}

TEST_F(CommandListWindowTest, SelectsEntryZeroOnlyWithoutAFinalLineEnd) {
    Write("open.txt", Ascii("80 01\n81 02"));
    Write("ended.txt", Utf16Le(u"80 01\r\n81 02\r\n"));
    Load(form_->ListBox2, "open.txt");
    EXPECT_EQ(form_->ListBox2->ItemIndex(), 0);
    Load(form_->ListBox2, "ended.txt");
    // The second load also takes back the selection that the first one left on entry 0.
    EXPECT_EQ(form_->ListBox2->ItemIndex(), -1);
}

TEST_F(CommandListWindowTest, SaveNamesGetTxtUnlessTheyHoldIt) {
    Pick(form_->ListBox1);
    Save("list.TXT");
    EXPECT_TRUE(Exists("list.TXT.txt"));
    EXPECT_FALSE(Exists("list.TXT"));
    Save("notes.txt.bak");
    EXPECT_EQ(Read("notes.txt.bak"), Utf16Le(kHint + u"\r\n"));
}

TEST_F(CommandListWindowTest, SaveDialogsCancelledEmptyAndFailing) {
    Pick(form_->ListBox1);
    user_.AnswerCancel();
    form_->BtnSaveCommand->Click();
    user_.AnswerFile(u"");
    form_->BtnSaveCommand->Click();
    Save("no/such/folder/list.txt");
    // The announcement comes before the dialog, so it appears in all three attempts. Cancelling
    // adds nothing to it, an empty name adds the name error, and the missing folder adds the
    // create error, which makes five messages.
    EXPECT_EQ(user_.Messages(), (Entries{u"You will save main list.", u"You will save main list.",
                                         u"Error file's name", u"You will save main list.",
                                         u"open Creat file error!\n"}));
    ASSERT_EQ(user_.Dialogs().size(), 3u);
    EXPECT_EQ(user_.Dialogs()[0].FileName, u"*.txt");
    EXPECT_EQ(user_.Dialogs()[0].Filter, u"*.txt");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);  // "com" only
}

// With both flags set, one click saves both lists, main list first, so the answers have to be
// queued in that order. The buttons move nothing in lists of one entry but still set the flags.
// Saving clears them again.
TEST_F(CommandListWindowTest, BothChangedListsAreSavedOneAfterTheOther) {
    Pick(form_->ListBox1);
    form_->BtnUP->Click();  // sets the main list's flag
    Pick(form_->ListBox2);
    form_->BtnDN->Click();
    user_.AnswerFile(Path("main.txt"));
    user_.AnswerFile(Path("loop.txt"));
    form_->BtnSaveCommand->Click();
    EXPECT_EQ(user_.Messages(),
              (Entries{u"You will save main list.", u"You will save loop list."}));
    EXPECT_EQ(Read("main.txt"), Utf16Le(kHint + u"\r\n"));
    EXPECT_EQ(Read("loop.txt"), Utf16Le(u" \r\n"));
    EXPECT_EQ(form_->MainListChanged, 0);
    EXPECT_EQ(form_->LoopListChanged, 0);
}

TEST_F(CommandListWindowTest, EntriesLongerThanTheSavedLimitAreCut) {
    Pick(form_->ListBox1);
    form_->Edit1->SetText(UnicodeString(3000, u'A'));
    form_->Edit1->PressKey(VK_RETURN);
    Save("long.txt");
    // Typing is not held to the limit: the 3000 characters reach the list, and only saving cuts
    // them to 2047 and reports it.
    EXPECT_EQ(Read("long.txt"), Utf16Le(UnicodeString(2047, u'A') + u"\r\n"));
    ASSERT_EQ(user_.Messages().size(), 2u);
    EXPECT_EQ(user_.Messages()[1], u"1 entries were cut to 2047 characters.");
}

TEST_F(CommandListWindowTest, WithoutASelectedListNothingIsTouched) {
    for (TButton* button : {form_->BtnInsert, form_->BtnDelete, form_->BtnUP, form_->BtnDN})
        button->Click();
    Word enter = VK_RETURN;
    form_->Edit1KeyDown(enter, {});
    form_->BtnOpenCommand->Click();
    form_->BtnSaveCommand->Click();
    form_->BtnClear->Click();
    dialog_->Button1->Click();
    const UnicodeString first = u"Please select a ListBox first!";
    // Nine actions give eight messages: the four buttons and Enter share one text, opening and
    // saving have their own, and the clear button and the dialog's OK together account for only
    // the last one.
    EXPECT_EQ(user_.Messages(), (Entries{first, first, first, first, first,
                                         u"Please select a list box for input files! -1",
                                         u"No select list to save", first}));
    EXPECT_TRUE(user_.Dialogs().empty());
    EXPECT_EQ(Items(form_->ListBox1), Entries{kHint});
    EXPECT_EQ(Items(form_->ListBox2), Entries{u" "});
}

TEST_F(CommandListWindowTest, ClickingAListSelectsItAndColoursIt) {
    form_->ListBox2->ClickItem(0);
    EXPECT_EQ(form_->SelectedList, 2);
    EXPECT_EQ(form_->ListBox2->Color(), clWhite);
    EXPECT_EQ(form_->ListBox1->Color(), clSilver);
    EXPECT_EQ(form_->Edit1->Text(), u" ");
    form_->ListBox1->ClickItem(0);
    EXPECT_EQ(form_->SelectedList, 1);
    EXPECT_EQ(form_->ListBox1->Color(), clWhite);
    EXPECT_EQ(form_->ListBox2->Color(), clSilver);
    EXPECT_EQ(form_->Edit1->Text(), kHint);
}

// Lists of one entry are a special case: Enter replaces the hint in the main list, but in the loop
// list it inserts before the blank and keeps it. Neither sets the changed flag, unlike the
// replacement in the longer list below.
TEST_F(CommandListWindowTest, EnterAtStartReplacesTheHintOrInsertsBeforeTheBlank) {
    form_->ListBox1->ClickItem(0);
    form_->Edit1->SetText(u"80 01");
    form_->Edit1->PressKey(VK_RETURN);
    EXPECT_EQ(Items(form_->ListBox1), Entries{u"80 01"});
    EXPECT_EQ(form_->MainListChanged, 0);

    form_->ListBox2->ClickItem(0);
    form_->Edit1->SetText(u"81 02");
    form_->Edit1->PressKey(VK_RETURN);
    EXPECT_EQ(Items(form_->ListBox2), (Entries{u"81 02", u" "}));
    EXPECT_EQ(form_->LoopListChanged, 0);

    // From two entries on, Enter replaces the selected one and marks the list.
    form_->ListBox2->ClickItem(1);
    form_->Edit1->SetText(u"82 03");
    form_->Edit1->PressKey(VK_RETURN);
    EXPECT_EQ(Items(form_->ListBox2), (Entries{u"81 02", u"82 03"}));
    EXPECT_EQ(form_->ListBox2->ItemIndex(), 1);
    EXPECT_EQ(form_->LoopListChanged, 1);
    EXPECT_TRUE(user_.Messages().empty());
}

TEST_F(CommandListWindowTest, TabInTheEditShowsItsName) {
    Word tab = VK_TAB;
    form_->Edit1KeyDown(tab, {});
    EXPECT_EQ(user_.Messages(), Entries{u"VK_TAB"});
}

// The file gives 3 entries and 3 blanks, so the indexes run from 0 to 5. Insert puts the text
// before the selected entry, and the selection moves along with the old one, from 2 to 3. Delete
// keeps the index, or steps back from 5 to 4 at the end. At index 0 insert and up change no entry,
// nor does down at 5, yet the flag is still set.
TEST_F(CommandListWindowTest, EditingButtonsFollowTheirRules) {
    Write("five.txt", Ascii("A0 00\nA1 00\nA2 00"));
    struct Case {
        const char* name;
        int selected;
        // A pointer to a member, so a row can name a button without being tied to one form. It is
        // applied to form_.get(), since unique_ptr has no ->* operator.
        TButton* TForm1::*button;
        Entries entries;
        int selectedAfter;
        int changed;
        UnicodeString edit;
    } cases[] = {
        {"insert", 2, &TForm1::BtnInsert, WithBlanks({u"A0 00", u"A1 00", u"typed", u"A2 00"}), 3,
         1, u"typed"},
        {"insert at 0", 0, &TForm1::BtnInsert, WithBlanks({u"A0 00", u"A1 00", u"A2 00"}), 0, 1,
         u"typed"},
        {"delete", 1, &TForm1::BtnDelete, WithBlanks({u"A0 00", u"A2 00"}), 1, 1, u"A2 00"},
        {"delete last",
         5,
         &TForm1::BtnDelete,
         {u"A0 00", u"A1 00", u"A2 00", u" ", u" "},
         4,
         1,
         u" "},
        {"up", 2, &TForm1::BtnUP, WithBlanks({u"A0 00", u"A2 00", u"A1 00"}), 1, 1, u"typed"},
        {"up at 0", 0, &TForm1::BtnUP, WithBlanks({u"A0 00", u"A1 00", u"A2 00"}), 0, 1, u"typed"},
        {"down", 0, &TForm1::BtnDN, WithBlanks({u"A1 00", u"A0 00", u"A2 00"}), 1, 1, u"typed"},
        {"down at end", 5, &TForm1::BtnDN, WithBlanks({u"A0 00", u"A1 00", u"A2 00"}), 5, 1,
         u"typed"},
    };
    for (const Case& c : cases) {
        for (TListBox* list : {form_->ListBox1, form_->ListBox2}) {
            Load(list, "five.txt");
            // Cleared after the load, so that the flags show the effect of this one click.
            form_->MainListChanged = form_->LoopListChanged = 0;
            list->ClickItem(c.selected);
            // Has to follow ClickItem, which copies the clicked entry into the edit and would
            // overwrite the typed text.
            form_->Edit1->SetText(u"typed");
            (form_.get()->*c.button)->Click();
            EXPECT_EQ(Items(list), c.entries) << c.name;
            EXPECT_EQ(list->ItemIndex(), c.selectedAfter) << c.name;
            const int changed =
                list == form_->ListBox1 ? form_->MainListChanged : form_->LoopListChanged;
            const int other =
                list == form_->ListBox1 ? form_->LoopListChanged : form_->MainListChanged;
            EXPECT_EQ(changed, c.changed) << c.name;
            EXPECT_EQ(other, 0) << c.name;
            EXPECT_EQ(form_->Edit1->Text(), c.edit) << c.name;
        }
    }
}

// Insert and delete ignore a list of one entry and leave its flag at 0, whereas the up button sets
// the flag even there.
TEST_F(CommandListWindowTest, SmallListsAreLeftAloneByInsertAndDelete) {
    form_->ListBox1->ClickItem(0);
    form_->BtnInsert->Click();
    form_->BtnDelete->Click();
    EXPECT_EQ(Items(form_->ListBox1), Entries{kHint});
    EXPECT_EQ(form_->MainListChanged, 0);
    form_->BtnUP->Click();  // moves nothing, but marks the list
    EXPECT_EQ(form_->MainListChanged, 1);
}

TEST_F(CommandListWindowTest, AddToLoopMovesTheClosingBlanksBehindTheNewEntry) {
    Write("two.txt", Ascii("80 01\n81 02\n"));
    Load(form_->ListBox1, "two.txt");
    // The file ended with a line end, so the load left no entry selected and there is nothing to
    // add.
    form_->AddtoLoop1->Click();  // no main-list entry selected: nothing
    EXPECT_EQ(Items(form_->ListBox2), Entries{u" "});
    EXPECT_EQ(form_->LoopListChanged, 0);

    form_->ListBox1->ClickItem(1);
    form_->AddtoLoop1->Click();
    // The loop list's single starting blank does not stay in front: the new entry comes first and
    // three blanks follow. The next addition goes before those three, so blanks do not pile up
    // between the entries.
    EXPECT_EQ(Items(form_->ListBox2), WithBlanks({u"81 02"}));
    form_->ListBox1->ClickItem(0);
    form_->AddtoLoop1->Click();
    EXPECT_EQ(Items(form_->ListBox2), WithBlanks({u"81 02", u"80 01"}));
    EXPECT_EQ(form_->ListBox2->ItemIndex(), 0);
    EXPECT_EQ(form_->LoopListChanged, 1);
    EXPECT_EQ(form_->MainListChanged, 0);
}

// The clear button only shows the dialog and returns, so the test can go on to press its buttons.
// OK removes every entry of the selected list, closing blanks included, and leaves the changed
// flag as it was, be it 0 or 1.
TEST_F(CommandListWindowTest, ClearCommandThenOkEmptiesTheSelectedList) {
    Write("two.txt", Ascii("80 01\n81 02\n"));
    Load(form_->ListBox2, "two.txt");
    form_->BtnClear->Click();
    ASSERT_TRUE(dialog_->Visible());
    dialog_->Button2->Click();  // "Cancel"
    EXPECT_FALSE(dialog_->Visible());
    EXPECT_EQ(form_->ListBox2->Items().Count(), 5);

    form_->BtnClear->Click();
    dialog_->Button1->Click();  // "OK"
    EXPECT_FALSE(dialog_->Visible());
    EXPECT_EQ(form_->ListBox2->Items().Count(), 0);
    EXPECT_EQ(form_->LoopListChanged, 0);
    EXPECT_EQ(form_->ListBox1->Items().Count(), 1);

    form_->ListBox1->ClickItem(0);
    form_->BtnUP->Click();
    form_->BtnClear->Click();
    dialog_->Button1->Click();
    EXPECT_EQ(form_->ListBox1->Items().Count(), 0);
    EXPECT_EQ(form_->MainListChanged, 1);  // left as it was
    EXPECT_TRUE(user_.Messages().empty());
    EXPECT_EQ(dialog_->Caption(), u"Clear Command List");
}

TEST_F(CommandListWindowTest, CancelledOrMissingFileLeavesTheList) {
    Pick(form_->ListBox1);
    user_.AnswerCancel();
    form_->BtnOpenCommand->Click();
    Write("empty.txt", {});
    user_.AnswerFile(Path("empty.txt"));
    form_->BtnOpenCommand->Click();
    user_.AnswerFile(Path("missing.txt"));
    form_->BtnOpenCommand->Click();
    user_.AnswerFile(Utf8ToUnicode(folder_.string()));  // a folder cannot be read
    form_->BtnOpenCommand->Click();
    EXPECT_EQ(Items(form_->ListBox1), Entries{kHint});
    // Four attempts give a single message; the others end silently, and none of them changes the
    // list.
    EXPECT_EQ(user_.Messages(), Entries{u"Open fail!"});
    ASSERT_FALSE(user_.Dialogs().empty());
    EXPECT_EQ(user_.Dialogs()[0].FileName, u"*.txt");
}

TEST_F(CommandListWindowTest, ListsBeyondTheLimitsAreRefusedAndBothListsStay) {
    std::string longest;
    for (std::size_t i = 0; i < kMaxListLines; ++i) longest += "80 01\r\n";
    Write("longest.txt", Ascii(longest));
    Write("one-more.txt", Ascii(longest + "80 01\r\n"));
    std::u16string wide;
    for (std::size_t i = 0; i <= kMaxListLines; ++i) wide += u"80 01\r\n";
    Write("one-more-le.txt", Utf16Le(wide));
    Write("too-big.txt", Ascii(std::string(kMaxListFileBytes + 1, '8')));

    Write("loop.txt", Ascii("A0 01\n"));
    Load(form_->ListBox2, "loop.txt");
    const Entries loop = Items(form_->ListBox2);
    const UnicodeString refused = u"List file too large: a command list holds at most " +
                                  IntToStr(static_cast<long long>(kMaxListLines)) +
                                  u" lines and 8 MiB!";
    for (const char* name : {"one-more.txt", "one-more-le.txt", "too-big.txt"}) {
        SCOPED_TRACE(name);
        user_.ClearRecords();
        Load(form_->ListBox1, name);
        EXPECT_EQ(user_.Messages(), Entries{refused});
        EXPECT_EQ(Items(form_->ListBox1), Entries{kHint});
        EXPECT_EQ(Items(form_->ListBox2), loop);
    }

    user_.ClearRecords();
    Load(form_->ListBox1, "longest.txt");
    EXPECT_TRUE(user_.Messages().empty());
    ASSERT_EQ(form_->ListBox1->Items().Count(), static_cast<int>(kMaxListLines) + 3);
    EXPECT_EQ(form_->ListBox1->Items().Strings(static_cast<int>(kMaxListLines) - 1), u"80 01\r");
}

TEST_F(CommandListWindowTest, BadFilesNeverBreakTheLists) {
    std::mt19937 random(5);
    Bytes garbage(200000);
    for (auto& byte : garbage) byte = static_cast<std::uint8_t>(random());
    Bytes odd = Utf16Le(u"80 01\r\n81");
    odd.push_back(0x41);
    Bytes longBe = Utf16Be(std::u16string(5000, u'5') + u"\r" + std::u16string(5000, u'\t'));
    const std::pair<const char*, Bytes> files[] = {
        {"garbage", garbage},
        {"garbage-le",
         [&] {
             // Works on a copy, so the first two bytes can be turned into a little endian mark
             // without altering garbage.
             Bytes b = garbage;
             b[0] = 0xFF;
             b[1] = 0xFE;
             return b;
         }()},
        {"odd", odd},
        {"long-ansi", Ascii(std::string(5000, 'F') + "\n" + std::string(5000, 'E'))},
        {"long-be", longBe},
    };
    for (const auto& [name, bytes] : files) {
        Write(name, bytes);
        for (TListBox* list : {form_->ListBox1, form_->ListBox2}) {
            Load(list, name);
            const Entries entries = Items(list);
            // The lists start with one entry each, so three or more also shows that the first file
            // was really loaded.
            ASSERT_GE(entries.size(), 3u) << name;
            for (const UnicodeString& entry : entries) EXPECT_LE(entry.size(), 1024u) << name;
            EXPECT_EQ(entries.back(), u" ") << name;
        }
    }
    // long-be was loaded last. Its first line is cut to 1024, and the unfinished line of tabs has
    // nothing visible, so it adds no entry before the closing blanks.
    EXPECT_EQ(Items(form_->ListBox1), WithBlanks({UnicodeString(1024, u'5')}));
}

}  // namespace
}  // namespace portscope
