// The picture converter window driven as a user drives it: pictures chosen
// in the dialog, conversions run on the window's timer, bins and address
// lists compared byte by byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "PictureFixtures.h"
#include "platform/ScriptedUser.h"
#include "support/FileSizeLimit.h"
#include "support/LockedFile.h"
#include "tool/converters/PictureConverterWindow.h"

namespace pixmodo {
namespace {

namespace fs = std::filesystem;
using platform::UnicodeString;
using testing::Bytes;
using testing::Rgba;

// Widens each char to one unit without decoding, so it holds for ASCII text only. A name with
// other characters has to go through platform::Utf8ToUnicode, as in the code page test.
UnicodeString U16(const std::string& ascii) { return UnicodeString(ascii.begin(), ascii.end()); }

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Repeat(const Bytes& unit, int times) {
    Bytes all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), unit.begin(), unit.end());
    return all;
}

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// 2 x 2 PNG with alpha: opaque red, opaque black (lifted off black), green
// at the default threshold 150 (keyed to black), blue at 151 (kept).
const std::vector<Rgba> kPngPixels = {
    {255, 0, 0, 255}, {0, 0, 0, 255}, {0, 255, 0, 150}, {0, 0, 255, 151}};
// Its R5G6B5 "RGB" data: red, 0x0821 (the lifted black), black, blue.
const Bytes kPngR5G6B5 = {0x00, 0xF8, 0x21, 0x08, 0x00, 0x00, 0x1F, 0x00};

// 3 x 2 BMP.
const std::vector<Rgba> kBmpPixels = {{0x12, 0x34, 0x56, 0}, {255, 255, 255, 0}, {255, 0, 0, 0},
                                      {255, 255, 0, 0},      {0, 0, 255, 0},     {0, 255, 0, 0}};
// Two bytes a pixel, low byte first, top row first. The first pixel (0x12, 0x34, 0x56) keeps 5, 6
// and 5 high bits: 2, 13 and 10, which gives 2 << 11 | 13 << 5 | 10 = 0x11AA, stored as AA 11.
const Bytes kBmpR5G6B5 = {0xAA, 0x11, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0xFF, 0x1F, 0x00, 0xE0, 0x07};

// 16 x 8 grey JPEG: the left block level 50, the right one 202. Both levels
// sit inside their R5G6B5 steps, so a decoder off by one still gives these.
const std::vector<std::vector<int>> kJpegLevels = {{50, 202}};
// Level 50 gives 6, 12, 6 and so 0x3186; level 202 gives 25, 50, 25 and so 0xCE59. Both stay the
// same for levels one lower or higher. One row is 8 + 8 pixels or 32 bytes, and 8 equal rows make
// 256 bytes.
Bytes JpegR5G6B5() { return Repeat(Concat({Repeat({0x86, 0x31}, 8), Repeat({0x59, 0xCE}, 8)}), 8); }

// An arithmetic-coded JPEG cut in the middle of its scan.
Bytes CutArithmeticJpeg() {
    const Bytes jpeg =
        testing::PhotoJpeg(64, 48, testing::JpegLayout::Baseline, testing::JpegCoding::Arithmetic);
    return Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2));
}

// Members are built in the order declared and destroyed in reverse, so the scripted user is there
// before the form and outlives it. The form sits behind a pointer because some tests replace it
// with a fresh one halfway through.
class ConverterWindow : public ::testing::Test {
  protected:
    platform::ScriptedUser user;
    testing::TempFolder folder;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();

    // Joins without a separator, so the folder text has to end in one. Expected list lines use the
    // same text, which makes this the spelling of a path that the window must reproduce.
    std::string PathOf(const std::string& name) const { return folder.Text() + name; }

    // Creates the folders in between first, so a name such as "sub/deep/f.bmp" can be written
    // straight away. An empty byte list leaves an empty file, enough where only the name matters.
    void Write(const std::string& name, const Bytes& bytes) const {
        fs::create_directories(fs::path(PathOf(name)).parent_path());
        testing::WriteFile(PathOf(name), bytes);
    }

    void WriteFixturePictures() const {
        Write("a.png", testing::PngFile(2, 2, kPngPixels, true));
        Write("b.jpg", testing::GreyJpegFile(kJpegLevels));
        Write("c.bmp", testing::BmpFile(3, 2, kBmpPixels));
    }

    // The answer is queued before the click, because the click opens the dialog and takes the
    // answer at once. Afterwards the list box holds the pictures of the chosen file's folder, not
    // just this one.
    void ChoosePicture(const std::string& name) {
        user.AnswerFile(U16(PathOf(name)));
        form->BtnInputPicture->Click();
    }

    std::vector<UnicodeString> ListedPictures() const { return form->ListBox1->Items().ToVector(); }

    // Drives a run from the dialog to its end, whether it succeeds or stops early. If the start is
    // refused, Converting() is false at once and the wait ends without a step. The ASSERT leaves
    // only this helper, so a caller goes on after a timeout with its own checks.
    void Convert(platform::TButton* button, const std::string& binName) {
        user.AnswerFile(U16(PathOf(binName)));
        button->Click();
        ASSERT_TRUE(user.RunUntil([&] { return !form->Converting(); }, 20000));
    }

    std::vector<UnicodeString> MemoLines() const { return form->Memo1->Lines().ToVector(); }

    // Moves the list item of this name to the end of the list.
    void MoveToEnd(const std::string& name) {
        const int index = form->ListBox1->Items().IndexOf(U16(PathOf(name)));
        // A name that is not listed has to stop here: with an index of -1 the loop below would be
        // moving some other item or none.
        ASSERT_GE(index, 0);
        form->ListBox1->SetItemIndex(index);
        // Ends only because the selection travels with the moved item, one place for each click.
        // MovingPicturesKeepsTheSelectionOnTheMovedItem checks that rule.
        while (form->ListBox1->ItemIndex() < form->ListBox1->Items().Count() - 1) {
            form->BtnBmpDown->Click();
        }
    }
};

