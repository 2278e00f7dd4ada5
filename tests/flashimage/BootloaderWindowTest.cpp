// The bootloader script creator driven as a user drives it: settings typed
// and picked, "Creat" answered in the save dialog, the saved bin compared
// byte by byte and the memo's dump line by line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/ScriptedUser.h"
#include "support/FileSizeLimit.h"
#include "tool/flashimage/BootloaderWindow.h"

namespace pixmodo {
namespace {

namespace fs = std::filesystem;
using platform::UnicodeString;
using Bytes = std::vector<std::uint8_t>;

UnicodeString U16(const std::string& utf8) { return platform::Utf8ToUnicode(utf8); }

// A file that cannot be opened reads as empty, so the tests' size checks also catch a script that
// was not written. The stream buffer iterators pass every byte through, white space included.
Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The fixture gives each test its own directory, scripted user and form; the window under test is
// TForm2. The user is declared before the form, so it is built first and destroyed last.
class BootloaderWindow : public ::testing::Test {
  protected:
    BootloaderWindow() {
        std::string pattern = (fs::temp_directory_path() / "pixmodo-boot-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs the string's own writable
        // buffer.
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
    }
    ~BootloaderWindow() override {
        std::error_code ignored;
        // The overload with an error code is used so that a failed removal does not throw from the
        // destructor.
        fs::remove_all(dir_, ignored);
    }

    // Gives the full path, and the form looks for ".bin" in the whole of it. The expected names
    // therefore hold only while the temporary directory's own path has no ".bin" in it.
    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    // "Creat", with the save dialog answered by this name.
    void Creat(const std::string& name) {
        // The answer must be in place before the click, because the click runs the whole save,
        // dialog included, before it returns.
        user_.AnswerFile(U16(PathOf(name)));
        form_->Button1->Click();
    }

    // The script as saved under the default name.
    Bytes CreatDefaultName() {
        // The name is given without an extension; the form adds the ".bin" that is read back here.
        Creat("Bootloader");
        return ReadBytes(PathOf("Bootloader.bin"));
    }

    std::vector<UnicodeString> MemoLines() const { return form_->Memo1->Lines().ToVector(); }

    fs::path dir_;
    platform::ScriptedUser user_;
    std::unique_ptr<TForm2> form_ = std::make_unique<TForm2>();
};

// The dump as the memo must show it, spelled from the bytes.
std::vector<UnicodeString> DumpLines(const Bytes& script) {
    // Begins with one empty line that collects the eight ID bytes. At offset 8 the tag is added to
    // that line first, and only then does a new line open; 12, 16 and so on open the next ones. A
    // script of eight bytes or fewer would get no tag, so this helper suits complete scripts only.
    std::vector<std::string> lines(1);
    char hex[4];
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (i == 8) lines.back() += "//ID ";
        if (i >= 8 && (i - 8) % 4 == 0) lines.emplace_back();
        std::snprintf(hex, sizeof hex, "%02X ", script[i]);
        lines.back() += hex;
    }
    std::vector<UnicodeString> out;
    for (const std::string& line : lines) out.push_back(U16(line));
    return out;
}

// The rows pair each control with the label beside it, so swapped labels are noticed as well as
// wrong starting values. These defaults are what the register values in the later tests are worked
// out from.
TEST_F(BootloaderWindow, OpensWithTheDefaultsOfEveryControl) {
    EXPECT_EQ(form_->Caption(), u"Creat bootloader in spiflash");
    EXPECT_FALSE(form_->Visible());
    EXPECT_EQ(form_->Memo1->Lines().Count(), 0);
    EXPECT_EQ(form_->Button1->Caption(), u"Creat");
    EXPECT_EQ(form_->Button2->Caption(), u"Close");

    struct EditRow {
        platform::TEdit* edit;
        platform::TLabel* label;
        const char16_t* caption;
        const char16_t* text;
    };
    const TForm2& f = *form_;
    for (const EditRow& row : std::vector<EditRow>{
             {f.EditHSFP, f.Label4, u"Front-Porch:  ", u"160"},
             {f.EditHSBP, f.Label3, u"Back-Porch:  ", u"140"},
             {f.EditHSPW, f.Label2, u"Pulse Width:  ", u"20"},
             {f.EditXSIZE, f.Label1, u"Hs Size(X):  ", u"1024"},
             {f.EditVSBP, f.Label7, u"Back-Porch:  ", u"20"},
             {f.EditVSFP, f.Label8, u"Front-Porch:  ", u"12"},
             {f.EditVSPW, f.Label6, u"Pulse Width:  ", u"3"},
             {f.EditYSIZE, f.Label5, u"Vs Size(Y):  ", u"600"},
             {f.EditFlashAddr, f.Label9, u"Picture Address :  ", u"512"},
             {f.EditCCLKOD, f.Label22, u"CCLK_OD:  ", u"2"},
             {f.EditCCLKR, f.Label23, u"CCLK_R:   ", u"5"},
             {f.EditMCLKR, f.Label26, u"MCLK_R:   ", u"5"},
             {f.EditMCLKOD, f.Label27, u"MCLK_OD:  ", u"2"},
             {f.EditSCLKR, f.Label29, u"SCLK_R:   ", u"5"},
             {f.EditSCLKOD, f.Label30, u"SCLK_OD:  ", u"2"},
             {f.EditCCLK, f.Label24, u"CCLK_N:  ", u"80"},
             {f.EditMCLK, f.Label25, u"MCLK_N:  ", u"100"},
             {f.EditSCLK, f.Label28, u"SCLK_N:  ", u"65"},
             {f.EditPWM, f.Label19, u"PWM(%):   ", u"70"},
             {f.EditPPre, f.Label20, u"PWM Pre:   ", u"19"},
             {f.EditPWMT, f.Label21, u"PWM(T):   ", u"100"},
         }) {
        EXPECT_EQ(row.edit->Text(), row.text) << platform::UnicodeToUtf8(row.edit->Name());
        EXPECT_EQ(row.label->Caption(), row.caption) << platform::UnicodeToUtf8(row.edit->Name());
    }

    struct ComboRow {
        platform::TComboBox* combo;
        platform::TLabel* label;
        const char16_t* caption;
        std::vector<UnicodeString> items;
        int selected;
        bool enabled;
    };
    // The three disabled boxes hold the address mode, read command and page size. Position 3 of
    // the canvas list is "Block - 16bpp", which CanvasModeCodeOf turns into code 1.
    for (const ComboRow& row : std::vector<ComboRow>{
             {f.ComboBoxLCDIF,
              f.Label11,
              u"LCD Interface: ",
              {u"16bit TFT", u"18bit TFT", u"24bit TFT"},
              0,
              true},
             {f.ComboBoxColorIF,
              f.Label12,
              u"Main Win Color:  ",
              {u"8bpp", u"16bpp", u"24bpp"},
              1,
              true},
             {f.ComboBoxLCDRGB,
              f.Label13,
              u"LCD IF RGB :  ",
              {u"RGB", u"RBG", u"GRB", u"GBR", u"BRG", u"BGR"},
              0,
              true},
             {f.ComboBoxSPI, f.Label10, u"Qor SPI Interface: ", {u"SPI0", u"SPI1"}, 1, true},
             {f.ComboBoxFlashAddrMode,
              f.Label14,
              u"Address Mode :   ",
              {u"24bits", u"32bits"},
              0,
              false},
             {f.ComboBoxSPIReadCmd,
              f.Label15,
              u"Read Command :   ",
              {u"03h - Normal Read", u"0Bh - Faster Read", u"1Bh - Faster Read", u"3Bh", u"BBh"},
              0,
              false},
             {f.ComboBoxCANVASMODE,
              f.Label16,
              u"In Linear Mode :   ",
              {u"Linear - 8bits", u"Linear - 16bits", u"Block - 8bpp", u"Block - 16bpp",
               u"Block - 24bpp"},
              3,
              true},
             {f.ComboBoxPageSize,
              f.Label18,
              u"Flash Page Size:   ",
              {u"256", u"512", u"2048"},
              0,
              false},
             {f.ComboBoxSpeed,
              f.Label17,
              u"SPI Speed:   ",
              {u"DIV 2", u"DIV 4", u"DIV 6", u"DIV 8", u"DIV 10", u"DIV 12", u"DIV 14", u"DIV 16"},
              -1,
              true},
         }) {
        const std::string name = platform::UnicodeToUtf8(row.combo->Name());
        EXPECT_EQ(row.combo->Items().ToVector(), row.items) << name;
        EXPECT_EQ(row.combo->ItemIndex(), row.selected) << name;
        EXPECT_EQ(row.combo->Enabled(), row.enabled) << name;
        EXPECT_EQ(row.label->Caption(), row.caption) << name;
    }
    // The speed box shows "DIV 4" as text with no entry selected. SpiSpeedCodeOf(-1) gives 1, the
    // same code as picking "DIV 4" at position 1, so what is shown and what is written agree.
    EXPECT_EQ(f.ComboBoxSpeed->Text(), u"DIV 4");

    struct CheckRow {
        platform::TCheckBox* box;
        const char16_t* caption;
        bool checked;
    };
    for (const CheckRow& row : std::vector<CheckRow>{
             {f.CheckBoxPCLK, u"PCLK Fall Active", true},
             {f.CheckBoxHSYNC, u"HSYNC High Active  ", false},
             {f.CheckBoxVSYNC, u"VSYNC High Active   ", false},
             {f.CheckBoxDEP, u"DE Low Active  ", false},
             {f.CheckBoxDEM, u"DE Mode", false},
         }) {
        EXPECT_EQ(row.box->Caption(), row.caption);
        EXPECT_EQ(row.box->Checked(), row.checked);
    }
}

TEST_F(BootloaderWindow, CreatSavesTheScriptAndShowsItsDump) {
    const Bytes saved = CreatDefaultName();

    // Stops the test here if no dialog was recorded, since the next lines index the first one.
    ASSERT_EQ(user_.Dialogs().size(), 1u);
    EXPECT_EQ(user_.Dialogs()[0].Kind, platform::TFileDialogKind::Save);
    // The name the dialog opens with, not the answer, which was a full path.
    EXPECT_EQ(user_.Dialogs()[0].FileName, u"Bootloader");
    EXPECT_EQ(user_.Dialogs()[0].Filter, u"*.bin");
    EXPECT_EQ(user_.Messages(), std::vector<UnicodeString>{u"OK"});
    EXPECT_TRUE(user_.Exceptions().empty());

    ASSERT_EQ(saved.size(), 367u);
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 8), Bytes(kBootScriptId, kBootScriptId + 8));
    // A few writes of the defaults: SCLK PLL, the 0x01 pair, E, width, the
    // SPI flash mode and the PWM duty.
    EXPECT_EQ(Bytes(saved.begin() + 8, saved.begin() + 16),
              (Bytes{0x11, 0x05, 0x13, 0x8A, 0x11, 0x06, 0x13, 0x41}));
    EXPECT_EQ(Bytes(saved.begin() + 40, saved.begin() + 48),
              (Bytes{0x11, 0x01, 0x13, 0x92, 0x11, 0x01, 0x12, 0x92}));
    // 0x0B and 0x03 are the low and high byte of E, 779 for MCLK N 100.
    EXPECT_EQ(saved[67], 0x0B);
    EXPECT_EQ(saved[71], 0x03);
    // Width 1024 as 1024 / 8 - 1 = 127.
    EXPECT_EQ(saved[101], 0x7F);
    EXPECT_EQ(saved[313], 0xC0);
    EXPECT_EQ(saved[353], 0x46);
    EXPECT_EQ(saved[366], 0x00);

