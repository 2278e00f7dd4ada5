// The bin file combiner driven as a user drives it: files picked row by row,
// starts typed, "File Combine" answered in the save dialog, the output and
// its address list compared byte by byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/ScriptedUser.h"
#include "support/FileSizeLimit.h"
#include "support/LockedFile.h"
#include "tool/flashimage/CombinerWindow.h"

namespace pixmodo {
namespace {

namespace fs = std::filesystem;
using platform::UnicodeString;
using Messages = std::vector<UnicodeString>;

UnicodeString U16(const std::string& utf8) { return platform::Utf8ToUnicode(utf8); }

// A file that cannot be opened reads as an empty string. Where the difference between missing and
// empty matters, the tests ask fs::exists as well.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Bytes of a file that differ from those of every other fixture.
std::string Pattern(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    // The remainder keeps each byte at 250 or below, so no fixture holds 0xFF and the filler of a
    // gap cannot be mistaken for file content. Seed 1 starts 31, 38, 45.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + seed * 31) % 251);
    return bytes;
}

// Each test gets its own temporary folder, a scripted user and a new combiner window. The helpers
// queue an answer and then click, so the dialog that opens during the click finds its answer
// waiting. Expected lines and list texts are built here independently of the window's own
// formatting.
class CombinerWindow : public ::testing::Test {
  protected:
    CombinerWindow() {
        std::string pattern = (fs::temp_directory_path() / "pixmodo-combine-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so the string must be writable and
        // is only used as the folder after the call has succeeded.
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
    }
    ~CombinerWindow() override {
        // The error_code overload keeps a failed cleanup from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    // A fixture bin of this size; returns its bytes.
    std::string AddBin(const std::string& name, std::size_t size) {
        // The seed grows before use, so the first bin of a test has seed 1 and two bins of equal
        // size still differ.
        const std::string bytes = Pattern(size, ++seed_);
        WriteText(PathOf(name), bytes);
        return bytes;
    }

    // Serves any of the six file buttons; the row is decided by the button alone.
    void Pick(platform::TButton* button, const std::string& name) {
        user_.AnswerFile(U16(PathOf(name)));
        button->Click();
    }

    void Combine(const std::string& outName) {
        user_.AnswerFile(U16(PathOf(outName)));
        form_->Button4->Click();
    }

    // Types a start into an edit and releases the key, as the user does.
    static void TypeStart(platform::TEdit* edit, const UnicodeString& start) {
        // Setting the text alone does not move the rows below. It is the key that makes the window
        // chain them again, and some tests use SetText on its own to leave the other rows as they
        // are.
        edit->SetText(start);
        edit->PressKey(platform::VK_RETURN);
    }

    std::string Line(std::uint32_t start, std::uint32_t length, const std::string& name) const {
        // The formatted part takes 28 characters and a terminator, so 40 is enough; the path is
        // appended afterwards and may have any length.
        char numbers[40];
        std::snprintf(numbers, sizeof numbers, "{0x%08X, 0x%08X}, //", start, length);
        return numbers + PathOf(name);
    }

    std::vector<std::string> MemoLines() const {
        std::vector<std::string> lines;
        for (const UnicodeString& line : form_->Memo1->Lines().ToVector()) {
            lines.push_back(platform::UnicodeToUtf8(line));
        }
        return lines;
    }

    // The list file ends every line with CR LF, the last one included.
    static std::string ListText(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        return text;
    }

    fs::path dir_;
    int seed_ = 0;
    platform::ScriptedUser user_;
    // Declared after user_, so the window is created once the scripted user exists and is
    // destroyed before it.
    std::unique_ptr<TForm5> form_ = std::make_unique<TForm5>();
};

TEST_F(CombinerWindow, OpensWithSixEmptyRowsAndOnlyTheFirstButton) {
    const TForm5& f = *form_;
    EXPECT_EQ(f.Caption(), u"BinFile Combine");
    EXPECT_EQ(f.Label1->Caption(), u"Files   ");
    EXPECT_EQ(f.Label2->Caption(), u"Start Address  ");
    EXPECT_EQ(f.Label3->Caption(), u"Length(bytes)   ");
    struct ButtonRow {
        platform::TButton* button;
        const char16_t* caption;
        bool enabled;
    };
    // The button numbers do not follow the rows: rows 4 to 6 belong to Button6, Button7 and
    // Button8, while Button4 combines and Button5 closes.
    for (const ButtonRow& row : std::vector<ButtonRow>{{f.Button1, u"File 1", true},
                                                       {f.Button2, u"File 2", false},
                                                       {f.Button3, u"File 3", false},
                                                       {f.Button6, u"File 4", false},
                                                       {f.Button7, u"File 5", false},
                                                       {f.Button8, u"File 6", false},
                                                       {f.Button4, u"File Combine", true},
                                                       {f.Button5, u"Close", true}}) {
        EXPECT_EQ(row.button->Caption(), row.caption);
        EXPECT_EQ(row.button->Enabled(), row.enabled) << platform::UnicodeToUtf8(row.caption);
    }
    // Each row owns three edits in sequence: path, start and length. Row 2 has Edit4, Edit5 and
    // Edit6, and row 6 has Edit16, Edit17 and Edit18.
    for (platform::TEdit* path : {f.Edit1, f.Edit4, f.Edit7, f.Edit10, f.Edit13, f.Edit16}) {
        EXPECT_EQ(path->Text(), u"");
    }
    for (platform::TEdit* number : {f.Edit2, f.Edit3, f.Edit5, f.Edit6, f.Edit8, f.Edit9, f.Edit11,
                                    f.Edit12, f.Edit14, f.Edit15, f.Edit17, f.Edit18}) {
        EXPECT_EQ(number->Text(), u"0");
    }
    EXPECT_EQ(f.Memo1->Lines().Count(), 0);
    // Creating the window does not show it; the tests can click its buttons while it is hidden.
    EXPECT_FALSE(f.Visible());
}

TEST_F(CombinerWindow, TwoChainedRowsStandBackToBack) {
    const std::string a = AddBin("a.bin", 100);
    const std::string b = AddBin("b.bin", 50);
    Pick(form_->Button1, "a.bin");
    EXPECT_EQ(form_->Edit1->Text(), U16(PathOf("a.bin")));
    EXPECT_EQ(form_->Edit3->Text(), u"100");
    EXPECT_TRUE(form_->Button2->Enabled());
    // A pick unlocks the button of the next row only, so rows are filled from the top down.
    EXPECT_FALSE(form_->Button3->Enabled());
    Pick(form_->Button2, "b.bin");
    // Row 2's start is row 1's start plus its length, 0 + 100.
    EXPECT_EQ(form_->Edit5->Text(), u"100");
    EXPECT_EQ(form_->Edit6->Text(), u"50");
    EXPECT_TRUE(form_->Button3->Enabled());

    // The name is given without an extension; the output becomes out.bin and the list
    // out-Addr.txt.
    Combine("out");
    EXPECT_EQ(ReadText(PathOf("out.bin")), a + b);
    const std::vector<std::string> lines = {Line(0, 100, "a.bin"), Line(100, 50, "b.bin")};
    EXPECT_EQ(MemoLines(), lines);
    EXPECT_EQ(ReadText(PathOf("out-Addr.txt")), ListText(lines));
    EXPECT_EQ(user_.Messages(), Messages{u"Combine over"});

    // Two picks and one combine make three dialogs. The assert guards the indexing further down.
    ASSERT_EQ(user_.Dialogs().size(), 3u);
    for (const platform::TFileDialogRequest& dialog : user_.Dialogs()) {
        EXPECT_EQ(dialog.FileName, u"*.bin");
        EXPECT_EQ(dialog.Filter, u"*.bin");
    }
    EXPECT_EQ(user_.Dialogs()[0].Kind, platform::TFileDialogKind::Open);
    EXPECT_EQ(user_.Dialogs()[2].Kind, platform::TFileDialogKind::Save);
}

// The rows are picked once and every case only changes the starts of rows 2 and 3. The outputs are
// 316, 410 and 160 bytes long under the same name, so the last case also shows that a shorter
// output leaves no tail of the longer one.
TEST_F(CombinerWindow, TypedStartsOpenGapsOfFFOrFollowTheRowBefore) {
    const std::string a = AddBin("a.bin", 100);
    const std::string b = AddBin("b.bin", 50);
    const std::string c = AddBin("c.bin", 10);
    Pick(form_->Button1, "a.bin");
    Pick(form_->Button2, "b.bin");
    Pick(form_->Button3, "c.bin");
    struct Case {
        const char16_t* row2Start;
        const char16_t* row3Start;
        std::string output;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {u"256",
         u"306",
         a + std::string(156, '\xFF') + b + c,
         {Line(0, 100, "a.bin"), Line(256, 50, "b.bin"), Line(306, 10, "c.bin")}},
        {u"256",
         u"400",
         a + std::string(156, '\xFF') + b + std::string(94, '\xFF') + c,
         {Line(0, 100, "a.bin"), Line(256, 50, "b.bin"), Line(400, 10, "c.bin")}},
        // A start inside the row before would overwrite it: the row follows
        // it directly and its line says where it stands.
        {u"50",
         u"100",
         a + b + c,
         {Line(0, 100, "a.bin"), Line(100, 50, "b.bin"), Line(150, 10, "c.bin")}},
    };
    for (const Case& k : cases) {
        // Drops the messages of the picks and of the case before, so that exactly one "Combine
        // over" is expected below.
        user_.ClearRecords();
        TypeStart(form_->Edit5, k.row2Start);
        // The key has chained row 3 to the typed start plus the 50 bytes of b.bin, as in 256 + 50
        // = 306.
        EXPECT_EQ(form_->Edit8->Text(), platform::IntToStr(platform::StrToInt(k.row2Start) + 50));
        // Set without a key and after the check, so this start replaces the chained one and
        // nothing recalculates it. In the second case 400 lies 94 bytes beyond row 2's end at 306.
        form_->Edit8->SetText(k.row3Start);
        Combine("out.bin");
        EXPECT_EQ(ReadText(PathOf("out.bin")), k.output);
        EXPECT_EQ(MemoLines(), k.lines);
        EXPECT_EQ(ReadText(PathOf("out-Addr.txt")), ListText(k.lines));
        EXPECT_EQ(user_.Messages(), Messages{u"Combine over"});
    }
}

TEST_F(CombinerWindow, PickingFileOneAgainClearsRowsTwoAndThree) {
    for (int i = 1; i <= 6; ++i) AddBin("f" + std::to_string(i) + ".bin", 10 * i);
    platform::TButton* buttons[] = {form_->Button1, form_->Button2, form_->Button3,
                                    form_->Button6, form_->Button7, form_->Button8};
    for (int i = 0; i < 6; ++i) Pick(buttons[i], "f" + std::to_string(i + 1) + ".bin");
    // Row 6 starts after the five files before it: 10 + 20 + 30 + 40 + 50 = 150.
    EXPECT_EQ(form_->Edit17->Text(), u"150");
    EXPECT_EQ(form_->Edit18->Text(), u"60");

    // Only rows 2 and 3 are reset. Rows 4 to 6 keep their paths and their old starts, such as 60
    // for row 4, although the rows those starts were counted from are gone.
    Pick(form_->Button1, "f1.bin");
    for (platform::TEdit* path : {form_->Edit4, form_->Edit7}) EXPECT_EQ(path->Text(), u"");
    for (platform::TEdit* number : {form_->Edit5, form_->Edit6, form_->Edit8, form_->Edit9}) {
        EXPECT_EQ(number->Text(), u"0");
    }
    EXPECT_EQ(form_->Edit10->Text(), U16(PathOf("f4.bin")));
    EXPECT_EQ(form_->Edit11->Text(), u"60");
    EXPECT_EQ(form_->Edit16->Text(), U16(PathOf("f6.bin")));
    // Clearing a row does not lock its button again or those of the rows below.
    for (platform::TButton* button : buttons) EXPECT_TRUE(button->Enabled());

    // Row 3 is empty now: the combine ends after row 2, row 4 keeps its path
    // but is neither written nor listed.
    Pick(form_->Button2, "f2.bin");
    Combine("out");
    EXPECT_EQ(ReadText(PathOf("out.bin")), ReadText(PathOf("f1.bin")) + ReadText(PathOf("f2.bin")));
    EXPECT_EQ(MemoLines(),
              (std::vector<std::string>{Line(0, 10, "f1.bin"), Line(10, 20, "f2.bin")}));
}

TEST_F(CombinerWindow, AKeyInAStartEditRechainsThePickedRowsAfterIt) {
    for (int i = 1; i <= 4; ++i) AddBin("f" + std::to_string(i) + ".bin", 10 * i);
    // Row 2 without a file: its start and length become 0.
    form_->Edit5->SetText(u"77");
    form_->Edit6->SetText(u"5");
    TypeStart(form_->Edit5, u"77");
    EXPECT_EQ(form_->Edit5->Text(), u"0");
    EXPECT_EQ(form_->Edit6->Text(), u"0");
    // Row 1 follows the same rule: a length left in a row without a file goes back to 0 on a key.
    form_->Edit3->SetText(u"9");
    TypeStart(form_->Edit2, u"0");
    EXPECT_EQ(form_->Edit3->Text(), u"0");

    Pick(form_->Button1, "f1.bin");
    Pick(form_->Button2, "f2.bin");
    Pick(form_->Button3, "f3.bin");
    Pick(form_->Button6, "f4.bin");
    // Rows 5 and 6 have no file. These odd values show that rechaining stops at the first row
    // without one and leaves the rest untouched.
    form_->Edit14->SetText(u"777");
    form_->Edit17->SetText(u"888");
    // Row 3 moves to 1000 + 20 = 1020 and row 4 to 1020 + 30 = 1050.
    TypeStart(form_->Edit5, u"1000");
    EXPECT_EQ(form_->Edit8->Text(), u"1020");
    EXPECT_EQ(form_->Edit11->Text(), u"1050");
    EXPECT_EQ(form_->Edit14->Text(), u"777");
    EXPECT_EQ(form_->Edit17->Text(), u"888");

    // A key in row 1's start edit chains from row 2 on, replacing typed starts.
    TypeStart(form_->Edit2, u"0");
    EXPECT_EQ(form_->Edit5->Text(), u"10");
    EXPECT_EQ(form_->Edit8->Text(), u"30");
    EXPECT_EQ(form_->Edit11->Text(), u"60");

    // A start that is no number reaches the exception box.
    TypeStart(form_->Edit8, u"");
    // The records are not cleared between the two failures, so the count goes from 1 to 2.
    EXPECT_EQ(user_.Exceptions().size(), 1u);
    // So does a chained start beyond the signed 32-bit range; the row keeps
    // its start.
    TypeStart(form_->Edit8, u"2147483647");
    EXPECT_EQ(user_.Exceptions().size(), 2u);
    EXPECT_EQ(form_->Edit11->Text(), u"60");
    EXPECT_TRUE(user_.Messages().empty());
}

TEST_F(CombinerWindow, OutputNamesAndAnOutputThatHeldMore) {
    const std::string a = AddBin("a.bin", 100);
    Pick(form_->Button1, "a.bin");
    struct Case {
        std::string chosen, bin, list;
    };
    // The ending is matched by case: "out.bin" is taken as it stands, while "out.BIN" gets another
    // ".bin". The list name replaces the lower-case ending with "-Addr.txt".
    for (const Case& c : std::vector<Case>{{"out", "out.bin", "out-Addr.txt"},
                                           {"out.bin", "out.bin", "out-Addr.txt"},
                                           {"out.BIN", "out.BIN.bin", "out.BIN-Addr.txt"}}) {
        // The first two cases share their file names, so without removing the files the second
        // could pass on what the first one left.
        fs::remove(PathOf(c.bin));
        fs::remove(PathOf(c.list));
        Combine(c.chosen);
        EXPECT_EQ(ReadText(PathOf(c.bin)), a) << c.chosen;
        EXPECT_EQ(ReadText(PathOf(c.list)), ListText({Line(0, 100, "a.bin")})) << c.chosen;
    }
    // An output and a list that held more hold only the new content.
    WriteText(PathOf("big.bin"), std::string(1000, 'z'));
    WriteText(PathOf("big-Addr.txt"), std::string(1000, 'z'));
    Combine("big");
    EXPECT_EQ(ReadText(PathOf("big.bin")), a);
    EXPECT_EQ(ReadText(PathOf("big-Addr.txt")), ListText({Line(0, 100, "a.bin")}));
}

TEST_F(CombinerWindow, PickingFailures) {
    AddBin("a.bin", 100);
    // Cancelled, or confirmed with no name: nothing changes.
    user_.AnswerCancel();
    form_->Button1->Click();
    user_.AnswerFile(u"");
    form_->Button1->Click();
    EXPECT_EQ(form_->Edit1->Text(), u"");
    EXPECT_FALSE(form_->Button2->Enabled());

    {
        // The lock lasts for this block only, so it cannot disturb the later picks.
        const LockedFile lock(PathOf("a.bin"));
        Pick(form_->Button1, "a.bin");
    }
    EXPECT_EQ(user_.Messages(), Messages{u"The file might not be accessibl."});
    // The path is shown even though the open failed. The length stays 0 and the next button stays
    // locked, so those two tell whether the pick succeeded.
    EXPECT_EQ(form_->Edit1->Text(), U16(PathOf("a.bin")));
    EXPECT_EQ(form_->Edit3->Text(), u"0");
    EXPECT_FALSE(form_->Button2->Enabled());

    // A name for a file that does not exist creates it empty.
    user_.ClearRecords();
    Pick(form_->Button1, "new.bin");
    EXPECT_TRUE(fs::exists(PathOf("new.bin")));
    EXPECT_EQ(form_->Edit3->Text(), u"0");
    EXPECT_TRUE(form_->Button2->Enabled());

    // A start that would leave the 32-bit range.
    form_->Edit3->SetText(u"2147483647");
    form_->Edit2->SetText(u"1");
    Pick(form_->Button2, "a.bin");
    EXPECT_EQ(user_.Messages(), Messages{u"Fail to Open the file"});
    // As with a locked file, the path stays while start and length are 0 and the next row is not
    // unlocked.
    EXPECT_EQ(form_->Edit4->Text(), U16(PathOf("a.bin")));
    EXPECT_EQ(form_->Edit5->Text(), u"0");
    EXPECT_EQ(form_->Edit6->Text(), u"0");
    EXPECT_FALSE(form_->Button3->Enabled());
    // An overflow during a pick is told in a message; the same overflow after a key in a start
    // edit goes to the exception box instead.
    EXPECT_TRUE(user_.Exceptions().empty());
}

TEST_F(CombinerWindow, CombineFailuresLeaveTheOutputAsItWas) {
    const std::string a = AddBin("a.bin", 100);
    const std::string b = AddBin("b.bin", 50);
    Pick(form_->Button1, "a.bin");
    Pick(form_->Button2, "b.bin");
    const std::string before = "earlier content";
    WriteText(PathOf("out.bin"), before);
    user_.ClearRecords();

    // A cancelled save dialog ends quietly, but a confirmed empty name is an error. The single
    // message expected below therefore comes from the second click alone.
    user_.AnswerCancel();
    form_->Button4->Click();
    EXPECT_TRUE(user_.Messages().empty());
    user_.AnswerFile(u"");
    form_->Button4->Click();
    EXPECT_EQ(user_.Messages(), Messages{u"Error file's name"});

    struct Case {
        const char* what;
        // arrange sets up the obstacle and undo takes it away, so each case starts from the same
        // two good rows. The rows are not picked again in between.
        std::function<void()> arrange;
        std::function<void()> undo;
        std::string output;
        UnicodeString message;
    };
    // Declared outside the cases because their lambdas hold it by reference: arrange takes the
    // lock, undo releases it.
    std::unique_ptr<LockedFile> lock;
    const std::vector<Case> cases = {
        {"output locked", [&] { lock = std::make_unique<LockedFile>(PathOf("out.bin")); },
         [&] { lock.reset(); }, "out.bin", u"Can't open " + U16(PathOf("out.bin"))},
        {"row locked", [&] { lock = std::make_unique<LockedFile>(PathOf("b.bin")); },
         [&] { lock.reset(); }, "out.bin", u"Can't open " + U16(PathOf("b.bin"))},
        {"row is the output", [] {}, [] {}, "b.bin", u"Can't open " + U16(PathOf("b.bin"))},
        {"row vanished", [&] { fs::rename(PathOf("b.bin"), PathOf("b.away")); },
         [&] {
             // The open did not bring the file back.
             EXPECT_FALSE(fs::exists(PathOf("b.bin")));
             fs::rename(PathOf("b.away"), PathOf("b.bin"));
         },
         "out.bin", u"Can't open " + U16(PathOf("b.bin"))},
        {"row cut short", [&] { WriteText(PathOf("b.bin"), b.substr(0, 49)); },
         [&] { WriteText(PathOf("b.bin"), b); }, "out.bin",
         u"The file is shorter than its length: " + U16(PathOf("b.bin"))},
    };
    for (const Case& c : cases) {
        user_.ClearRecords();
        // Read before arrange and compared after undo, so only a change made by the combine itself
        // can show. In all but one case the obstacle is not row 1, and still none of row 1's bytes
        // may reach the output.
        const std::string kept = ReadText(PathOf(c.output));
        c.arrange();
        Combine(c.output);
        c.undo();
        EXPECT_EQ(user_.Messages(), Messages{c.message}) << c.what;
        EXPECT_EQ(ReadText(PathOf(c.output)), kept) << c.what;
        // Both possible lists are checked, since the case that saves over b.bin would name its
        // list b-Addr.txt.
        EXPECT_FALSE(fs::exists(PathOf("out-Addr.txt"))) << c.what;
        EXPECT_FALSE(fs::exists(PathOf("b-Addr.txt"))) << c.what;
    }
    EXPECT_EQ(ReadText(PathOf("out.bin")), before);
    EXPECT_FALSE(fs::exists(PathOf("b.away")));

    // With everything back in place the combine goes through.
    user_.ClearRecords();
    // Succeeds with the rows as first picked, which shows that the failures changed neither the
    // rows nor their files and left nothing locked.
    Combine("out.bin");
    EXPECT_EQ(ReadText(PathOf("out.bin")), a + b);
    EXPECT_EQ(user_.Messages(), Messages{u"Combine over"});
    EXPECT_TRUE(user_.Exceptions().empty());
}

TEST_F(CombinerWindow, AListThatWouldReplaceTheOutputOrARowIsRefusedBeforeAnythingIsWritten) {
    AddBin("a.bin", 100);
    // This row has the very name that the list of an output called "c" would get.
    const std::string row = AddBin("c-Addr.txt", 50);
    Pick(form_->Button1, "a.bin");
    Pick(form_->Button2, "c-Addr.txt");
    // The list of "d" is a link to the output d.bin, which does not exist yet.
    fs::create_symlink(PathOf("d.bin"), PathOf("d-Addr.txt"));
    user_.ClearRecords();
    // Saving as "c" would write the list over row 2's file. For "d" the list and the output have
    // different names but lead to the same file, so comparing the names as text would not find it.
    Combine("c");
    Combine("d");
    EXPECT_EQ(user_.Messages(), (Messages{u"Error file's name", u"Error file's name"}));
    EXPECT_EQ(ReadText(PathOf("c-Addr.txt")), row);
    // Neither output was created, so the check comes before the output is opened.
    EXPECT_FALSE(fs::exists(PathOf("c.bin")));
    EXPECT_FALSE(fs::exists(PathOf("d.bin")));
}

TEST_F(CombinerWindow, AnOutputBeyondFourGibibytesIsRefusedBeforeAnythingIsOpened) {
    AddBin("a.bin", 10);
    AddBin("b.bin", 10);
    AddBin("c.bin", 10);
    Pick(form_->Button1, "a.bin");
    Pick(form_->Button2, "b.bin");
    Pick(form_->Button3, "c.bin");
    // Rows whose lengths no longer match their files: row 2 ends at
    // 2^32 - 2, row 3 beyond 4 GiB.
    form_->Edit5->SetText(u"2147483647");
    form_->Edit6->SetText(u"2147483647");
    user_.ClearRecords();
    Combine("out");
    EXPECT_EQ(user_.Messages(), Messages{u"The combined file is too large."});
    // The refusal comes from the numbers in the edits, so no file has to be several gigabytes long
    // for this test.
    EXPECT_FALSE(fs::exists(PathOf("out.bin")));
}

TEST_F(CombinerWindow, AWriteThatFailsIsToldAndNoListIsWritten) {
    AddBin("a.bin", 100);
    AddBin("b.bin", 50);
    Pick(form_->Button1, "a.bin");
    Pick(form_->Button2, "b.bin");
    // Asks for 100 bytes, a gap of 156 and another 50, 306 in all.
    TypeStart(form_->Edit5, u"256");
    user_.ClearRecords();
    {
        // Row 1 fits under the limit of 120 bytes, and the output runs into it within the gap. The
        // block ends the limit before the results are looked at.
        FileSizeLimit nearlyFull(120);
        Combine("out");
    }
    EXPECT_EQ(user_.Messages(), Messages{u"Fail to write the file."});
    // The incomplete output stays on disk; file_size would throw if it had been removed.
    EXPECT_LE(fs::file_size(PathOf("out.bin")), 120u);
    EXPECT_FALSE(fs::exists(PathOf("out-Addr.txt")));
}

TEST_F(CombinerWindow, AListThatCannotBeWrittenIsToldAndTheBinStays) {
    const std::string a = AddBin("a.bin", 100);
    Pick(form_->Button1, "a.bin");
    user_.ClearRecords();
    {
        // Only the list is blocked; the output itself can be written.
        const LockedFile lock(PathOf("out-Addr.txt"));
        Combine("out");
    }
    // The order matters: the list's failure is told first, and the combine still reports its end
    // because the bin is complete.
    EXPECT_EQ(user_.Messages(), (Messages{u"The file might not be accessibl.", u"Combine over"}));
    EXPECT_EQ(ReadText(PathOf("out.bin")), a);
    EXPECT_EQ(ReadText(PathOf("out-Addr.txt")), "");
}

TEST_F(CombinerWindow, AStartThatIsNoNumberStopsBeforeTheDialog) {
    AddBin("a.bin", 10);
    Pick(form_->Button1, "a.bin");
    user_.ClearRecords();
    // Row 5 has no file and would not be combined, yet its start is read too. An empty text is no
    // number, so the click ends in the exception box before any file name is asked for, which is
    // why no answer is queued.
    form_->Edit14->SetText(u"");
    form_->Button4->Click();
    EXPECT_EQ(user_.Exceptions().size(), 1u);
    EXPECT_TRUE(user_.Dialogs().empty());
    EXPECT_TRUE(user_.Messages().empty());
}

TEST_F(CombinerWindow, APathTheCodePageCannotHoldIsPickedButNotCombined) {
    const std::string name = "\xE0\xB8\x81.bin";  // a Thai letter
    AddBin(name, 20);
    platform::AnsiString converted;
    // Makes sure the test's premise holds, that the code page has no such letter. The call also
    // fills converted with the closest form it could make, which the expected message needs below.
    ASSERT_FALSE(platform::TryUnicodeToAnsi(U16(PathOf(name)), converted));
    Pick(form_->Button1, name);
    // Picking works with the Unicode path, so the length of 20 is read without trouble.
    EXPECT_EQ(form_->Edit3->Text(), u"20");
    EXPECT_TRUE(user_.Messages().empty());

    Combine("out");
    // The message shows the path after conversion and not as it was picked, so the expected text
    // has to go through the same conversion.
    EXPECT_EQ(user_.Messages(), Messages{u"Can't open " + platform::AnsiToUnicode(converted)});
    // Holds both for an empty output and for none at all; it only rules out that content was
    // written.
    EXPECT_EQ(ReadText(PathOf("out.bin")), "");
}

TEST_F(CombinerWindow, ShowGivesTheNumberEditsTheDigitsStyleAndCloseKeepsTheRows) {
    AddBin("a.bin", 10);
    form_->Show();
    const TForm5& f = *form_;
    for (platform::TEdit* number : {f.Edit2, f.Edit3, f.Edit5, f.Edit6, f.Edit8, f.Edit9, f.Edit11,
                                    f.Edit12, f.Edit14, f.Edit15, f.Edit17, f.Edit18}) {
        // Checked after Show, and for all twelve start and length edits, including those of rows
        // that cannot be picked yet.
        EXPECT_TRUE(number->NumbersOnly());
    }
    EXPECT_FALSE(f.Edit1->NumbersOnly());
    Pick(form_->Button1, "a.bin");
    // Close only hides the window. The same object is shown again below, so the picked path and
    // the unlocked button are still there.
    form_->Button5->Click();
    EXPECT_FALSE(form_->Visible());
    form_->Show();
    EXPECT_EQ(form_->Edit1->Text(), U16(PathOf("a.bin")));
    EXPECT_TRUE(form_->Button2->Enabled());
}

}  // namespace
}  // namespace pixmodo