TEST_F(ConverterWindow, ListsThePicturesOfTheFolderAndOfItsSubFolders) {
    Write("a.png", testing::PngFile(2, 2, kPngPixels, true));
    for (const char* name : {"b.JPG", "c.Png", "d.jpeg.bak", "readme", "abcpng", ".png",
                             ".hidden.png", "x..png", "sub/e.bmp", "sub/deep/f.bmp", "sub/g.txt"}) {
        // The files are empty, so being listed depends on the name and the place alone. Of these,
        // "b.JPG" is listed but the mixed case "c.Png" is not; ".png" is, but the names with two
        // dots are not; "sub/e.bmp" is, but "sub/deep/f.bmp", one level further down, is not.
        Write(name, {});
    }
    ChoosePicture("a.png");

    const std::vector<UnicodeString> listed = ListedPictures();
    // Compared as sets, since the order in which a folder gives its entries is not fixed. Tests
    // that depend on the order read it back from the list box first.
    EXPECT_EQ(std::set<UnicodeString>(listed.begin(), listed.end()),
              (std::set<UnicodeString>{U16(PathOf("a.png")), U16(PathOf("b.JPG")),
                                       U16(PathOf(".png")), U16(PathOf("sub/e.bmp"))}));
    // The set above would hide a picture listed twice, so the count is checked on its own.
    EXPECT_EQ(listed.size(), 4u);
    // The chosen picture is selected and previewed.
    EXPECT_EQ(form->ListBox1->Items().Strings(form->ListBox1->ItemIndex()), U16(PathOf("a.png")));
    EXPECT_EQ(form->Image1->Picture().Width(), 2);
    EXPECT_TRUE(user.Messages().empty());
    EXPECT_EQ(form->ProgressBar1->Position(), 0);

    // A cancelled dialog repeats the earlier choice: the folder is listed anew.
    Write("z.bmp", {});
    user.AnswerCancel();
    form->BtnInputPicture->Click();
    // Four pictures from before and z.bmp. A list that was added to instead of rebuilt would hold
    // nine.
    EXPECT_EQ(ListedPictures().size(), 5u);
}

TEST_F(ConverterWindow, AFirstDialogCancelledDoesNothing) {
    user.AnswerCancel();
    form->BtnInputPicture->Click();
    EXPECT_TRUE(ListedPictures().empty());
    // Kind 0 stands until a picture has been chosen. A chosen PNG gives 1 even when its load
    // fails, as EmptyAlphaEditFailsThePngLoad shows.
    EXPECT_EQ(form->PreviewKind(), 0);
    EXPECT_TRUE(user.Messages().empty());
}

// The lifted black depends on the chosen format: it is the smallest step that survives in each
// component. For R5G6B5 that is (8, 4, 8), which packs to 0x0821; for R8G8B8 it is (2, 2, 2). Pure
// black is thereby left to the keyed pixels alone.
TEST_F(ConverterWindow, PreviewKeysPngAlphaAndTurnsByTheRotation) {
    WriteFixturePictures();
    struct Case {
        int rotation;
        int comboItem;
        int width, height;
        std::vector<std::uint32_t> pixels;
    };
    // Preview pixels hold red in the low byte and blue in the high one, the reverse of the usual
    // RRGGBB notation.
    const std::uint32_t red = 0x0000FF, blue = 0xFF0000;
    const std::vector<Case> cases = {
        {0, 0, 2, 2, {red, 0x080408, 0, blue}},
        {0, 1, 2, 2, {red, 0x020202, 0, blue}},
        {1, 0, 2, 2, {0, red, blue, 0x080408}},
        {2, 0, 2, 2, {0x080408, blue, red, 0}},
    };
    // The settings are made before the picture is chosen, so that the load works with them.
    // Unturned, the pixels are red, lifted / 0, blue. Rotation 1 turns right, bringing the lower
    // left 0 to the upper left; rotation 2 turns left, bringing the upper right lifted black
    // there.
    for (const Case& c : cases) {
        form->RadioGroup2->SetItemIndex(c.rotation);
        form->ComboBox1->SetItemIndex(c.comboItem);
        ChoosePicture("a.png");
        const platform::TBitmap& preview = form->Image1->Picture();
        ASSERT_EQ(preview.Width(), c.width);
        ASSERT_EQ(preview.Height(), c.height);
        EXPECT_EQ(preview.Pixels(), c.pixels)
            << "rotation " << c.rotation << " item " << c.comboItem;
    }
    // A PNG without alpha channel is shown as it is: its black stays black.
    Write("rgb.png", testing::PngFile(2, 2, kPngPixels, false));
    form->RadioGroup2->SetItemIndex(0);
    ChoosePicture("rgb.png");
    // Green is keyed to 0 in the PNG with alpha but stays here, and black is not lifted: without
    // an alpha channel neither step applies.
    EXPECT_EQ(form->Image1->Picture().Pixels(),
              (std::vector<std::uint32_t>{red, 0, 0x00FF00, blue}));
    EXPECT_TRUE(user.Messages().empty());
}