    const std::vector<UnicodeString> lines = MemoLines();
    EXPECT_EQ(lines.size(), 91u);
    // The expected lines are spelled from the saved file, so this ties the memo to what was really
    // written.
    EXPECT_EQ(lines, DumpLines(saved));

    // The same controls give the same bytes again.
    user_.ClearRecords();
    // The second run goes through the same form and over the same file, so nothing left in the
    // form's script may add to the new one.
    EXPECT_EQ(CreatDefaultName(), saved);
}

TEST_F(BootloaderWindow, EachControlReachesItsRegister) {
    struct Case {
        const char* what;
        std::function<void(TForm2&)> change;
        // Offset in the saved file of a value byte, which is the start of its register write plus
        // 3: 125 is the write to 0x18 at 122.
        std::size_t at;
        std::uint8_t value;
    };
    // Out-of-range entries show the clamp: CCLK OD 5 becomes 3, giving 0xC0 + 0x0A = 0xCA, and
    // MCLK R 40 becomes 31, giving 0x80 + 0x3E = 0xBE. Typing over a box leaves no selection: the
    // interface then goes to 0x82 as for 24 bits, and the canvas mode to 2. Two rows expect the
    // default byte on purpose, the typed-over colour and the picked "DIV 4".
    const std::vector<Case> cases = {
        {"HS front porch", [](TForm2& f) { f.EditHSFP->SetText(u"16"); }, 125, 0x01},
        {"HS back porch", [](TForm2& f) { f.EditHSBP->SetText(u"7"); }, 121, 0x07},
        {"HS pulse width", [](TForm2& f) { f.EditHSPW->SetText(u"16"); }, 129, 0x01},
        {"width", [](TForm2& f) { f.EditXSIZE->SetText(u"1023"); }, 105, 0x07},
        {"VS back porch", [](TForm2& f) { f.EditVSBP->SetText(u"300"); }, 137, 0x01},
        {"VS front porch", [](TForm2& f) { f.EditVSFP->SetText(u"100"); }, 141, 99},
        {"VS pulse width", [](TForm2& f) { f.EditVSPW->SetText(u"9"); }, 145, 8},
        {"height", [](TForm2& f) { f.EditYSIZE->SetText(u"1"); }, 109, 0x00},
        {"PCLK rising", [](TForm2& f) { f.CheckBoxPCLK->Click(); }, 93, 0x00},
        {"PCLK rising, second 0x12", [](TForm2& f) { f.CheckBoxPCLK->Click(); }, 325, 0x40},
        {"HSYNC", [](TForm2& f) { f.CheckBoxHSYNC->Click(); }, 97, 0x80},
        {"VSYNC", [](TForm2& f) { f.CheckBoxVSYNC->Click(); }, 97, 0x40},
        {"DE low", [](TForm2& f) { f.CheckBoxDEP->Click(); }, 97, 0x20},
        {"DE mode", [](TForm2& f) { f.CheckBoxDEM->Click(); }, 89, 0x05},
        {"24-bit TFT", [](TForm2& f) { f.ComboBoxLCDIF->SelectItem(2); }, 43, 0x82},
        {"18-bit TFT", [](TForm2& f) { f.ComboBoxLCDIF->SelectItem(1); }, 47, 0x8A},
        {"LCD IF typed over: no selection", [](TForm2& f) { f.ComboBoxLCDIF->TypeText(u"x"); }, 43,
         0x82},
        {"24bpp", [](TForm2& f) { f.ComboBoxColorIF->SelectItem(2); }, 89, 0x08},
        {"colour typed over", [](TForm2& f) { f.ComboBoxColorIF->TypeText(u"x"); }, 89, 0x04},
        {"BGR", [](TForm2& f) { f.ComboBoxLCDRGB->SelectItem(5); }, 93, 0x85},
        {"Linear - 8bits", [](TForm2& f) { f.ComboBoxCANVASMODE->SelectItem(0); }, 253, 0x04},
        {"Linear - 16bits", [](TForm2& f) { f.ComboBoxCANVASMODE->SelectItem(1); }, 253, 0x05},
        {"canvas typed over", [](TForm2& f) { f.ComboBoxCANVASMODE->TypeText(u"x"); }, 253, 0x02},
        {"SPI0", [](TForm2& f) { f.ComboBoxSPI->SelectItem(0); }, 313, 0x40},
        {"DIV 2", [](TForm2& f) { f.ComboBoxSpeed->SelectItem(0); }, 149, 0x00},
        {"DIV 16", [](TForm2& f) { f.ComboBoxSpeed->SelectItem(7); }, 149, 0x07},
        {"DIV 4 picked", [](TForm2& f) { f.ComboBoxSpeed->SelectItem(1); }, 149, 0x01},
        {"picture address", [](TForm2& f) { f.EditFlashAddr->SetText(u"1193046"); }, 257, 0x56},
        {"picture address, third byte", [](TForm2& f) { f.EditFlashAddr->SetText(u"1193046"); },
         265, 0x12},
        {"CCLK N", [](TForm2& f) { f.EditCCLK->SetText(u"60"); }, 31, 60},
        {"CCLK OD", [](TForm2& f) { f.EditCCLKOD->SetText(u"5"); }, 27, 0xCA},
        {"CCLK R", [](TForm2& f) { f.EditCCLKR->SetText(u"1"); }, 27, 0x84},
        {"MCLK N", [](TForm2& f) { f.EditMCLK->SetText(u"133"); }, 67, 0x5A},
        {"MCLK OD", [](TForm2& f) { f.EditMCLKOD->SetText(u"0"); }, 19, 0x0A},
        {"MCLK R", [](TForm2& f) { f.EditMCLKR->SetText(u"40"); }, 19, 0xBE},
        {"SCLK N", [](TForm2& f) { f.EditSCLK->SetText(u"300"); }, 11, 0x8B},
        {"SCLK OD", [](TForm2& f) { f.EditSCLKOD->SetText(u"1"); }, 11, 0x4A},
        {"SCLK R", [](TForm2& f) { f.EditSCLKR->SetText(u"3"); }, 11, 0x86},
        {"PWM duty above the period", [](TForm2& f) { f.EditPWM->SetText(u"150"); }, 353, 0x64},
        {"PWM pre", [](TForm2& f) { f.EditPPre->SetText(u"300"); }, 333, 0xFF},
        {"PWM period", [](TForm2& f) { f.EditPWMT->SetText(u"70000"); }, 349, 0xFF},
    };
    for (const Case& c : cases) {
        // A new form puts every control back to its default, so the expected byte depends on this
        // row's change alone.
        form_ = std::make_unique<TForm2>();
        c.change(*form_);
        // The row's position makes the file name, which works because c refers to the element in
        // the vector and is not a copy. With a name of its own, a row that saves nothing cannot
        // pass on an earlier row's file.
        const std::string name = std::string("case-") + std::to_string(&c - cases.data());
        Creat(name);
        const Bytes saved = ReadBytes(PathOf(name + ".bin"));
        ASSERT_EQ(saved.size(), 367u) << c.what;
        EXPECT_EQ(saved[c.at], c.value) << c.what;
    }
}

