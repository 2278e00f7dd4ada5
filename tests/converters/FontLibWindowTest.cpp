// The font library generator window driven as a user drives it: settings
// in its controls, fonts and file names answered through the scripted user,
// bins compared byte by byte. Glyph contents depend on the system's fonts,
// so the file tests set the gray limit to 0 (no pixel is ink) or 256 (every
// pixel is ink); the tests of real glyphs check properties that hold for any
// font.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "PictureFixtures.h"
#include "platform/ScriptedUser.h"
#include "tool/converters/FontLibWindow.h"
#include "tool/converters/GlyphPacking.h"
#include "tool/converters/GlyphTransform.h"

namespace pixmodo {
namespace {

namespace fs = std::filesystem;
using platform::UnicodeString;
using testing::Bytes;

// Widens each byte into one UTF-16 unit, which is right for ASCII alone. The bytes of a UTF-8
// sequence would come out as separate wrong characters.
UnicodeString U16(const std::string& ascii) { return UnicodeString(ascii.begin(), ascii.end()); }

// The first 12 bytes of a string font. The count is stored high byte first, so 3 gives 0x00 0x03,
// while the width and height keep only their low byte.
Bytes Header(int count, int width, int height) {
    return {'Q',
            'o',
            'r',
            'x',
            'F',
            'o',
            'n',
            't',
            static_cast<std::uint8_t>(count >> 8),
            static_cast<std::uint8_t>(count & 0xFF),
            static_cast<std::uint8_t>(width),
            static_cast<std::uint8_t>(height)};
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Chosen explicitly by the tests that need real strokes, since the window itself opens with
// another face and height.
const platform::TFontSpec kRealFont{u"WenQuanYi Micro Hei", 16};

// A preview image as the window shows it: its place, then its picture.
struct PreviewView {
    int left, top, width, height;
    std::vector<std::uint32_t> pixels;
    bool operator==(const PreviewView&) const = default;
};

PreviewView ViewOf(const platform::TImage& image) {
    // The empty braces leave the pixels to the next line; the defaulted comparison then covers
    // both place and picture.
    PreviewView view{image.Left(), image.Top(), image.Width(), image.Height(), {}};
    view.pixels = image.Picture().Pixels();
    return view;
}

// The glyph and both previews.
struct SampleView {
    PreviewView system, user;
    int width, height;
    std::vector<std::uint32_t> glyph;
    bool operator==(const SampleView&) const = default;
};

SampleView ViewOf(const TForm4& form) {
    // The braces fill the members by position, so Image2 has to come first to land in "system" and
    // Image1 second to land in "user".
    SampleView view{ViewOf(*form.Image2), ViewOf(*form.Image1), 0, 0, {}};
    view.width = form.Glyph().Width();
    view.height = form.Glyph().Height();
    view.glyph = form.Glyph().Pixels();
    return view;
}

// Every test gets its own scripted user, folder and window. The window is declared last, so it is
// built when the user already exists and is destroyed before the folder and the user.
class FontWindow : public ::testing::Test {
  protected:
    platform::ScriptedUser user;
    testing::TempFolder folder;
    std::unique_ptr<TForm4> form = std::make_unique<TForm4>();

    // The name is joined straight to the folder's text, with no separator put between them.
    std::string PathOf(const std::string& name) const { return folder.Text() + name; }
    Bytes FileOf(const std::string& name) const { return testing::ReadFile(PathOf(name)); }
    bool Exists(const std::string& name) const { return fs::exists(PathOf(name)); }

    // Setting the text sends no key release, so the cap at 255 does not run and a limit of 256
    // stays in the edit.
    void SetLimit(int limit) { form->EditCTLimit->SetText(platform::IntToStr(limit)); }
    void SetCell(int width, int height) {
        form->EditFW->SetText(platform::IntToStr(width));
        form->EditFH->SetText(platform::IntToStr(height));
    }
    // As no key is released here, the codes are not forced to four digits. That lets a test leave
    // a three-digit code such as "A1A" in place.
    void SetCodes(const char16_t* start, const char16_t* end) {
        form->EditUNIS->SetText(start);
        form->EditUNIE->SetText(end);
    }
    // The answer is queued before the click, because the dialog asks for it while the click is
    // still being handled.
    void ChooseFont(const platform::TFontSpec& font) {
        user.AnswerFont(font);
        form->ButtonSFont->Click();
    }
    // Runs a generator button and answers its save dialog with the name.
    void Generate(platform::TButton* button, const std::string& binName) {
        user.AnswerFile(U16(PathOf(binName)));
        button->Click();
        EXPECT_FALSE(form->Generating());
    }
    // "String Bin" on a source text file of these bytes.
    void MakeStringBin(const Bytes& text, const std::string& binName) {
        testing::WriteFile(PathOf("source.txt"), text);
        user.AnswerFile(U16(PathOf("source.txt")));
        Generate(form->BtnStringBin, binName);
    }
    std::vector<UnicodeString> MemoLines() const { return form->Memo1->Lines().ToVector(); }
    // Counts pixels darker than 200, the limit the window opens with, whatever EditCTLimit holds
    // now. One channel is enough because glyph pixels are neutral grays.
    int InkPixels() const {
        int ink = 0;
        for (std::uint32_t pixel : form->Glyph().Pixels()) ink += (pixel & 0xFF) < 200;
        return ink;
    }
};

TEST_F(FontWindow, OpensWithItsDefaults) {
    EXPECT_EQ(form->Caption(), u"Creat Chinese Font Lib ");
    const std::vector<std::pair<platform::TButton*, UnicodeString>> buttons = {
        {form->ButtonSFont, u"Select Font"}, {form->ButtonClose, u"Close"},
        {form->BtnStringBin, u"String Bin"}, {form->ButtonCHINPUT, u"测  试"},
        {form->ButtonTest, u"Test Code"},    {form->ButtonMakeBin, u"Make Bin"},
        {form->BtnAsciiBin, u"Ascii Bin"}};
    for (const auto& [button, caption] : buttons) EXPECT_EQ(button->Caption(), caption);
    const std::vector<std::pair<platform::TEdit*, UnicodeString>> edits = {
        {form->Edit2, u"汉"},     {form->Edit1, u"BBAA"},      {form->EditFW, u"16"},
        {form->EditFH, u"16"},    {form->EditCTLimit, u"200"}, {form->EditUNIS, u"A1A0"},
        {form->EditUNIE, u"F7FE"}};
    for (const auto& [edit, text] : edits) EXPECT_EQ(edit->Text(), text);
    EXPECT_EQ(form->ComboBoxCode->Items().ToVector(),
              (std::vector<UnicodeString>{u"GB2312", u"BIG5", u"繁体GB2312", u"GBK", u"UniCode"}));
    EXPECT_EQ(form->ComboBoxCode->ItemIndex(), 0);
    EXPECT_EQ(form->RadioGroup2->ItemIndex(), 0);
    EXPECT_EQ(form->CheckBoxHalf->Caption(), u"Ascii Half-width  ");
    EXPECT_TRUE(form->CheckBoxHalf->Checked());
    EXPECT_FALSE(form->CheckBoxX->Checked());
    EXPECT_FALSE(form->CheckBoxY->Checked());
    EXPECT_TRUE(form->Memo1->Lines().ToVector().empty());
    EXPECT_EQ(form->Memo2->Lines().ToVector(), std::vector<UnicodeString>{u"Memo2"});
    EXPECT_FALSE(form->Memo2->Visible());
    EXPECT_EQ(form->ScrollBar1->Position(), 50);
    EXPECT_EQ(form->ScrollBar2->Position(), 50);
    // This origin is the starting point that the scroll bar test counts from.
    EXPECT_EQ(form->OriginX(), 2);
    EXPECT_EQ(form->OriginY(), 1);
    EXPECT_EQ(form->FontDialog1.Font.Name, u"宋体");
    EXPECT_EQ(form->FontDialog1.Font.Height, 14);
    // The first sample and its two zoomed previews.
    EXPECT_EQ(form->Glyph().Width(), 16);
    EXPECT_EQ(form->Glyph().Height(), 16);
    // A preview side is four times the glyph side plus one: 4 * 16 + 1 = 65.
    EXPECT_EQ(form->Image1->Picture().Width(), 65);
    EXPECT_EQ(form->Image2->Picture().Height(), 65);
    EXPECT_TRUE(user.Messages().empty());
}

// The first sample is drawn when it is first needed, with the settings the
// window opened with: settings changed before then leave it as drawing it
// at once would have made it ("测  试" on 华 draws it at once).
TEST_F(FontWindow, TheFirstSampleKeepsTheSettingsTheWindowOpenedWith) {
    TForm4 changed;
    changed.FontDialog1.Font = platform::TFontSpec{kRealFont.Name, 30};
    changed.EditFW->SetText(u"24");
    changed.EditFH->SetText(u"20");
    changed.RadioGroup2->SetItemIndex(1);
    changed.CheckBoxX->SetChecked(true);
    changed.CheckBoxY->SetChecked(true);
    changed.EditCTLimit->SetText(u"0");
    // Reading the view is the first need for the sample in this window, and it comes after all the
    // settings have changed.
    const SampleView later = ViewOf(changed);
    // The reference window keeps its opening settings and draws the same character through the
    // button.
    form->Edit2->SetText(u"华");
    form->ButtonCHINPUT->Click();
    EXPECT_EQ(later, ViewOf(*form));
    // Had the changed 24 x 20 cell and its turn been used, the preview would be 4 * 20 + 1 = 81
    // wide.
    EXPECT_EQ(later.user.width, 65);
}

// A run draws over the glyph, not the previews: these keep the first sample
// even when the run comes before anything needed it.
TEST_F(FontWindow, ARunBeforeTheFirstSampleIsNeededLeavesItInThePreviews) {
    // The expected sample comes from a second, untouched window. Looking at the form's own glyph
    // or previews here would itself be the first need and spoil the case.
    const TForm4 opened;
    const SampleView sample = ViewOf(opened);
    // An 8 x 1 cell takes a single byte, so the 94 ASCII glyphs make a bin of 94 bytes.
    SetCell(8, 1);
    SetLimit(256);
    Generate(form->BtnAsciiBin, "ascii");
    EXPECT_EQ(FileOf("ascii.bin"), Bytes(94, 0xFF));
    EXPECT_EQ(form->Glyph().Width(), 8);
    EXPECT_EQ(form->Glyph().Height(), 1);
    EXPECT_EQ(ViewOf(*form->Image2), sample.system);
    EXPECT_EQ(ViewOf(*form->Image1), sample.user);
}

TEST_F(FontWindow, ShowingGivesTheNumericEditsTheDigitsOnlyStyle) {
    form->Show();
    EXPECT_TRUE(form->EditFW->NumbersOnly());
    EXPECT_TRUE(form->EditFH->NumbersOnly());
    EXPECT_TRUE(form->EditCTLimit->NumbersOnly());
    // The code edits hold hex digits, letters included, as in the default BBAA, so a digits-only
    // style would shut out valid codes.
    EXPECT_FALSE(form->Edit1->NumbersOnly());
    EXPECT_FALSE(form->EditUNIS->NumbersOnly());
    form->ButtonClose->Click();
    EXPECT_FALSE(form->Visible());
}

TEST_F(FontWindow, TestDumpWritesTheGlyphBytesByCellSize) {
    struct Case {
        int width, height, rotation, limit;
        UnicodeString dump;
    };
    const UnicodeString zeros = u"0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, \r\n";
    const UnicodeString ones = u"0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, \r\n";
    // A row gives width / 8 whole bytes, counted after the turn, and the dump puts eight bytes on
    // a line. So 16 x 16 makes 2 * 16 = 32 bytes on four lines, and 16 x 24 turned makes 3 * 16 =
    // 48 bytes on six.
    const std::vector<Case> cases = {
        {16, 16, 0, 0, zeros + zeros + zeros + zeros},
        {16, 16, 0, 256, ones + ones + ones + ones},
        {12, 16, 0, 256, ones + ones},  // one byte a row, four columns dropped
        {7, 16, 0, 256, u""},           // no whole byte in a row
        {16, 24, 1, 256, ones + ones + ones + ones + ones + ones},  // 24 x 16 after the turn
        {16, 24, 2, 0, zeros + zeros + zeros + zeros + zeros + zeros},
    };
    for (const Case& c : cases) {
        SetCell(c.width, c.height);
        form->RadioGroup2->SetItemIndex(c.rotation);
        SetLimit(c.limit);
        form->ButtonTest->Click();
        EXPECT_EQ(form->Memo1->Lines().Text(), c.dump) << c.width << "x" << c.height;
        // Both turns swap the sides of the cell, so the glyph and its preview have to follow the
        // swapped sizes and not the edits.
        const bool turned = c.rotation != 0;
        EXPECT_EQ(form->Glyph().Width(), turned ? c.height : c.width);
        EXPECT_EQ(form->Glyph().Height(), turned ? c.width : c.height);
        EXPECT_EQ(form->Image1->Picture().Width(), 4 * form->Glyph().Width() + 1);
    }
    EXPECT_TRUE(user.Exceptions().empty());
}

TEST_F(FontWindow, RealGlyphsAreGrayOnWhiteAndFollowTheMirrorsAndTurns) {
    ChooseFont(kRealFont);
    form->Edit2->SetText(u"汉");
    form->ButtonCHINPUT->Click();
    // A copy is needed, because every later click redraws the form's glyph.
    const platform::TBitmap plain = form->Glyph();
    ASSERT_EQ(plain.Width(), 16);
    ASSERT_EQ(plain.Height(), 16);
    // Loose bounds that catch a blank cell and a filled one without depending on the exact shape
    // of the strokes.
    EXPECT_GT(InkPixels(), 10);
    EXPECT_LT(InkPixels(), 16 * 16 - 10);
    for (std::uint32_t pixel : plain.Pixels()) {
        const std::uint32_t red = pixel & 0xFF;
        EXPECT_EQ(pixel, red | red << 8 | red << 16);  // white or neutral gray
    }
    // Strokes, not a filled box: white pixels remain between the ink.
    int left = 16, right = -1, top = 16, bottom = -1;
    // Finds the box around the ink. The bounds start reversed, so the first ink pixel sets all
    // four of them.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if ((plain.Pixel(x, y) & 0xFF) >= 200) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    int whiteInside = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) whiteInside += plain.Pixel(x, y) == 0xFFFFFF;
    EXPECT_GT(whiteInside, 20);
    const UnicodeString dump = form->Memo1->Lines().Text();
    EXPECT_NE(dump.find(u"0x00"), UnicodeString::npos);
    // Neither "0" nor "x" is in the searched set, so a hit is a nonzero hex digit, which means a
    // byte with ink in it.
    EXPECT_NE(dump.find_first_of(u"123456789ABCDEF", 2), UnicodeString::npos);

    // The expected picture is made from the upright copy. Mirroring columns and mirroring rows
    // commute, so the order of the two calls does not matter.
    platform::TBitmap mirrored = plain;
    MirrorGlyphColumns(mirrored);
    MirrorGlyphRows(mirrored);
    form->CheckBoxX->SetChecked(true);
    form->CheckBoxY->SetChecked(true);
    form->ButtonCHINPUT->Click();
    EXPECT_EQ(form->Glyph().Pixels(), mirrored.Pixels());

    form->CheckBoxX->SetChecked(false);
    form->CheckBoxY->SetChecked(false);
    // A cell that is not square makes the turn change the row length as well. The upright glyph is
    // drawn anew at this size to serve as the source for both turns.
    SetCell(16, 24);
    form->ButtonCHINPUT->Click();
    const platform::TBitmap tall = form->Glyph();
    form->RadioGroup2->SetItemIndex(1);
    form->ButtonCHINPUT->Click();
    EXPECT_EQ(form->Glyph().Pixels(), RotateGlyphBitmap(tall, GlyphTurn::Right90).Pixels());
    form->RadioGroup2->SetItemIndex(2);
    form->ButtonCHINPUT->Click();
    EXPECT_EQ(form->Glyph().Pixels(), RotateGlyphBitmap(tall, GlyphTurn::Left90).Pixels());
}

TEST_F(FontWindow, TestCodeDrawsTheCodeOfTheChosenSet) {
    ChooseFont(kRealFont);
    form->Edit1->SetText(u"0041");
    // Under "UniCode" the four digits are the code point itself, so 0041 is a letter; under "GBK"
    // the same digits are a pair of bytes.
    form->ComboBoxCode->SelectItem(4);
    form->ButtonTest->Click();
    EXPECT_GT(InkPixels(), 0);  // the letter A
    form->ComboBoxCode->SelectItem(3);
    form->ButtonTest->Click();
    EXPECT_EQ(InkPixels(), 0);      // the zero lead byte ends the GBK text
    form->Edit1->SetText(u"BAbA");  // 汉 in GBK, lower-case digits read alike
    form->ButtonTest->Click();
    EXPECT_GT(InkPixels(), 10);
}

TEST_F(FontWindow, Gb2312CodesDrawTheirOwnCharacterInPreviewAndLibrary) {
    ChooseFont(kRealFont);
    // One whole row of trail bytes, A1 to FE, gives 94 glyphs of 32 bytes.
    SetCodes(u"F5A1", u"F5FE");
    Generate(form->ButtonMakeBin, "row");
    const Bytes row = FileOf("row.bin");
    ASSERT_EQ(row.size(), 94u * 32);
    // The row starts at trail byte A1, so D3 is glyph 0xD3 - 0xA1 = 50 and starts at byte 1600.
    // The span only views "row", which has to outlive it.
    const auto glyphOf = [&](int trail) {
        return std::span<const std::uint8_t>(row).subspan(
            static_cast<std::size_t>(trail - 0xA1) * 32, 32);
    };
    // F5D3 is 跤 in the code page: the "GBK" set draws the bytes through it.
    form->Edit1->SetText(u"F5D3");
    form->ComboBoxCode->SelectItem(3);
    form->ButtonTest->Click();
    const UnicodeString codePageGlyph = form->Memo1->Lines().Text();
    // Edit1 still holds F5D3, so only the set differs between the two dumps.
    form->ComboBoxCode->SelectItem(0);
    form->ButtonTest->Click();
    EXPECT_EQ(form->Memo1->Lines().Text(), codePageGlyph);
    // Putting the bin's bytes through the same dump format ties the library's glyph to the
    // preview's.
    EXPECT_EQ(GlyphDumpText(glyphOf(0xD3)), codePageGlyph);
    // ... and not 交 (BDBB), which a plain simplified mapping makes of it.
    form->Edit1->SetText(u"BDBB");
    form->ButtonTest->Click();
    EXPECT_NE(form->Memo1->Lines().Text(), codePageGlyph);
}

TEST_F(FontWindow, ScrollBarsMoveTheTextOriginOnePixelAChange) {
    // The bar opens at 50 and the origin at 2. Moving to 80 and then 90 adds one each time, giving
    // 4, and the drop to 10 takes off only one: the direction counts, not the distance.
    form->ScrollBar1->SetPosition(80);
    form->ScrollBar1->SetPosition(90);
    EXPECT_EQ(form->OriginX(), 4);
    form->ScrollBar1->SetPosition(10);
    EXPECT_EQ(form->OriginX(), 3);
    form->ScrollBar2->SetPosition(51);
    EXPECT_EQ(form->OriginY(), 2);
    form->ScrollBar2->SetPosition(0);
    EXPECT_EQ(form->OriginY(), 1);

    // After "测  试" the previews keep showing the test text.
    ChooseFont(kRealFont);
    EXPECT_GT(InkPixels(), 10);  // the default sample
    // An empty text makes the two cases differ: after the scroll a redraw of the default sample
    // would show ink, a redraw of the test text shows none.
    form->Edit2->SetText(u"");
    form->ButtonCHINPUT->Click();
    form->ScrollBar1->SetPosition(20);
    EXPECT_EQ(InkPixels(), 0);
}

TEST_F(FontWindow, CodeEditsAreForcedToFourHexDigitsOnKeyRelease) {
    struct Case {
        UnicodeString typed, shown;
    };
    // Letters come out in upper case, characters that are not hex digits become 0, and the result
    // is cut or padded with zeros at the end to four places. So "xyz12" gives 0001 and "a1b" gives
    // A1B0.
    const std::vector<Case> cases = {{u"a1b", u"A1B0"},
                                     {u"xyz12", u"0001"},
                                     {u"", u"0000"},
                                     {u"b0a1ff", u"B0A1"},
                                     {u"汉", u"0000"}};
    for (platform::TEdit* edit : {form->Edit1, form->EditUNIS, form->EditUNIE}) {
        for (const Case& c : cases) {
            edit->SetText(c.typed);
            // The text is put in order by the key's release, not by SetText. Delete types no
            // character that would add to the text under test.
            edit->PressKey(platform::VK_DELETE);
            EXPECT_EQ(edit->Text(), c.shown);
        }
    }
}

TEST_F(FontWindow, GrayLimitIsCappedAt255OnKeyRelease) {
    for (const auto& [typed, shown] : std::vector<std::pair<UnicodeString, UnicodeString>>{
             {u"300", u"255"}, {u"256", u"255"}, {u"255", u"255"}, {u"0", u"0"}}) {
        // Because of this cap a limit entered by key stays at 255 or below; the 256 of the other
        // tests has to be set as text.
        form->EditCTLimit->SetText(typed);
        form->EditCTLimit->PressKey(platform::VK_DELETE);
        EXPECT_EQ(form->EditCTLimit->Text(), shown);
    }
    // An empty edit is not a number, so reading it fails and the failure reaches the exception box
    // once.
    form->EditCTLimit->SetText(u"");
    form->EditCTLimit->PressKey(platform::VK_DELETE);
    EXPECT_EQ(user.Exceptions().size(), 1u);
}

TEST_F(FontWindow, ChoosingASetFillsTheCodeRange) {
    struct Case {
        int item;
        UnicodeString start, end;
    };
    // Items 2 and 0 share one range. Item 2 comes right after item 1, so its fill is seen to
    // change both edits.
    for (const Case& c : std::vector<Case>{{3, u"8140", u"FEBF"},
                                           {4, u"4E00", u"9FA5"},
                                           {1, u"A140", u"F9FF"},
                                           {2, u"A1A0", u"F7FE"},
                                           {0, u"A1A0", u"F7FE"}}) {
        form->ComboBoxCode->SelectItem(c.item);
        EXPECT_EQ(form->EditUNIS->Text(), c.start);
        EXPECT_EQ(form->EditUNIE->Text(), c.end);
    }
    // Starting from "UniCode" makes the fallback visible, as both the index and the range have to
    // change back.
    form->ComboBoxCode->SelectItem(4);
    form->ComboBoxCode->TypeText(u"GB");  // no item: falls back to "GB2312"
    EXPECT_EQ(form->ComboBoxCode->ItemIndex(), 0);
    EXPECT_EQ(form->EditUNIS->Text(), u"A1A0");
}

TEST_F(FontWindow, UnicodeRangeMakesOneGlyphACode) {
    form->ComboBoxCode->SelectItem(4);
    // Both ends count: 0043 - 0041 + 1 = 3 glyphs, each 16 x 16 and so 32 bytes.
    SetCodes(u"0041", u"0043");
    SetLimit(256);
    Generate(form->ButtonMakeBin, "Font_U16");
    EXPECT_EQ(FileOf("Font_U16.bin"), Bytes(3 * 32, 0xFF));
    EXPECT_EQ(MemoLines(), (std::vector<UnicodeString>{u"Unicode start:0041", u"Unicode end:0043",
                                                       u"Unicode nmuber:3"}));
    EXPECT_EQ(user.Messages(), std::vector<UnicodeString>{u"UniCode Font Lib ok"});
    ASSERT_EQ(user.Dialogs().size(), 1u);
    // This is the name the save dialog proposes, recorded before the scripted answer replaces it.
    EXPECT_EQ(user.Dialogs()[0].FileName, u"Font_");
    EXPECT_EQ(user.Dialogs()[0].Filter, u"*.bin");
    EXPECT_EQ(form->ProgressBar1->Position(), 100);
    EXPECT_TRUE(form->ButtonMakeBin->Enabled());

    // A second run into the same file appends.
    SetLimit(0);
    // The name already has its ".bin" and gets no second one, so this run reaches the same file as
    // the first. The opposite limit shows which 96 bytes came from which run.
    Generate(form->ButtonMakeBin, "Font_U16.bin");
    EXPECT_EQ(FileOf("Font_U16.bin"), Concat({Bytes(3 * 32, 0xFF), Bytes(3 * 32, 0x00)}));
}

TEST_F(FontWindow, Gb2312RangesTakeWholeRowsOfTheirLeadBytes) {
    struct Case {
        int item;
        const char16_t *start, *end;
        std::size_t glyphs;
        UnicodeString message;
    };
    // Only the lead bytes decide the size. B0FE to B0FF has two codes but still gives the 94
    // glyphs of row B0, and B0A1 to B1FE gives two rows, 188 glyphs.
    for (const Case& c : std::vector<Case>{{0, u"B0A1", u"B0FE", 94, u"GB2312 Font Lib ok"},
                                           {0, u"B0FE", u"B0FF", 94, u"GB2312 Font Lib ok"},
                                           {2, u"B0A1", u"B1FE", 188, u"繁体GB2312 Font Lib ok"}}) {
        user.ClearRecords();
        // A run appends to a file that exists, so the one from the previous case has to go first.
        fs::remove(PathOf("gb.bin"));
        form->ComboBoxCode->SelectItem(c.item);
        // This has to follow the choice of the set, which refills both code edits.
        SetCodes(c.start, c.end);
        SetLimit(256);
        Generate(form->ButtonMakeBin, "gb");
        EXPECT_EQ(FileOf("gb.bin"), Bytes(c.glyphs * 32, 0xFF)) << platform::UnicodeToUtf8(c.start);
        EXPECT_EQ(user.Messages(), std::vector<UnicodeString>{c.message});
    }
}

TEST_F(FontWindow, WholeCharacterSetsHaveTheirGlyphCounts) {
    struct Case {
        int item;
        const char16_t* end;
        std::size_t glyphs;
        UnicodeString message;
    };
    // A small cell keeps the whole sets short: one byte a row and two rows make two bytes a glyph.
    SetCell(8, 2);  // S = 2
    SetLimit(0);
    // The lead bytes A1 to F7 are 0xF7 - 0xA1 + 1 = 87 rows, and A1 to F9 are 89. So GB2312 makes
    // 87 * 94 = 8178 glyphs, or 16356 bytes, and the GBK case makes 24066 glyphs whatever the
    // edits hold.
    for (const Case& c : std::vector<Case>{{0, u"F7FE", 87 * 94, u"GB2312 Font Lib ok"},
                                           {1, u"F9FF", 89 * 160, u"BIG5 Font Lib ok"},
                                           // GBK ignores the codes, even one past GB2312.
                                           {3, u"F7FF", 126 * 191, u"GB2312 Font Lib ok"}}) {
        user.ClearRecords();
        fs::remove(PathOf("set.bin"));
        form->ComboBoxCode->SelectItem(c.item);
        SetCodes(u"A1A0", c.end);
        SetLimit(0);
        SetCell(8, 2);
        Generate(form->ButtonMakeBin, "set");
        EXPECT_EQ(fs::file_size(PathOf("set.bin")), c.glyphs * 2) << c.item;
        EXPECT_EQ(user.Messages(), std::vector<UnicodeString>{c.message});
    }
}

TEST_F(FontWindow, BadCodesAreRefusedBeforeAnythingIsDrawn) {
    struct Case {
        int item;
        const char16_t *start, *end;
        UnicodeString message;
    };
    // Each case breaks one rule and expects one message, so a refusal ends the click there. F7FF
    // is just one past the last code allowed, and 0043 to 0041 has valid digits but the wrong
    // order.
    for (const Case& c : std::vector<Case>{
             {0, u"A1A", u"F7FE", u"Start code number is less 4."},
             {0, u"A1A0", u"F7F", u"End code number is less 4."},
             {4, u"0043", u"0041", u"Error for start code > end code. And stop."},
             {0, u"A1A0", u"F7FF", u"Font End Code is over 0xF7FE"},
             {2, u"A1A0", u"F7FF", u"Font End Code is over 0xF7FE"},
             {0, u"A09F", u"B0FE", u"Font Start Code is less 0xA1A0"},
             {2, u"0041", u"0042", u"Font Start Code is less 0xA1A0"},
         }) {
        user.ClearRecords();
        form->ComboBoxCode->SelectItem(c.item);
        SetCodes(c.start, c.end);
        form->ButtonMakeBin->Click();
        EXPECT_EQ(user.Messages(), std::vector<UnicodeString>{c.message})
            << platform::UnicodeToUtf8(c.start) << " " << platform::UnicodeToUtf8(c.end);
        // No answer is queued for these clicks, because the refusal comes before the save dialog
        // opens.
        EXPECT_TRUE(user.Dialogs().empty());
        EXPECT_TRUE(form->ButtonMakeBin->Enabled());
    }
}

TEST_F(FontWindow, HalfWidthBoxDrawsTheFullWidthRowAsAscii) {
    ChooseFont(kRealFont);
    // The row A3A1 to A3FE has 94 codes, as many as the ASCII bin has glyphs, so the two files can
    // be compared byte by byte.
    SetCodes(u"A3A1", u"A3FE");
    Generate(form->ButtonMakeBin, "half");
    Generate(form->BtnAsciiBin, "ascii");
    // The box is checked when the window opens, so the first run was the half-width one and only
    // this last run draws the row as it stands.
    form->CheckBoxHalf->SetChecked(false);
    Generate(form->ButtonMakeBin, "full");
    const Bytes half = FileOf("half.bin");
    const Bytes ascii = FileOf("ascii.bin");
    const Bytes full = FileOf("full.bin");
    ASSERT_EQ(half.size(), 94u * 32);
    ASSERT_EQ(ascii.size(), 94u * 32);
    // The box changes the character drawn and not the cell, so the sizes agree and the inequality
    // below must come from the glyphs.
    ASSERT_EQ(full.size(), 94u * 32);
    EXPECT_EQ(half, ascii);
    EXPECT_NE(full, ascii);
    EXPECT_EQ(user.Messages(),
              (std::vector<UnicodeString>{u"GB2312 Font Lib ok", u"Ascii Font bin ok",
                                          u"GB2312 Font Lib ok"}));
}

TEST_F(FontWindow, StringFontHoldsHeaderCodeTableAndGlyphs) {
    SetLimit(256);
    // The line break gets no glyph, which leaves three characters. Single bytes enter the table
    // behind a zero byte, and the double-byte character keeps its two bytes.
    MakeStringBin({'A', 'B', '\r', '\n', 0xBA, 0xBA}, "Font_S");
    EXPECT_EQ(
        FileOf("Font_S.bin"),
        Concat({Header(3, 16, 16), {0x00, 0x41, 0x00, 0x42, 0xBA, 0xBA}, Bytes(3 * 32, 0xFF)}));
    // 12 bytes of header, 3 * 2 of table and 3 * 32 of glyphs make 114.
    EXPECT_EQ(FileOf("Font_S.bin").size(), 114u);
    EXPECT_EQ(user.Messages(), std::vector<UnicodeString>{u"String Font bin ok"});
    EXPECT_TRUE(form->BtnStringBin->Enabled());

    // An empty text is not an error: the bin is the header alone, with a count of 0.
    MakeStringBin({}, "empty");
    EXPECT_EQ(FileOf("empty.bin"), Header(0, 16, 16));

    // The text ends at its first zero byte; a 300-pixel cell keeps 44 in
    // the width byte.
    SetCell(300, 2);
    MakeStringBin({'Z', 0x00, 'Y'}, "wide");
    // Only the header byte wraps. The glyph rows use the real width, 300 / 8 = 37 whole bytes, so
    // two rows take 74.
    EXPECT_EQ(FileOf("wide.bin"), Concat({Header(1, 44, 2), {0x00, 'Z'}, Bytes(2 * 37, 0xFF)}));
}

TEST_F(FontWindow, StringFontTableKeepsOneEntryAGlyph) {
    SetLimit(0);
    // The euro sign and U+F8F5 are the single bytes 0x80 and 0xFF of the
    // code page: single-byte characters, whatever their value, next to a
    // double-byte one.
    const std::string text = platform::UnicodeToAnsi(u"€A\uF8F5汉");
    // The literal is split because a hex escape takes in every hex digit that follows: "\x80A"
    // would be read as one escape. The check itself makes sure the code page gives these five
    // bytes before the bin is judged.
    ASSERT_EQ(text,
              "\x80"
              "A"
              "\xFF"
              "\xBA\xBA");
    MakeStringBin(Bytes(text.begin(), text.end()), "euro");
    // Five source bytes make four characters, so the count, the table's pairs and the glyphs all
    // have to say four.
    EXPECT_EQ(FileOf("euro.bin"), Concat({Header(4, 16, 16),
                                          {0x00, 0x80, 0x00, 0x41, 0x00, 0xFF, 0xBA, 0xBA},
                                          Bytes(4 * 32, 0)}));
}

TEST_F(FontWindow, StringSourceFailuresMakeNoBin) {
    // A first use cancelled: nothing is read, nothing asked, nothing said.
    user.AnswerCancel();
    form->BtnStringBin->Click();
    EXPECT_TRUE(user.Messages().empty());
    // One dialog, the one for the source: the cancel ends the click before a save is asked for.
    EXPECT_EQ(user.Dialogs().size(), 1u);

    user.AnswerFile(U16(PathOf("missing.txt")));
    form->BtnStringBin->Click();
    EXPECT_EQ(user.Messages(), std::vector<UnicodeString>{u"Fail to Open the file"});
    EXPECT_EQ(user.Dialogs().size(), 2u);

    // Too many characters for the 16-bit count.
    user.ClearRecords();
    // 65536 is 0x10000, one more than the two count bytes of the header can hold.
    MakeStringBin(Bytes(65536, 'A'), "many");
    // This is the only message, so no "ok" follows the refusal.
    EXPECT_EQ(user.Messages(), std::vector<UnicodeString>{
                                   u"Too many characters for a string font (65535 at most)."});
    EXPECT_FALSE(Exists("many.bin"));
    EXPECT_TRUE(form->BtnStringBin->Enabled());
}

TEST_F(FontWindow, ACancelledSourceDialogReadsTheEarlierFileAgain) {
    SetLimit(0);
    // This run leaves source.txt as the earlier file that the next click falls back on.
    MakeStringBin({'A'}, "first");
    // The cancel goes to the source dialog and the name after it to the save dialog, so their
    // order matters.
    user.AnswerCancel();
    user.AnswerFile(U16(PathOf("second")));
    form->BtnStringBin->Click();
    EXPECT_EQ(FileOf("second.bin"), FileOf("first.bin"));
    // A name without "." is read like any other.
    testing::WriteFile(PathOf("nodot"), {'B', 'C'});
    user.AnswerFile(U16(PathOf("nodot")));
    Generate(form->BtnStringBin, "third");
    EXPECT_EQ(FileOf("third.bin"), Concat({Header(2, 16, 16), {0, 'B', 0, 'C'}, Bytes(64, 0)}));
}

TEST_F(FontWindow, SaveFailuresAreReportedAndTheRunStillCompletes) {
    SetLimit(0);
    // Cancelled: nothing written, no message from the save.
    user.AnswerCancel();
    form->BtnAsciiBin->Click();
    EXPECT_EQ(user.Messages(), std::vector<UnicodeString>{u"Ascii Font bin ok"});
    EXPECT_EQ(form->ProgressBar1->Position(), 100);
    // An empty name.
    user.ClearRecords();
    user.AnswerFile(u"");
    form->BtnAsciiBin->Click();
    EXPECT_EQ(user.Messages(),
              (std::vector<UnicodeString>{u"Error file's name", u"Ascii Font bin ok"}));
    // A file another holder keeps locked.
    user.ClearRecords();
    // The lock belongs to this open file description, so it also conflicts with another open of
    // the file in the same process. O_CREAT leaves an empty file, which shows later that nothing
    // was written.
    const int fd = open(PathOf("locked.bin").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    Generate(form->BtnAsciiBin, "locked.bin");
    close(fd);
    EXPECT_EQ(user.Messages(),
              (std::vector<UnicodeString>{u"open Creat file error!\n", u"Ascii Font bin ok"}));
    EXPECT_TRUE(FileOf("locked.bin").empty());
    // A disk that fills up: the append ends, is reported, and the file
    // keeps what it held.
    user.ClearRecords();
    // The run has 94 * 32 = 3008 bytes to append, far past the limit of 1000 set below, so the
    // write cannot finish.
    testing::WriteFile(PathOf("full.bin"), Bytes(10, 0xAA));
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it lets the write fail with an error that the window can report.
    const sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    // Only the soft limit is lowered, which lets the test raise it again afterwards.
    limit.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &limit);
    Generate(form->BtnAsciiBin, "full.bin");
    // Restored before anything else is written, since the FONT.BIN run below needs more than 1000
    // bytes.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(user.Messages(),
              (std::vector<UnicodeString>{u"Fail to write the file.", u"Ascii Font bin ok"}));
    // The file is back at its ten bytes, so a part that was already appended must not stay behind.
    EXPECT_EQ(FileOf("full.bin"), Bytes(10, 0xAA));
    // Upper-case ".BIN" holds no ".bin".
    Generate(form->BtnAsciiBin, "FONT.BIN");
    EXPECT_EQ(FileOf("FONT.BIN.bin"), Bytes(94 * 32, 0));
    EXPECT_FALSE(Exists("FONT.BIN"));
}

TEST_F(FontWindow, CloseStopsARunWithoutFileOrMessage) {
    SetLimit(0);
    form->Show();
    form->ComboBoxCode->SelectItem(3);  // GBK: long enough to be stopped
    bool lockedDuringRun = false;
    // Stays at -1 if the timer does not fire, which the check for at least 0 would show.
    int progressSeen = -1;
    auto* stopper = new platform::TTimer(form.get(), "Stopper", 20, true);
    // The timer fires while the click below is still generating, so the handler sees the window in
    // the middle of a run. It holds references to this test's locals.
    stopper->OnTimer = [&] {
        // Switched off first, so the handler runs once and a later tick cannot overwrite what was
        // recorded.
        stopper->SetEnabled(false);
        lockedDuringRun = !form->EditFW->Enabled() && !form->EditFH->Enabled() &&
                          !form->RadioGroup2->Enabled() && !form->BtnAsciiBin->Enabled() &&
                          !form->BtnStringBin->Enabled() && !form->ButtonMakeBin->Enabled();
        progressSeen = form->ProgressBar1->Position();
        form->ButtonCloseClick();
    };
    form->ButtonMakeBin->Click();
    EXPECT_TRUE(lockedDuringRun);
    EXPECT_GE(progressSeen, 0);
    EXPECT_LT(progressSeen, 98);
    EXPECT_TRUE(user.Messages().empty());
    // The close ends the run before the save dialog, so no answer has to be queued.
    EXPECT_TRUE(user.Dialogs().empty());
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->Generating());
    EXPECT_TRUE(form->ButtonMakeBin->Enabled());
    EXPECT_TRUE(form->EditFW->Enabled());
    // The next run goes to its end.
    Generate(form->BtnAsciiBin, "after");
    EXPECT_EQ(FileOf("after.bin").size(), 94u * 32);
}

TEST_F(FontWindow, CellsWithoutWholeBytesAndBadSizesAreRefused) {
    // 7 / 8 gives no whole byte a row, so a glyph library would have no data; both buttons refuse
    // before they open a dialog.
    SetCell(7, 16);
    form->BtnAsciiBin->Click();
    form->ButtonMakeBin->Click();
    EXPECT_EQ(user.Messages(),
              (std::vector<UnicodeString>{u"Font Width is less 8.", u"Font Width is less 8."}));
    EXPECT_TRUE(user.Dialogs().empty());
    // The string font then holds its header and table alone.
    user.ClearRecords();
    // The string font does not refuse the narrow cell: it writes 12 bytes of header and 4 of
    // table, with no glyph bytes after them.
    MakeStringBin({'A', 'B'}, "narrow");
    EXPECT_EQ(FileOf("narrow.bin"), Concat({Header(2, 7, 16), {0, 'A', 0, 'B'}}));

    // Sizes no bitmap can have, and an empty edit, reach the exception box.
    user.ClearRecords();
    for (const auto& [width, height] : std::vector<std::pair<UnicodeString, UnicodeString>>{
             {u"", u"16"}, {u"-5", u"16"}, {u"100000", u"100000"}}) {
        form->EditFW->SetText(width);
        form->EditFH->SetText(height);
        form->ButtonTest->Click();
        form->BtnAsciiBin->Click();
    }
    // Three bad sizes times two buttons make six exceptions, one for each click.
    EXPECT_EQ(user.Exceptions().size(), 6u);
    EXPECT_TRUE(user.Dialogs().empty());
    // The failure has to undo the locking of the controls too, or the window could not start
    // another run.
    EXPECT_TRUE(form->BtnAsciiBin->Enabled());
    EXPECT_FALSE(form->Generating());
}

TEST_F(FontWindow, ARunTooLargeToHoldInMemoryIsRefused) {
    form->ComboBoxCode->SelectItem(3);  // GBK, 24066 glyphs of 128 KiB each
    // A row takes 1024 / 8 = 128 bytes, so a glyph is 128 KiB and the whole set about 2.9 GiB.
    SetCell(1024, 1024);
    form->ButtonMakeBin->Click();
    EXPECT_EQ(user.Exceptions(), std::vector<UnicodeString>{u"Out of memory."});
    EXPECT_TRUE(user.Dialogs().empty());
    // The refusal leaves the window as after a finished run, with its controls unlocked again.
    EXPECT_FALSE(form->Generating());
    EXPECT_TRUE(form->ButtonMakeBin->Enabled());
    EXPECT_TRUE(form->EditFW->Enabled());
}

TEST_F(FontWindow, AHugeFontStillDrawsIntoItsCell) {
    // The cell size comes from the edits and not from the font, so a character 4000 high is still
    // drawn into 16 x 16.
    ChooseFont(platform::TFontSpec{u"WenQuanYi Micro Hei", 4000});
    form->Edit2->SetText(u"汉");
    form->ButtonCHINPUT->Click();
    EXPECT_EQ(form->Glyph().Width(), 16);
    EXPECT_TRUE(user.Exceptions().empty());
    // Height 0 is the other extreme and must draw without an exception as well.
    ChooseFont(platform::TFontSpec{u"WenQuanYi Micro Hei", 0});
    form->ButtonCHINPUT->Click();
    EXPECT_TRUE(user.Exceptions().empty());
}

}  // namespace
}  // namespace pixmodo