TEST_F(ConverterWindow, AllConvertWritesEveryPictureAndItsList) {
    WriteFixturePictures();
    ChoosePicture("c.bmp");
    const std::vector<UnicodeString> listed = ListedPictures();
    ASSERT_EQ(listed.size(), 3u);
    // Keyed by path rather than by position, because the run follows the list box and its order
    // comes from the folder. The sizes are the opening part of the picture's line in the address
    // list.
    const std::map<UnicodeString, std::pair<Bytes, std::string>> expected = {
        {U16(PathOf("a.png")), {kPngR5G6B5, "{2, 2, "}},
        {U16(PathOf("b.jpg")), {JpegR5G6B5(), "{16, 8, "}},
        {U16(PathOf("c.bmp")), {kBmpR5G6B5, "{3, 2, "}},
    };

    Convert(form->BtnMConvert, "Picture-");

    // The expected bin and list, in list order with addresses from 0.
    Bytes bin;
    std::string list;
    for (const UnicodeString& item : listed) {
        const auto& [data, sizes] = expected.at(item);
        char numbers[64];
        // The address is the number of bytes before this picture, the second number its own
        // length. In the order a.png, b.jpg, c.bmp the addresses are 0, 8 and 0x108, with lengths
        // 8, 0x100 and 0xC. The bin must therefore grow after its line is made, not before.
        std::snprintf(numbers, sizeof numbers, "0x%08zX, 0x%08zX},//", bin.size(), data.size());
        list += sizes + numbers + platform::UnicodeToUtf8(item) + "\r\n";
        bin.insert(bin.end(), data.begin(), data.end());
    }
    EXPECT_EQ(testing::ReadFile(PathOf("Picture-.bin")), bin);
    EXPECT_EQ(Text(testing::ReadFile(PathOf("Picture--Addr.txt"))), list);
    EXPECT_EQ(user.Messages(),
              (std::vector<UnicodeString>{u"Start to convert, please wait...", u"Convert ok"}));
    ASSERT_EQ(user.Dialogs().size(), 2u);
    EXPECT_EQ(user.Dialogs()[0].Kind, platform::TFileDialogKind::OpenPicture);
    EXPECT_EQ(user.Dialogs()[0].Filter.substr(0, 20), u"All (*.gif;*.jpg;*.j");
    EXPECT_EQ(user.Dialogs()[1].Kind, platform::TFileDialogKind::Save);
    // The record holds the name the dialog was opened with, not the answer, which was a full path.
    // The typed name gets ".bin" for the data and "-Addr.txt" for the list, hence the double
    // hyphen in "Picture--Addr.txt".
    EXPECT_EQ(user.Dialogs()[1].FileName, u"Picture-");
    EXPECT_EQ(user.Dialogs()[1].Filter, u"*.bin");
    EXPECT_EQ(form->ProgressBar1->Position(), 100);
    EXPECT_FALSE(form->Timer1->Enabled());

    // A second run into the same bin appends its data; its list starts at
    // address 0 again and replaces the first list, although it is shorter.
    // "Single Convert" converts the preview: the last picture of the run.
    const UnicodeString last = listed.back();
    // This time the name is given with its ending, and the run still meets the same two files: the
    // ending is neither doubled nor carried into the name of the list.
    Convert(form->BtnSConvert, "Picture-.bin");
    const Bytes& lastData = expected.at(last).first;
    // The new data starts at byte 276 (8 + 256 + 12) of the bin, while the list expected below
    // gives it address 0: addresses count from the start of the run, not of the file.
    EXPECT_EQ(testing::ReadFile(PathOf("Picture-.bin")), Concat({bin, lastData}));
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "0x00000000, 0x%08zX},//", lastData.size());
    EXPECT_EQ(Text(testing::ReadFile(PathOf("Picture--Addr.txt"))),
              expected.at(last).second + numbers + platform::UnicodeToUtf8(last) + "\r\n");
}

TEST_F(ConverterWindow, SettingsChooseFormatOrderMirroringAndPadding) {
    Write("c.bmp", testing::BmpFile(3, 2, kBmpPixels));
    ChoosePicture("c.bmp");
    struct Case {
        int combo, order;
        bool reverseX, reverseY, nand;
        Bytes expected;
    };
    // In the second case the rows become green, blue, yellow and red, white, (0x12, 0x34, 0x56),
    // with blue now in the high bits: green stays 0x07E0 and blue becomes 0xF800. Three pixels are
    // 6 bytes, so each row gets two bytes of 0xFF to reach 8. Black_White packs a row of 3 pixels
    // into one byte, which the padding extends to 4.
    const std::vector<Case> cases = {
        // R8G8B8 "RGB": blue, green, red.
        {1,
         0,
         false,
         false,
         false,
         {0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
          0x00, 0xFF, 0x00}},
        // R5G6B5 "BGR", both mirrors: the picture turned by half a turn, each
        // row padded to 4 pixels.
        {0,
         1,
         true,
         true,
         true,
         {0xE0, 0x07, 0x00, 0xF8, 0xFF, 0x07, 0xFF, 0xFF, 0x1F, 0x00, 0xFF, 0xFF, 0xA2, 0x51, 0xFF,
          0xFF}},
        // Black_White: nothing of this picture is black.
        {2, 0, false, false, false, {0x00, 0x00}},
        // A typed text that is no item also means Black_White, padded to 32 bits.
        {-1, 0, false, false, true, {0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF}},
    };
    int run = 0;
    for (const Case& c : cases) {
        form->ComboBox1->SetItemIndex(c.combo);
        form->RadioGroup1->SetItemIndex(c.order);
        form->CheckBoxX->SetChecked(c.reverseX);
        form->CheckBoxY->SetChecked(c.reverseY);
        form->CheckBoxNBin->SetChecked(c.nand);
        // Each case needs a bin of its own, because a run appends to a bin that exists and the
        // comparison would then see the earlier cases too.
        const std::string name = "out" + std::to_string(run++);
        Convert(form->BtnSConvert, name);
        EXPECT_EQ(testing::ReadFile(PathOf(name + ".bin")), c.expected) << name;
        char line[64];
        std::snprintf(line, sizeof line, "{3, 2, 0x00000000, 0x%08zX},//", c.expected.size());
        // One line only, although the form is the same for all cases: a run that starts clears the
        // memo first.
        EXPECT_EQ(MemoLines(), std::vector<UnicodeString>{U16(line + PathOf("c.bmp"))});
    }
}