TEST_F(BootloaderWindow, EditsShowTheClampedValuesAndTheTypedClockNumbers) {
    form_->EditCCLKOD->SetText(u"5");
    form_->EditCCLKR->SetText(u"1");
    form_->EditMCLKR->SetText(u"40");
    form_->EditPWM->SetText(u"150");
    form_->EditPPre->SetText(u"300");
    // The period is set to 100 so that the typed duty of 150 is above it and has to come down to
    // 100.
    form_->EditPWMT->SetText(u"100");
    // The leading zeros tell a rewritten field from one left alone: "081" comes back as "81" only
    // if the form writes the number again.
    form_->EditCCLK->SetText(u"081");
    form_->EditMCLK->SetText(u"0133");
    form_->EditSCLK->SetText(u"0300");
    const Bytes saved = CreatDefaultName();

    EXPECT_EQ(form_->EditCCLKOD->Text(), u"3");
    // R has a lower limit too: 1 is raised to 2, while 40 below is cut to 31.
    EXPECT_EQ(form_->EditCCLKR->Text(), u"2");
    EXPECT_EQ(form_->EditMCLKR->Text(), u"31");
    EXPECT_EQ(form_->EditPWM->Text(), u"100");
    EXPECT_EQ(form_->EditPPre->Text(), u"255");
    EXPECT_EQ(form_->EditPWMT->Text(), u"100");
    // The N values are shown as typed (rewritten in decimal), also when the
    // script holds 80 and 100 for them; SCLK N is not rewritten.
    EXPECT_EQ(form_->EditCCLK->Text(), u"81");
    EXPECT_EQ(form_->EditMCLK->Text(), u"133");
    EXPECT_EQ(form_->EditSCLK->Text(), u"0300");

    ASSERT_EQ(saved.size(), 367u);
    // CCLK N 81 is above 80, so the script takes 100 and 80 in place of the typed 133 and 81.
    EXPECT_EQ(saved[19], 0xBE);  // MCLK: OD 2, R 31, N 100's bit 8
    EXPECT_EQ(saved[23], 0x64);
    EXPECT_EQ(saved[27], 0xC4);  // CCLK: OD 3, R 2
    EXPECT_EQ(saved[31], 0x50);
    EXPECT_EQ(saved[67], 0x5A);  // E from the typed 133
    // Together with the byte before, 0x045A is 1114: 1000 / 133 = 7, 64000000 / (8192 * 7) = 1116,
    // less 2.
    EXPECT_EQ(saved[68 + 3], 0x04);
    // SCLK N 300 is 0x12C: bit 8 joins OD 2 and R 5 in 0x8B, and 0x2C follows in the next write.
    // "0300" was read as decimal even though the field still shows the zero.
    EXPECT_EQ(saved[11], 0x8B);
    EXPECT_EQ(saved[15], 0x2C);
}

TEST_F(BootloaderWindow, SavedNamesGetBinUnlessTheyHoldIt) {
    // The directory has to exist beforehand, and its name carries ".bin" for the last row.
    fs::create_directories(dir_ / "x.bin.d");
    struct Case {
        std::string chosen;
        std::string written;
    };
    // The search for ".bin" minds the case, so "abc.BIN" gets a second ending, and it covers the
    // directories, so "x.bin.d/abc" gets none. The third row writes over the first row's file;
    // there the "OK" message is what shows that a save took place.
    for (const Case& c : std::vector<Case>{{"abc", "abc.bin"},
                                           {"abc.BIN", "abc.BIN.bin"},
                                           {"abc.bin", "abc.bin"},
                                           {"x.bin.d/abc", "x.bin.d/abc"}}) {
        user_.ClearRecords();
        Creat(c.chosen);
        EXPECT_EQ(ReadBytes(PathOf(c.written)).size(), 367u) << c.chosen;
        EXPECT_EQ(user_.Messages(), std::vector<UnicodeString>{u"OK"}) << c.chosen;
    }
    EXPECT_FALSE(fs::exists(PathOf("x.bin.d/abc.bin")));
}

TEST_F(BootloaderWindow, AnExistingFileHoldsTheScriptAlone) {
    // The old file is longer than the script. If it were written over without being emptied, it
    // would keep its 1000 bytes and a tail of z's.
    std::ofstream(PathOf("Bootloader.bin"), std::ios::binary) << std::string(1000, 'z');
    const Bytes saved = CreatDefaultName();
    EXPECT_EQ(saved.size(), 367u);
    EXPECT_EQ(saved[366], 0x00);
    // The form still holds the script after saving, and the file must match it byte for byte.
    EXPECT_EQ(saved, Bytes(form_->Script().Bytes().begin(), form_->Script().Bytes().end()));
}