TEST_F(ConverterWindow, ArgbPngTakesTheStoredAlphaTurnedLikeThePreview) {
    // 3 x 1 PNG: alpha 0x80 / 0xFF / 0x00 with (0x12, 0x34, 0x56), black, white.
    Write("wide.png",
          testing::PngFile(
              3, 1, {{0x12, 0x34, 0x56, 0x80}, {0, 0, 0, 0xFF}, {0xFF, 0xFF, 0xFF, 0x00}}, true));
    // With this box checked a PNG is written with 4 bits each of alpha, red, green and blue,
    // although the combo box still stands on R5G6B5. The first pixel, alpha 0x80 with (0x12, 0x34,
    // 0x56), keeps the high halves 8, 1, 3, 5: 0x8135, stored as 35 81.
    form->CheckBoxLTPng->SetChecked(true);
    form->RadioGroup2->SetItemIndex(1);  // the preview is 1 x 3
    ChoosePicture("wide.png");
    ASSERT_EQ(form->Image1->Picture().Width(), 1);
    Convert(form->BtnSConvert, "argb");
    // Unkeyed colours with their alpha, top to bottom as the turned preview.
    EXPECT_EQ(testing::ReadFile(PathOf("argb.bin")), (Bytes{0x35, 0x81, 0x00, 0xF0, 0xFF, 0x0F}));
    EXPECT_EQ(MemoLines(), (std::vector<UnicodeString>{
                               U16("{1, 3, 0x00000000, 0x00000006},//" + PathOf("wide.png"))}));

    // A square PNG keeps its stored orientation under a rotation.
    Write("square.png", testing::PngFile(2, 2,
                                         {{0x12, 0x34, 0x56, 0x80},
                                          {0, 0, 0, 0xFF},
                                          {0xFF, 0xFF, 0xFF, 0x00},
                                          {0x10, 0x20, 0x30, 0x40}},
                                         true));
    // The rotation is still 1 from above. Turned to the right, the data would begin with the third
    // pixel, FF 0F; expected is the stored order, which begins with 35 81.
    ChoosePicture("square.png");
    Convert(form->BtnSConvert, "square");
    EXPECT_EQ(testing::ReadFile(PathOf("square.bin")),
              (Bytes{0x35, 0x81, 0x00, 0xF0, 0xFF, 0x0F, 0x23, 0x41}));

    // A PNG without alpha channel: the message, and the picture written as
    // fully opaque, so the bin still holds the size its line gives.
    Write("rgb.png", testing::PngFile(2, 1, {{0xFF, 0, 0, 0}, {0, 0, 0, 0}}, false));
    form->RadioGroup2->SetItemIndex(0);
    ChoosePicture("rgb.png");
    user.ClearRecords();
    Convert(form->BtnSConvert, "rgb");
    // Missing alpha counts as 0xF: red becomes 0xFF00 and black 0xF000, two bytes each. Black is
    // not lifted in this format.
    EXPECT_EQ(testing::ReadFile(PathOf("rgb.bin")), (Bytes{0x00, 0xFF, 0x00, 0xF0}));
    EXPECT_EQ(user.Messages(),
              (std::vector<UnicodeString>{u"Start to convert, please wait...",
                                          u"The png don't have Alpha", u"Convert ok"}));
}

TEST_F(ConverterWindow, StartsThatDoNotHappen) {
    struct Case {
        const char* what;
        bool withList;
        std::optional<UnicodeString> answer;
        std::vector<UnicodeString> messages;
    };
    // The order counts: the form is shared and its list stays filled once a picture was chosen, so
    // the empty list has to come first.
    const std::vector<Case> cases = {
        {"empty list", false, std::nullopt, {u"Please input picture!"}},
        {"cancelled dialog", true, std::nullopt, {}},
        {"empty name", true, u"", {u"Error file's name"}},
    };
    Write("c.bmp", testing::BmpFile(3, 2, kBmpPixels));
    for (const Case& c : cases) {
        if (c.withList) ChoosePicture("c.bmp");
        // A line put in beforehand shows that a start that comes to nothing leaves the memo alone,
        // unlike a real start, which clears it.
        form->Memo1->Lines().Assign({u"kept"});
        user.ClearRecords();
        // With an empty list no dialog is opened. An answer queued all the same would not be used
        // there and could be taken by the next case.
        if (c.withList) {
            if (c.answer) {
                user.AnswerFile(*c.answer);
            } else {
                user.AnswerCancel();
            }
        }
        form->BtnMConvert->Click();
        EXPECT_EQ(user.Messages(), c.messages) << c.what;
        EXPECT_EQ(user.Dialogs().size(), c.withList ? 1u : 0u) << c.what;
        EXPECT_FALSE(form->Converting()) << c.what;
        EXPECT_FALSE(form->Timer1->Enabled()) << c.what;
        EXPECT_EQ(MemoLines(), std::vector<UnicodeString>{u"kept"}) << c.what;
    }
    // c.bmp is the only entry, so none of the three starts left a bin or a list file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST_F(ConverterWindow, APictureThatFailsMidRunStopsTheRunWithoutList) {
    WriteFixturePictures();
    Bytes damagedPng = testing::PngFile(2, 2, kPngPixels, true);
    damagedPng.resize(damagedPng.size() / 2);
    const std::pair<std::string, Bytes> badPictures[] = {
        {"bad.png", damagedPng},
        {"cut-arithmetic.jpg", CutArithmeticJpeg()},
    };
    for (const auto& [name, bytes] : badPictures) {
        form = std::make_unique<TForm1>();
        user.ClearRecords();
        Write(name, bytes);
        // A good picture is chosen so that the bad one is not loaded before its turn in the run.
        // It then goes to the end of the list, so that three pictures are written before the
        // failure.
        ChoosePicture("c.bmp");
        MoveToEnd(name);
        const std::vector<UnicodeString> listed = ListedPictures();
        ASSERT_EQ(listed.back(), U16(PathOf(name)));

        Convert(form->BtnMConvert, "Picture-");

        const std::vector<UnicodeString> lines = MemoLines();
        ASSERT_EQ(lines.size(), 4u) << name;
        EXPECT_EQ(lines.back(), u"Fail to convert " + U16(PathOf(name)));
        EXPECT_EQ(user.Messages(), std::vector<UnicodeString>{u"Start to convert, please wait..."})
            << name;
        EXPECT_TRUE(user.Exceptions().empty()) << name;
        EXPECT_FALSE(fs::exists(PathOf("Picture--Addr.txt"))) << name;
        // What was written before the failure stays: 8 + 12 + 256 = 276 bytes. Only the address
        // list is held back, since it is written for a complete run.
        EXPECT_EQ(testing::ReadFile(PathOf("Picture-.bin")).size(),
                  kPngR5G6B5.size() + kBmpR5G6B5.size() + JpegR5G6B5().size())
            << name;
        EXPECT_FALSE(form->Timer1->Enabled()) << name;
        // Both files must go before the next round: the bad picture would be listed again, and the
        // bin would be appended to.
        fs::remove(PathOf(name));
        fs::remove(PathOf("Picture-.bin"));
    }
}