TEST_F(BootloaderWindow, DialogOutcomesAndFilesThatCannotBeOpened) {
    // Cancelled: the dump is shown, nothing is written or said.
    user_.AnswerCancel();
    form_->Button1->Click();
    EXPECT_TRUE(user_.Messages().empty());
    // The memo is filled although the dialog was cancelled, so building and dumping come before
    // the dialog.
    EXPECT_EQ(MemoLines().size(), 91u);
    EXPECT_TRUE(fs::is_empty(dir_));

    user_.AnswerFile(u"");
    form_->Button1->Click();
    // An empty name is answered with a message of its own, and no file named just ".bin" appears.
    EXPECT_EQ(user_.Messages(), std::vector<UnicodeString>{u"Error file's name"});
    EXPECT_TRUE(fs::is_empty(dir_));

    // A file another holder keeps locked.
    user_.ClearRecords();
    const std::string locked = PathOf("locked.bin");
    // O_CREAT leaves an empty file in place for the form to run into.
    const int fd = ::open(locked.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to the open file, not to the process, so the form's own open in this
    // same process meets it as another holder's would.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    Creat("locked.bin");
    EXPECT_EQ(user_.Messages(), std::vector<UnicodeString>{u"Can't open " + U16(locked)});
    ::close(fd);
    // The refused file must still be empty: the script may not reach it before the lock is found.
    EXPECT_EQ(fs::file_size(locked), 0u);

    // A name the system code page cannot hold.
    user_.ClearRecords();
    const UnicodeString thai = U16(PathOf("boot")) + u"\u0E01";
    platform::AnsiString converted;
    // The case means something only if the system code page lacks this letter. Should the
    // conversion succeed, the test stops here and does not check the wrong thing.
    ASSERT_FALSE(platform::TryUnicodeToAnsi(thai, converted));
    user_.AnswerFile(thai);
    form_->Button1->Click();
    // The message shows the name as it came out of the failed conversion, with ".bin" already
    // added.
    EXPECT_EQ(user_.Messages(), std::vector<UnicodeString>{
                                    u"Can't open " + platform::AnsiToUnicode(converted + ".bin")});
    // The one entry is locked.bin from the step before, so no file was made under a changed name.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    EXPECT_TRUE(user_.Exceptions().empty());
}

TEST_F(BootloaderWindow, AWriteThatFailsIsToldAndEnds) {
    {
        // The limit lies below the script's 367 bytes, so the write cannot complete. The block
        // ends it before the checks, which should not run under it.
        FileSizeLimit nearlyFull(100);
        Creat("full");
    }
    // The failure message stands alone, so no "OK" follows it.
    EXPECT_EQ(user_.Messages(), std::vector<UnicodeString>{u"Fail to write the file."});
    // The cut-off file stays on disk: file_size throws if there is none.
    EXPECT_LE(fs::file_size(PathOf("full.bin")), 100u);
}

TEST_F(BootloaderWindow, ATextThatIsNoNumberStopsBeforeAnythingChanges) {
    CreatDefaultName();
    const std::vector<UnicodeString> dump = MemoLines();
    user_.ClearRecords();

    // Two values that a successful run would rewrite, to 100 and 3. Finding them as typed after
    // the click shows that all texts are read as numbers before any field is changed.
    form_->EditPWM->SetText(u"150");
    form_->EditCCLKOD->SetText(u"5");
    form_->EditXSIZE->SetText(u"1024");
    // An empty width and an empty period are tried in turn. The exception ends the click before
    // the dialog, and the memo keeps the dump of the earlier script.
    for (platform::TEdit* bad : {form_->EditXSIZE, form_->EditPWMT}) {
        bad->SetText(u"");
        form_->Button1->Click();
        EXPECT_EQ(user_.Exceptions().size(), 1u);
        EXPECT_TRUE(user_.Dialogs().empty());
        EXPECT_EQ(MemoLines(), dump);
        EXPECT_EQ(form_->EditPWM->Text(), u"150");
        EXPECT_EQ(form_->EditCCLKOD->Text(), u"5");
        // Puts a number back so that the next round has one bad field only.
        bad->SetText(u"100");
        user_.ClearRecords();
    }
}

TEST_F(BootloaderWindow, AnMclkWithoutTimerValueBuildsNothing) {
    CreatDefaultName();
    const std::vector<UnicodeString> dump = MemoLines();
    // The two nearest values outside the allowed range. Neither has a timer value, as 1000 / 1001
    // is zero and 0 cannot divide.
    for (const char16_t* mclk : {u"0", u"1001"}) {
        user_.ClearRecords();
        form_->EditMCLK->SetText(mclk);
        form_->Button1->Click();
        EXPECT_EQ(user_.Messages(), std::vector<UnicodeString>{u"MCLK_N must be 1 to 1000"});
        EXPECT_TRUE(user_.Dialogs().empty());
        EXPECT_EQ(MemoLines(), dump);
        // BootScript::Build leaves a length of 0 for such a number, so 367 means that the form has
        // kept its earlier script, in step with the dump still on show.
        EXPECT_EQ(form_->Script().ScriptLength, 367);
    }
}

TEST_F(BootloaderWindow, ShowGivesTheNumericEditsTheDigitsStyleAndCloseHides) {
    // The style is checked after Show, so the form may set it as late as that.
    form_->Show();
    const TForm2& f = *form_;
    for (platform::TEdit* edit :
         {f.EditHSFP,   f.EditHSBP,  f.EditHSPW,      f.EditXSIZE,  f.EditVSBP,  f.EditVSFP,
          f.EditVSPW,   f.EditYSIZE, f.EditFlashAddr, f.EditCCLKOD, f.EditCCLKR, f.EditMCLKR,
          f.EditMCLKOD, f.EditSCLKR, f.EditSCLKOD,    f.EditCCLK,   f.EditMCLK,  f.EditSCLK,
          f.EditPWM,    f.EditPPre,  f.EditPWMT}) {
        EXPECT_TRUE(edit->NumbersOnly()) << platform::UnicodeToUtf8(edit->Name());
    }
    // Emptied first, so that the typed text does not join the default "70".
    form_->EditPWM->SetText(u"");
    // Typing goes through the digits filter, which drops the x and keeps 4 and 2.
    form_->EditPWM->TypeText(u"4x2");
    EXPECT_EQ(form_->EditPWM->Text(), u"42");

    CreatDefaultName();
    form_->Button2->Click();
    // Close only hides the window. The form lives on, and showing it again must bring back the
    // dump and the typed settings.
    EXPECT_FALSE(form_->Visible());
    form_->Show();
    EXPECT_EQ(MemoLines().size(), 91u);
    EXPECT_EQ(form_->EditPWM->Text(), u"42");
}

}  // namespace
}  // namespace pixmodo