TEST_F(ConverterWindow, AFirstPictureThatFailsStartsNoRun) {
    WriteFixturePictures();
    Write("bad.jpg", Bytes(100, 0x33));
    ChoosePicture("c.bmp");
    // Selects the bad picture so that the loop below can carry it up to the first place. Here the
    // failure comes with the click itself, before a timer step.
    form->ListBox1->SetItemIndex(form->ListBox1->Items().IndexOf(U16(PathOf("bad.jpg"))));
    while (form->ListBox1->ItemIndex() > 0) form->BtnBmpUP->Click();
    form->Memo1->Lines().Assign({u"old"});
    user.ClearRecords();
    user.AnswerFile(U16(PathOf("Picture-")));
    form->BtnMConvert->Click();
    // Longer than the 500 ms before a first step, so a timer left running would show up in the
    // checks below.
    user.RunFor(700);
    // Unlike a failure in mid-run, which becomes a "Fail to convert" line in the memo, this one
    // reaches the user as an exception. The memo has already been cleared by then, but no bin has
    // been created.
    EXPECT_EQ(user.Exceptions().size(), 1u);
    EXPECT_FALSE(form->Converting());
    EXPECT_TRUE(MemoLines().empty());
    EXPECT_FALSE(fs::exists(PathOf("Picture-.bin")));
}

TEST_F(ConverterWindow, PathsTravelInTheSystemCodePage) {
    // The list holds the path as the code page gives it; the address list
    // is written in the code page too (GBK: U+56FE is CD BC).
    const std::string name = "\xE5\x9B\xBE.bmp";  // UTF-8 on disk
    Write(name, testing::BmpFile(3, 2, kBmpPixels));
    // U16 would turn the three UTF-8 bytes of the character into three units; decoded, they are
    // the single unit U+56FE that the list is expected to hold.
    user.AnswerFile(platform::Utf8ToUnicode(PathOf(name)));
    form->BtnInputPicture->Click();
    ASSERT_EQ(ListedPictures(), std::vector<UnicodeString>{platform::Utf8ToUnicode(PathOf(name))});
    Convert(form->BtnSConvert, "out");
    EXPECT_EQ(testing::ReadFile(PathOf("out.bin")), kBmpR5G6B5);
    EXPECT_EQ(Text(testing::ReadFile(PathOf("out-Addr.txt"))),
              "{3, 2, 0x00000000, 0x0000000C},//" + folder.Text() + "\xCD\xBC.bmp\r\n");
}

// A valid JPEG whose frame header claims 30000 x 30000 pixels.
Bytes HugeJpeg() {
    Bytes jpeg = testing::GreyJpegFile({{50}});
    // Looks for the baseline frame header FF C0. After the marker come two bytes of length and one
    // of precision, so the height is at i + 5 and the width at i + 7, high byte first: 30000 is
    // 0x7530, written as 75 30. The bound keeps the last write, at i + 8, inside the data.
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            for (std::size_t at : {i + 5, i + 7}) {
                jpeg[at] = 30000 >> 8;
                jpeg[at + 1] = 30000 & 0xFF;
            }
            break;
        }
    }
    return jpeg;
}

TEST_F(ConverterWindow, BadPicturesFailToOpenWithoutHarm) {
    Write("good.bmp", testing::BmpFile(3, 2, kBmpPixels));
    Bytes png = testing::PngFile(2, 2, kPngPixels, true);
    // The signature and the header chunk take 33 bytes, so the cut falls within the length and
    // type of the chunk that follows. Size and colour type can be read, but no pixel data.
    Bytes truncatedPng(png.begin(), png.begin() + 40);
    Bytes damagedPng = png;
    // Starts at the first data byte of the chunk after the header chunk and spares the last 12
    // bytes, the end chunk. The file thus keeps its length and its beginning and end, and only the
    // content between is wrong.
    for (std::size_t i = 41; i < damagedPng.size() - 12; ++i) damagedPng[i] ^= 0x5A;
    Bytes jpeg = testing::GreyJpegFile(kJpegLevels);
    Bytes truncatedJpeg(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2));
    Bytes bmp = testing::BmpFile(3, 2, kBmpPixels);
    Bytes truncatedBmp(bmp.begin(), bmp.begin() + 30);
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"truncated.png", truncatedPng},
        {"damaged.png", damagedPng},
        {"truncated.jpg", truncatedJpeg},
        {"garbage.jpeg", Bytes(300, 0x5A)},
        {"truncated.bmp", truncatedBmp},
        {"huge.png", testing::PngClaimingSize(30000, 30000)},
        {"huge.bmp", testing::BmpClaimingSize(30000, 30000)},
        {"huge.jpg", HugeJpeg()},
        // A JPEG in a folder whose name holds ".png" is taken for a PNG.
        {"a.png.old/b.jpg", jpeg},
        {"empty.png", {}},
        {"cut-os2.bmp", testing::Os2Bmp8(5, 4, 2)},
        {"cut-rle8.bmp", testing::Rle8Bmp(5, 4, 2)},
        {"overflowing.bmp", testing::BmpOverflowingHeader()},
        {"many-scans.jpg", testing::ProgressiveJpeg(64, 48, true)},
        {"cut-arithmetic.jpg", CutArithmeticJpeg()},
    };
    for (const auto& [name, bytes] : files) Write(name, bytes);
    // A folder with the name of a picture: the ending fits, but there is no file to read.
    fs::create_directories(PathOf("folder.png"));

    std::vector<std::string> names = {"folder.png"};
    for (const auto& file : files) names.push_back(file.first);
    for (const std::string& name : names) {
        // Loads a good picture again before each bad one, so that each failure is compared with a
        // preview known to be whole. It also lists the folder anew.
        ChoosePicture("good.bmp");
        const std::vector<std::uint32_t> goodPixels = form->Image1->Picture().Pixels();
        user.ClearRecords();
        ChoosePicture(name);
        EXPECT_EQ(user.Messages(), std::vector<UnicodeString>{u"Fail to Open the file"}) << name;
        // The fields name the new picture; the preview keeps the last one.
        EXPECT_EQ(form->PreviewPath(), PathOf(name));
        EXPECT_EQ(form->Image1->Picture().Pixels(), goodPixels) << name;
    }
    // A failing picture clicked in the list shows the same.
    ChoosePicture("good.bmp");
    user.ClearRecords();
    // The list was filled when good.bmp was chosen, so the bad file can be loaded by a click on
    // its item, without a dialog.
    form->ListBox1->ClickItem(form->ListBox1->Items().IndexOf(U16(PathOf("huge.png"))));
    EXPECT_EQ(user.Messages(), std::vector<UnicodeString>{u"Fail to Open the file"});
}

// As some cameras and tools leave them: the picture is whole, only the end
// marker FF D9 is missing.
TEST_F(ConverterWindow, AJpegWithoutItsEndMarkerConvertsAsTheWholeFile) {
    const Bytes jpeg = testing::GreyJpegFile(kJpegLevels);
    // Makes sure that the two bytes taken off next are the marker; otherwise the test would cut
    // picture data.
    ASSERT_EQ(Bytes(jpeg.end() - 2, jpeg.end()), (Bytes{0xFF, 0xD9}));
    Write("b.jpg", Bytes(jpeg.begin(), jpeg.end() - 2));
    ChoosePicture("b.jpg");
    Convert(form->BtnSConvert, "out");
    EXPECT_EQ(testing::ReadFile(PathOf("out.bin")), JpegR5G6B5());
    EXPECT_EQ(user.Messages(),
              (std::vector<UnicodeString>{u"Start to convert, please wait...", u"Convert ok"}));
}

TEST_F(ConverterWindow, SingleConvertAfterAFailedLoadFailsTheStep) {
    Write("good.bmp", testing::BmpFile(3, 2, kBmpPixels));
    Write("cut-os2.bmp", testing::Os2Bmp8(5, 4, 2));
    Write("cut-rle8.bmp", testing::Rle8Bmp(5, 4, 2));
    Write("many-scans.jpg", testing::ProgressiveJpeg(64, 48, true));
    Write("cut-arithmetic.jpg", CutArithmeticJpeg());
    // "Single Convert" works on the preview, and after a failed load that may still show good.bmp.
    // Its pixels must not be written under the name of the failed file, so the step has to fail
    // with an earlier preview as well as without one.
    for (const std::string name :
         {"cut-os2.bmp", "cut-rle8.bmp", "many-scans.jpg", "cut-arithmetic.jpg"}) {
        // With a good picture in the preview, and with none yet.
        for (const bool earlierPreview : {true, false}) {
            if (!earlierPreview) form = std::make_unique<TForm1>();
            if (earlierPreview) ChoosePicture("good.bmp");
            ChoosePicture(name);
            ASSERT_EQ(form->ListBox1->Items().Strings(form->ListBox1->ItemIndex()),
                      U16(PathOf(name)));
            user.ClearRecords();
            Convert(form->BtnSConvert, "out");
            EXPECT_EQ(MemoLines(),
                      std::vector<UnicodeString>{u"Fail to convert " + U16(PathOf(name))})
                << name;
            EXPECT_EQ(user.Messages(),
                      std::vector<UnicodeString>{u"Start to convert, please wait..."})
                << name;
            // The bin may have been opened before the step failed, but it must hold no data.
            EXPECT_TRUE(!fs::exists(PathOf("out.bin")) || fs::file_size(PathOf("out.bin")) == 0)
                << name;
            EXPECT_FALSE(fs::exists(PathOf("out-Addr.txt"))) << name;
            fs::remove(PathOf("out.bin"));
        }
    }
}

TEST_F(ConverterWindow, APngWithManyInflatingTextChunksConverts) {
    Write("text.png", testing::PngWithInflatingText({255, 0, 0, 255}, 120, std::size_t{4} << 20));
    ChoosePicture("text.png");
    Convert(form->BtnSConvert, "out");
    // Text chunks add nothing to the pixels, so the result is that of one red pixel: 0xF800, low
    // byte first.
    EXPECT_EQ(testing::ReadFile(PathOf("out.bin")), (Bytes{0x00, 0xF8}));
    EXPECT_EQ(Text(testing::ReadFile(PathOf("out-Addr.txt"))),
              "{1, 1, 0x00000000, 0x00000002},//" + PathOf("text.png") + "\r\n");
}

TEST_F(ConverterWindow, EmptyAlphaEditFailsThePngLoad) {
    Write("a.png", testing::PngFile(2, 2, kPngPixels, true));
    // The edit starts out as "150". With no digits there is no threshold to key by, and the load
    // is expected to fail rather than go on with some value of its own.
    form->EditAPNG->SetText(u"");
    ChoosePicture("a.png");
    EXPECT_EQ(user.Messages(), std::vector<UnicodeString>{u"Fail to Open the file"});
    EXPECT_EQ(form->PreviewKind(), 1);
}

TEST_F(ConverterWindow, MovingPicturesKeepsTheSelectionOnTheMovedItem) {
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        Write(name, testing::BmpFile(3, 2, kBmpPixels));
    ChoosePicture("a.bmp");
    // a.bmp need not be the first item, so the test selects item 0 and follows whatever is there
    // by comparing with the order saved next.
    form->ListBox1->SetItemIndex(0);
    const std::vector<UnicodeString> before = ListedPictures();
    form->BtnBmpUP->Click();  // item 0: nothing
    EXPECT_EQ(ListedPictures(), before);
    // From x, y, z the item x goes down to y, x, z and then to y, z, x, where a third click
    // changes nothing. The click up at the end gives y, x, z.
    form->BtnBmpDown->Click();
    EXPECT_EQ(form->ListBox1->ItemIndex(), 1);
    EXPECT_EQ(ListedPictures()[1], before[0]);
    EXPECT_EQ(ListedPictures()[0], before[1]);
    form->BtnBmpDown->Click();
    form->BtnBmpDown->Click();  // last item: nothing
    EXPECT_EQ(form->ListBox1->ItemIndex(), 2);
    EXPECT_EQ(ListedPictures()[2], before[0]);
    form->BtnBmpUP->Click();
    EXPECT_EQ(form->ListBox1->ItemIndex(), 1);
    EXPECT_EQ(ListedPictures()[1], before[0]);
}

TEST_F(ConverterWindow, ALockedBinStopsTheRunAndALockedListOnlyReportsIt) {
    WriteFixturePictures();
    ChoosePicture("c.bmp");
    {
        // The lock lasts to the end of the braces. It has to be gone before the second run, which
        // needs the same bin.
        LockedFile bin(PathOf("Picture-.bin"));
        Convert(form->BtnMConvert, "Picture-");
    }
    EXPECT_EQ(user.Messages(), (std::vector<UnicodeString>{u"Start to convert, please wait...",
                                                           u"The file might not be accessibl."}));
    // One line for three pictures: the run ends at the first one it cannot write instead of trying
    // the rest.
    ASSERT_EQ(MemoLines().size(), 1u);
    EXPECT_EQ(MemoLines()[0], u"Fail to convert " + ListedPictures()[0]);
    EXPECT_FALSE(fs::exists(PathOf("Picture--Addr.txt")));

    // The list file locked: the bin is complete, the list is not written.
    testing::WriteFile(PathOf("Picture--Addr.txt"), {'o', 'l', 'd'});
    user.ClearRecords();
    {
        LockedFile list(PathOf("Picture--Addr.txt"));
        Convert(form->BtnMConvert, "Picture-");
    }
    EXPECT_EQ(user.Messages(),
              (std::vector<UnicodeString>{u"Start to convert, please wait...",
                                          u"The file might not be accessibl.", u"Convert ok"}));
    // Since runs append, exactly one set of data also shows that the locked run before left
    // nothing in the bin.
    EXPECT_EQ(testing::ReadFile(PathOf("Picture-.bin")).size(),
              kPngR5G6B5.size() + kBmpR5G6B5.size() + JpegR5G6B5().size());
    EXPECT_EQ(Text(testing::ReadFile(PathOf("Picture--Addr.txt"))), "old");
}

TEST_F(ConverterWindow, AFailedWriteEndsAndStopsTheRun) {
    WriteFixturePictures();
    ChoosePicture("c.bmp");
    {
        // Three bytes are less than the data of any of the three pictures (8, 12 and 256), so the
        // first write is cut whichever picture the folder lists first.
        FileSizeLimit nearlyFull(3);
        Convert(form->BtnMConvert, "Picture-");
    }
    EXPECT_EQ(user.Messages(), (std::vector<UnicodeString>{u"Start to convert, please wait...",
                                                           u"Fail to write the file."}));
    EXPECT_EQ(MemoLines(), std::vector<UnicodeString>{u"Fail to convert " + ListedPictures()[0]});
    // The cut picture is taken back: the bin holds no part of it.
    EXPECT_EQ(testing::ReadFile(PathOf("Picture-.bin")).size(), 0u);
    EXPECT_FALSE(fs::exists(PathOf("Picture--Addr.txt")));
}

TEST_F(ConverterWindow, ASecondStartDuringARunIsRefused) {
    WriteFixturePictures();
    ChoosePicture("c.bmp");
    // Done by hand instead of through Convert(), which would only return after the run has ended.
    user.AnswerFile(U16(PathOf("Picture-")));
    form->BtnMConvert->Click();
    ASSERT_TRUE(form->Converting());
    // The first step comes 500 ms after the start, each further one 50 ms
    // after the step before.
    EXPECT_TRUE(form->Timer1->Enabled());
    EXPECT_EQ(form->Timer1->Interval(), 500);
    // No answer is queued for these two clicks: the refusal is a message and comes before a dialog
    // would open.
    form->BtnSConvert->Click();
    form->BtnMConvert->Click();
    ASSERT_TRUE(user.RunUntil([&] { return MemoLines().size() == 1; }, 20000));
    EXPECT_EQ(form->Timer1->Interval(), 50);
    // The bar counts within one picture, not over the run: it is full here with one of three
    // pictures done.
    EXPECT_EQ(form->ProgressBar1->Position(), 100);
    ASSERT_TRUE(user.RunUntil([&] { return !form->Converting(); }, 20000));
    EXPECT_EQ(user.Messages(),
              (std::vector<UnicodeString>{u"Start to convert, please wait...",
                                          u"Converting, please wait...",
                                          u"Converting, please wait...", u"Convert ok"}));
    EXPECT_EQ(MemoLines().size(), 3u);
    EXPECT_EQ(testing::ReadFile(PathOf("Picture-.bin")).size(),
              kPngR5G6B5.size() + kBmpR5G6B5.size() + JpegR5G6B5().size());
}

TEST_F(ConverterWindow, ExitAndCloseAbandonTheRun) {
    WriteFixturePictures();
    form->Show();
    ChoosePicture("c.bmp");
    const std::vector<std::pair<const char*, platform::TControl*>> closers = {
        {"menu Exit", nullptr}, {"Exit button", form->BtnExit}};
    // Closing only hides the form, so the same one is shown again for the second way out. Its list
    // is still filled; only the bin has to go, as the abandoned run leaves the first picture in
    // it.
    for (const auto& [what, button] : closers) {
        fs::remove(PathOf("Picture-.bin"));
        form->Show();
        user.AnswerFile(U16(PathOf("Picture-")));
        form->BtnMConvert->Click();
        // The start has cleared the memo, so the single line belongs to this run and not to the
        // round before. Two pictures are still to come when the form is closed.
        ASSERT_TRUE(user.RunUntil([&] { return MemoLines().size() == 1; }, 20000)) << what;
        if (button == nullptr) {
            form->File1->Click();
        } else {
            form->BtnExit->Click();
        }
        // The next step would be due after 50 ms. Waiting much longer shows that it never comes.
        user.RunFor(700);
        EXPECT_FALSE(form->Visible()) << what;
        EXPECT_FALSE(form->Converting()) << what;
        EXPECT_FALSE(form->Timer1->Enabled()) << what;
        EXPECT_EQ(MemoLines().size(), 1u) << what;
        EXPECT_FALSE(fs::exists(PathOf("Picture--Addr.txt"))) << what;
    }
}

TEST_F(ConverterWindow, ExitWhileAPictureIsEncodedWritesNothingMore) {
    // A tall picture: its encoder lets messages through after each of its
    // rows, and one of them is the click on "Exit".
    const int rows = 20000;
    // At two bytes a pixel this is 80000 bytes in 20000 short rows, which gives the timer below
    // many chances to fire before the picture is finished.
    Write("tall.bmp", testing::BmpFile(2, rows, std::vector<Rgba>(2 * rows, {1, 2, 3, 0})));
    form->Show();
    ChoosePicture("tall.bmp");
    bool clicked = false;
    auto* exitSoon = new platform::TTimer(form.get(), "ExitSoon", 1, true);
    exitSoon->OnTimer = [&] {
        const int position = form->ProgressBar1->Position();
        // The click must fall while rows are being encoded, so neither an untouched nor a nearly
        // full bar will do. The flag keeps a later tick from clicking again.
        if (!clicked && position > 0 && position < 98) {
            clicked = true;
            form->BtnExit->Click();
        }
    };
    user.AnswerFile(U16(PathOf("Picture-")));
    form->BtnMConvert->Click();
    ASSERT_TRUE(user.RunUntil([&] { return !form->Converting(); }, 20000));
    // The callback holds a reference to the local flag, while the form it hangs on lives on after
    // the test body. Switched off here, it cannot run once the flag is gone.
    exitSoon->SetEnabled(false);
    // If the picture was finished before a tick fell in the range, the checks below would say
    // nothing about leaving in the middle.
    ASSERT_TRUE(clicked);
    EXPECT_TRUE(MemoLines().empty());
    // Not even an empty bin: the file is touched only once a picture is encoded to its end, so
    // leaving before that has nothing to undo.
    EXPECT_FALSE(fs::exists(PathOf("Picture-.bin")));
    EXPECT_FALSE(fs::exists(PathOf("Picture--Addr.txt")));
    EXPECT_EQ(user.Messages(), std::vector<UnicodeString>{u"Start to convert, please wait..."});
}

TEST(ConverterWindowLayout, CaptionControlsAndMenu) {
    // Has its own user and form, since it needs no folder. The user comes first here too, so that
    // it exists as long as the form does.
    platform::ScriptedUser user;
    TForm1 form;
    EXPECT_EQ(form.Caption(), u"Pixmodo Tool V2.04  128K  Bmp ID two bytes");
    EXPECT_EQ(form.WindowState(), platform::TWindowState::wsMaximized);
    EXPECT_EQ(form.GroupBox1->Width(), 202);
    EXPECT_EQ(form.GroupBox1->Align(), platform::TAlign::alRight);
    EXPECT_EQ(form.Memo1->Height(), 173);
    EXPECT_EQ(form.ListBox1->Height(), 154);
    EXPECT_EQ(form.ComboBox1->Items().ToVector(),
              (std::vector<UnicodeString>{u"R5G6B5", u"R8G8B8", u"Black_White"}));
    EXPECT_EQ(form.ComboBox1->ItemIndex(), 0);
    EXPECT_EQ(form.EditAPNG->Text(), u"150");
    EXPECT_EQ(form.RadioGroup2->Item(2), u"L 90 Degree");
    EXPECT_EQ(form.CheckBoxNBin->Caption(), u"NandFlash BIN   ");
    EXPECT_EQ(form.CheckBoxLTPng->Caption(), u"aRGB PNG  ");
    EXPECT_EQ(form.Label1->Caption(), u"PNG  Alpha     ");
    EXPECT_EQ(form.BtnBmpUP->Name(), u"BtnBmpUP");
    EXPECT_FALSE(form.Timer1->Enabled());
    std::vector<std::pair<UnicodeString, UnicodeString>> menu;
    for (const auto& item : form.MainMenu1->Items())
        menu.emplace_back(item->Name(), item->Caption());
    EXPECT_EQ(menu,
              (std::vector<std::pair<UnicodeString, UnicodeString>>{{u"File1", u"Exit"},
                                                                    {u"Bootloader1", u"Bootloader"},
                                                                    {u"ICON1", u"Cursor"},
                                                                    {u"Font1", u"Font"},
                                                                    {u"BinFile1", u"BinFile"},
                                                                    {u"GIFTool1", u"GIFTool"},
                                                                    {u"WAVTool1", u"WAVTool"},
                                                                    {u"Pixmodo1", u"Pixmodo"}}));
    // The digits-only style comes with the first show.
    EXPECT_FALSE(form.EditAPNG->NumbersOnly());
    form.Show();
    EXPECT_TRUE(form.EditAPNG->NumbersOnly());
    form.EditAPNG->SetText(u"");
    // Typing goes through the digits-only style, which drops the "a". The empty text is set first,
    // so that the default 150 does not mix with what is typed.
    form.EditAPNG->TypeText(u"1a2");
    EXPECT_EQ(form.EditAPNG->Text(), u"12");
}

}  // namespace
}  // namespace pixmodo
