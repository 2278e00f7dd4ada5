// The GIF tool window driven as a user drives it: GIFs chosen in the
// dialog, conversions run on the window's timer, bins and lists compared
// byte by byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "GifFixtures.h"
#include "platform/ScriptedUser.h"
#include "support/FileSizeLimit.h"
#include "support/LockedFile.h"
#include "tool/converters/GifToolWindow.h"

namespace pixmodo {
namespace {

namespace fs = std::filesystem;
using platform::UnicodeString;
using testing::Bytes;
using testing::GifFrameSpec;
using testing::Rgba;

// Widens one char at a time, which is right for ASCII only; the bytes of a longer UTF-8 character
// would become separate wrong characters.
UnicodeString U16(const std::string& ascii) { return UnicodeString(ascii.begin(), ascii.end()); }
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

Bytes Repeat(const Bytes& unit, std::size_t times) {
    Bytes all;
    for (std::size_t i = 0; i < times; ++i) all.insert(all.end(), unit.begin(), unit.end());
    return all;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Palette: 0 red, 1 green, 2 blue, 3 (transparent in some frames) black.
const std::vector<Rgba> kPalette = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {0, 0, 0, 0}};
// The bytes of one R5G6B5 pixel, low byte first: red 0xF800, green 0x07E0, blue 0x001F. These are
// the units from which the expected bins are put together.
const Bytes kRed = {0x00, 0xF8};
const Bytes kGreen = {0xE0, 0x07};
const Bytes kBlue = {0x1F, 0x00};

// 64 x 32, two frames: all red, then a full-screen frame that is
// transparent but for a 32 x 16 green block at (16, 8).
Bytes TwoFrameGif() {
    // Every cell starts as index 3, which is also this frame's transparent index, so only the
    // cells set to 1 below cover the first frame.
    GifFrameSpec second{0, 0, 64, 32, 3, std::vector<std::uint8_t>(64 * 32, 3)};
    for (int y = 8; y < 24; ++y)
        for (int x = 16; x < 48; ++x) second.indices[static_cast<std::size_t>(y * 64 + x)] = 1;
    return testing::GifFile(64, 32, kPalette, {testing::SolidFrame(0, 0, 64, 32, 0), second});
}
// The second frame is expected as it looks on top of the first, not as stored: 8 red rows, 16 rows
// of 16 red, 32 green and 16 red pixels, then 8 red rows. Each frame takes 64 * 32 * 2 = 4096
// bytes.
Bytes TwoFrameGifData() {
    const Bytes first = Repeat(kRed, 64 * 32);
    const Bytes band = Concat({Repeat(kRed, 16), Repeat(kGreen, 32), Repeat(kRed, 16)});
    const Bytes second = Concat({Repeat(kRed, 64 * 8), Repeat(band, 16), Repeat(kRed, 64 * 8)});
    return Concat({first, second});
}
Bytes BlueGif() {
    return testing::GifFile(10, 10, kPalette, {testing::SolidFrame(0, 0, 10, 10, 2)});
}

// `frames` frames of one blue pixel on a width x height screen: a file of a
// few kilobytes whose every frame gives a whole screen of pixel data.
Bytes ManyFrameGif(int width, int height, int frames) {
    return testing::GifFile(width, height, kPalette,
                            std::vector<GifFrameSpec>(static_cast<std::size_t>(frames),
                                                      testing::SolidFrame(0, 0, 1, 1, 2)));
}
// 1024 frames of 2 MiB in R5G6B5: 2^31 bytes, one more than the list's
// addresses reach.
Bytes OverfullGif() { return ManyFrameGif(1024, 1024, 1024); }

// While a run is meant to be refused up front, no file may grow beyond
// this: a run that is not refused fails within its first two frames of 2 MiB
// instead of writing gigabytes.
constexpr rlim_t kRefusedRunFileLimit = 3 << 20;

// Shared setup for the window tests. Members are built in the order written and destroyed in
// reverse, so the form is made after the scripted user and the folder, and goes before them. Keep
// the form last.
class GifToolWindow : public ::testing::Test {
  protected:
    platform::ScriptedUser user;
    testing::TempFolder folder;
    std::unique_ptr<TForm6> form = std::make_unique<TForm6>();

    std::string PathOf(const std::string& name) const { return folder.Text() + name; }
    void Write(const std::string& name, const Bytes& bytes) const {
        testing::WriteFile(PathOf(name), bytes);
    }
    // The answer is queued before the click because the dialog is opened, and has to be answered,
    // while the click is being handled.
    void Choose(const std::string& name) {
        user.AnswerFile(U16(PathOf(name)));
        form->Button1->Click();
    }
    std::vector<UnicodeString> Listed() const { return form->ListBox1->Items().ToVector(); }
    std::vector<UnicodeString> MemoLines() const { return form->Memo1->Lines().ToVector(); }
    // A failed ASSERT here leaves only this helper; the calling test runs on with the old
    // selection. The click goes through the list box, so it also triggers the preview.
    void Select(const std::string& name) {
        const int index = form->ListBox1->Items().IndexOf(U16(name));
        ASSERT_GE(index, 0) << name;
        form->ListBox1->ClickItem(index);
    }
    // The click only starts the run; the work is done on the timer, so events are pumped until the
    // form is no longer converting or the limit of 20000 is reached. A start that is refused
    // leaves the loop at once. The name "Gif-" gives Gif-.bin for the data and Gif--Addr.txt for
    // the list.
    void Convert(platform::TButton* button, const std::string& binName = "Gif-") {
        user.AnswerFile(U16(PathOf(binName)));
        button->Click();
        ASSERT_TRUE(user.RunUntil([&] { return !form->Converting(); }, 20000));
    }
    Bytes Read(const std::string& name) const { return testing::ReadFile(PathOf(name)); }
};

TEST_F(GifToolWindow, StartsWithItsControlsAndDefaults) {
    EXPECT_EQ(form->WindowState(), platform::TWindowState::wsMaximized);
    EXPECT_EQ(form->Button1->Caption(), u"Input Picture");
    EXPECT_EQ(form->Button2->Caption(), u"Close");
    EXPECT_EQ(form->BtnSConvert->Caption(), u"Single Convert");
    EXPECT_EQ(form->BtnAConvert->Caption(), u"All Convert");
    EXPECT_EQ(form->ComboBox1->Items().ToVector(),
              (std::vector<UnicodeString>{u"R5G6B5", u"R8G8B8"}));
    EXPECT_EQ(form->ComboBox1->ItemIndex(), 0);
    EXPECT_EQ(form->RadioGroup1->Item(1), u"BGR");
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(form->RadioGroup2->Count(), 3);
    EXPECT_EQ(form->RadioGroup2->Item(2), u"L 90 Degree");
    EXPECT_EQ(form->RadioGroup2->ItemIndex(), 0);
    // The three trailing blanks are part of the caption and must match.
    EXPECT_EQ(form->CheckBoxNBin->Caption(), u"NandFlash BIN   ");
    EXPECT_FALSE(form->CheckBoxNBin->Checked() || form->CheckBoxX->Checked() ||
                 form->CheckBoxY->Checked());
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_EQ(form->OpenDialog1.Filter,
              u"All(*.gif;*.GIF)|*.gif;*.GIF|gif Image File (*.gif)|*.gif|GIF Image File "
              u"(*.GIF)|*.GIF");
    EXPECT_EQ(form->ListBox1->Height(), form->GroupBox1->Height() / 2);
    // Before any GIF is chosen the composite bitmap is empty.
    EXPECT_EQ(form->Frames().Width(), 0);

    form->SetClientSize(900, 611);
    // The handler is called directly after the size change, and the list box must again take half
    // of the group box at the new height.
    form->FormResize();
    EXPECT_EQ(form->ListBox1->Height(), form->GroupBox1->Height() / 2);
}

TEST_F(GifToolWindow, ListsTheGifsOfTheFolderAndPreviewsTheChosenOne) {
    Write("b.gif", BlueGif());
    Write("a.gif", TwoFrameGif());
    // These files are empty, so B.GIF being listed shows that listing goes by name alone. The
    // ending must be all lower or all upper case, which drops Anim.Gif; a folder called x.gif is
    // listed as well, while the contents of sub are not.
    for (const char* name : {"B.GIF", "Anim.Gif", "gif", "c.png", "d.gif.bak"}) Write(name, {});
    fs::create_directory(PathOf("x.gif"));
    fs::create_directory(PathOf("sub"));
    Write("sub/e.gif", BlueGif());
    Choose("b.gif");

    // The order of the folder's entries is not fixed, so names are compared as a set. The size
    // check after it catches a name listed twice, which a set would hide.
    const std::vector<UnicodeString> listed = Listed();
    EXPECT_EQ(std::set<UnicodeString>(listed.begin(), listed.end()),
              (std::set<UnicodeString>{u"a.gif", u"b.gif", u"B.GIF", u"x.gif"}));
    EXPECT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[static_cast<std::size_t>(form->ListBox1->ItemIndex())], u"b.gif");
    EXPECT_EQ(form->Image1->Width(), 10);
    // Blue sits in the high byte of a bitmap pixel, so this is the blue of palette index 2.
    EXPECT_EQ(form->Image1->Picture().Pixel(9, 9), 0xFF0000u);
    EXPECT_TRUE(user.Messages().empty());

    // A click in the list previews that GIF; with "R 90 Degree" the image
    // keeps the unrotated size and shows the turned frame.
    form->RadioGroup2->SetItemIndex(1);
    Select("a.gif");
    EXPECT_EQ(form->Image1->Width(), 64);
    EXPECT_EQ(form->Image1->Height(), 32);
    EXPECT_EQ(form->Image1->Picture().Width(), 32);
    EXPECT_EQ(form->Image1->Picture().Height(), 64);

    // A cancelled dialog repeats the earlier choice.
    Write("z.gif", BlueGif());
    user.AnswerCancel();
    form->Button1->Click();
    // The folder is read again, so z.gif joins the four earlier entries. Width 10 shows that
    // b.gif, the file chosen in the dialog, is previewed again in place of a.gif.
    EXPECT_EQ(Listed().size(), 5u);
    EXPECT_EQ(form->Image1->Width(), 10);
}

// With no earlier choice to repeat, a cancel leaves the list empty and shows no message.
TEST_F(GifToolWindow, AFirstDialogCancelledDoesNothing) {
    user.AnswerCancel();
    form->Button1->Click();
    EXPECT_TRUE(Listed().empty());
    EXPECT_TRUE(user.Messages().empty());
}

TEST_F(GifToolWindow, ANameLongerThanTheComparedPartLeavesTheFirstItemSelected) {
    // The name is 144 characters long with its ending. It is still listed, but the search for the
    // chosen name does not find it, so the selection rests on item 0.
    const std::string longName = std::string(140, 'n') + ".gif";
    Write("a.gif", TwoFrameGif());
    Write(longName, BlueGif());
    Choose(longName);
    EXPECT_EQ(form->ListBox1->ItemIndex(), 0);
    // Item 0 may be either file, depending on the folder order, and the preview must follow the
    // item and not the file chosen: 64 wide for a.gif, 10 for the long name.
    EXPECT_EQ(form->Image1->Width(), Listed()[0] == u"a.gif" ? 64 : 10);
}

TEST_F(GifToolWindow, AllConvertWritesEveryFrameAndTheGifList) {
    Write("a.gif", TwoFrameGif());
    Write("b.gif", BlueGif());
    Choose("a.gif");
    Convert(form->BtnAConvert);

    EXPECT_EQ(user.Messages(),
              (std::vector<UnicodeString>{u"Start to convert, please wait...", u"Convert ok"}));
    EXPECT_EQ(user.Dialogs().back().FileName, u"Gif-");
    EXPECT_EQ(user.Dialogs().back().Filter, u"*.bin");
    const Bytes a = TwoFrameGifData();
    const Bytes b = Repeat(kBlue, 100);
    std::string expectedList;
    // Either listing order is accepted, and the addresses follow from it. With a.gif first, b.gif
    // starts at 2 * 0x1000 = 0x2000; with b.gif first, its 200 bytes put the frames of a.gif at
    // 0xC8 and 0x10C8.
    if (Listed()[0] == u"a.gif") {
        EXPECT_EQ(Read("Gif-.bin"), Concat({a, b}));
        // A frame line brings its own \n and then gets the \r\n that ends each saved line, hence
        // \n\r\n. The GIF lines have only the \r\n.
        expectedList =
            "//0\r\n"
            "{64, 32, 0x00000000, 0x00001000},//a.gif-Frames0\n\r\n"
            "{64, 32, 0x00001000, 0x00001000},//a.gif-Frames1\n\r\n"
            "//1\r\n"
            "{10, 10, 0x00002000, 0x000000C8},//b.gif-Frames0\n\r\n";
    } else {
        EXPECT_EQ(Read("Gif-.bin"), Concat({b, a}));
        expectedList =
            "//0\r\n"
            "{10, 10, 0x00000000, 0x000000C8},//b.gif-Frames0\n\r\n"
            "//1\r\n"
            "{64, 32, 0x000000C8, 0x00001000},//a.gif-Frames0\n\r\n"
            "{64, 32, 0x000010C8, 0x00001000},//a.gif-Frames1\n\r\n";
    }
    EXPECT_EQ(Read("Gif-.bin").size(), 4096u + 4096u + 200u);
    EXPECT_EQ(Text(Read("Gif--Addr.txt")), expectedList);
    // Two GIF lines and three frame lines.
    EXPECT_EQ(MemoLines().size(), 5u);
    EXPECT_EQ(form->ProgressBar1->Position(), 100);
    // The list selection is not changed by the run.
    EXPECT_EQ(Listed()[static_cast<std::size_t>(form->ListBox1->ItemIndex())], u"a.gif");
}

TEST_F(GifToolWindow, ASecondRunAppendsToTheBinAndReplacesTheList) {
    Write("a.gif", TwoFrameGif());
    Write("b.gif", BlueGif());
    Choose("a.gif");
    Convert(form->BtnAConvert, "out");
    const Bytes first = Read("out.bin");
    // Two frames of 4096 bytes and one of 200.
    ASSERT_EQ(first.size(), 8392u);

    Select("b.gif");
    const int index = form->ListBox1->ItemIndex();
    // The first run was given "out" and this one "out.bin"; both mean the same bin, since the
    // ending is not added twice. The list name drops the ending too, giving out-Addr.txt.
    Convert(form->BtnSConvert, "out.bin");
    // The bin keeps the bytes of the first run in front, while the list below holds only the
    // second run.
    EXPECT_EQ(Read("out.bin"), Concat({first, Repeat(kBlue, 100)}));
    // The selected item's list index, and addresses from 0 again.
    EXPECT_EQ(Text(Read("out-Addr.txt")),
              "//" + std::to_string(index) +
                  "\r\n{10, 10, 0x00000000, 0x000000C8},//b.gif-Frames0\n\r\n");
}

TEST_F(GifToolWindow, TurnsEveryFrameAsTheRotationSays) {
    // 3 x 2 palette indices:  0 1 2
    //                          3 0 1   (red green blue / black red green)
    Write("t.gif",
          testing::GifFile(3, 2, kPalette, {GifFrameSpec{0, 0, 3, 2, -1, {0, 1, 2, 3, 0, 1}}}));
    Choose("t.gif");
    const Bytes kBlack = {0x00, 0x00};
    const struct {
        int rotation;
        Bytes data;
    } cases[] = {
        // Clockwise: 2 x 3, rows (black red) (red green) (green blue).
        {1, Concat({kBlack, kRed, kRed, kGreen, kGreen, kBlue})},
        // Anticlockwise: the old top-left red lands bottom left.
        {2, Concat({kBlue, kGreen, kGreen, kRed, kRed, kBlack})},
    };
    for (const auto& c : cases) {
        form->RadioGroup2->SetItemIndex(c.rotation);
        // A run appends to an existing bin, so the one from the previous case has to go first. On
        // the first pass there is none, and remove then just returns false.
        fs::remove(PathOf("Gif-.bin"));
        Convert(form->BtnSConvert);
        EXPECT_EQ(Read("Gif-.bin"), c.data) << c.rotation;
        // Both turns give 2 x 3 pixels of 2 bytes, 12 bytes in all, and the list shows the turned
        // width and height.
        EXPECT_EQ(Text(Read("Gif--Addr.txt")),
                  "//0\r\n{2, 3, 0x00000000, 0x0000000C},//t.gif-Frames0\n\r\n");
    }
}

TEST_F(GifToolWindow, NandFlashPadsEveryRowToFourPixels) {
    Write("b.gif", BlueGif());
    Choose("b.gif");
    form->CheckBoxNBin->SetChecked(true);
    Convert(form->BtnSConvert);
    // Each row is 20 bytes of pixels and 4 of padding; ten rows make 240 bytes, the 0xF0 in the
    // list. The width in the list stays 10, without the padding.
    EXPECT_EQ(Read("Gif-.bin"), Repeat(Concat({Repeat(kBlue, 10), Bytes(4, 0xFF)}), 10));
    EXPECT_EQ(Text(Read("Gif--Addr.txt")),
              "//0\r\n{10, 10, 0x00000000, 0x000000F0},//b.gif-Frames0\n\r\n");

    // R8G8B8 in "BGR" order, mirrored: the bytes R, G, B.
    form->ComboBox1->SetItemIndex(1);
    // NandFlash is still checked from above. Mirroring a one-colour picture changes nothing, so
    // the bytes show the colour order alone: blue comes last here, and each 30-byte row gets 6
    // bytes of padding.
    form->RadioGroup1->SetItemIndex(1);
    form->CheckBoxX->SetChecked(true);
    Convert(form->BtnSConvert, "rgb");
    EXPECT_EQ(Read("rgb.bin"),
              Repeat(Concat({Repeat({0x00, 0x00, 0xFF}, 10), Bytes(6, 0xFF)}), 10));
}

TEST_F(GifToolWindow, StartsThatDoNotRun) {
    // An empty list: no dialog.
    form->BtnSConvert->Click();
    // The empty list is noticed before the save dialog is opened, so no answer is queued for this
    // click.
    EXPECT_EQ(user.Messages(), std::vector<UnicodeString>{u"Please input gif files!"});
    EXPECT_TRUE(user.Dialogs().empty());

    Write("b.gif", BlueGif());
    Choose("b.gif");
    // A line is planted so that the empty memo after the cancel proves the clearing, which happens
    // even though no run follows.
    form->Memo1->Lines().Add(u"earlier");
    user.ClearRecords();
    // Cancelled: nothing shown, the memo cleared.
    user.AnswerCancel();
    form->BtnAConvert->Click();
    EXPECT_TRUE(user.Messages().empty());
    EXPECT_TRUE(MemoLines().empty());
    // An empty name.
    user.AnswerFile(u"");
    form->BtnAConvert->Click();
    EXPECT_EQ(user.Messages(), std::vector<UnicodeString>{u"Error file's name"});
    EXPECT_FALSE(form->Timer1->Enabled());

    // "All Convert" whose first GIF cannot be read: the exception box.
    Write("b.gif", {'G', 'I', 'F'});
    // The file is spoilt after it was listed. "All Convert" meets the error while handling the
    // click, so it ends up as an exception and not as a memo line. The form must be back at rest
    // with no bin made; "Single Convert" reports such files in the memo, as the next test shows.
    user.ClearRecords();
    user.AnswerFile(U16(PathOf("Gif-")));
    form->BtnAConvert->Click();
    EXPECT_EQ(user.Exceptions().size(), 1u);
    EXPECT_FALSE(form->Converting());
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_FALSE(fs::exists(PathOf("Gif-.bin")));
}

TEST_F(GifToolWindow, BadGifsFailToOpenAndFailToConvert) {
    const Bytes good = TwoFrameGif();
    // Cutting 900 bytes off the end leaves the start of the file intact, so the error shows only
    // once the reader gets further in.
    const Bytes truncated(good.begin(),
                          good.begin() + static_cast<std::ptrdiff_t>(good.size() - 900));
    Bytes damaged = good;
    // From byte 800 on everything but the last byte is overwritten; the file keeps its length and
    // its beginning.
    for (std::size_t i = 800; i < damaged.size() - 1; ++i) damaged[i] = 0xFF;
    const Bytes noFrames = testing::GifFile(8, 8, kPalette, {});
    // One frame more than a GIF may have, each of one pixel.
    const Bytes manyFrames =
        testing::GifFile(4, 4, kPalette,
                         std::vector<GifFrameSpec>(platform::TGifImage::kMaxFrames + 1,
                                                   testing::SolidFrame(1, 1, 1, 1, 2)));
    Write("ok.gif", BlueGif());
    Write("many-frames.gif", manyFrames);
    Write("truncated.gif", truncated);
    Write("damaged.gif", damaged);
    Write("garbage.gif", {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0x01});
    Write("empty.gif", {});
    Write("none.gif", noFrames);
    fs::create_directory(PathOf("dir.gif"));
    Choose("ok.gif");

    // none.gif has to stay last: it is the one name whose run writes a list, and the loop handles
    // it in a branch of its own.
    for (const char* name : {"truncated.gif", "damaged.gif", "garbage.gif", "empty.gif", "dir.gif",
                             "many-frames.gif", "none.gif"}) {
        user.ClearRecords();
        Select(name);
        EXPECT_EQ(user.Messages(), std::vector<UnicodeString>{u"Fail to Open the file"}) << name;
        const std::string index = std::to_string(form->ListBox1->ItemIndex());

        user.ClearRecords();
        // With the old list removed, one found after the run must come from that run.
        fs::remove(PathOf("Gif--Addr.txt"));
        Convert(form->BtnSConvert);
        // A GIF without frames cannot be previewed, yet converting it succeeds, because there is
        // simply no frame to write. The list then holds the GIF line only.
        if (std::string(name) == "none.gif") {
            // No frames: the GIF's line alone.
            EXPECT_EQ(MemoLines(), std::vector<UnicodeString>{U16("//" + index)});
            EXPECT_EQ(Text(Read("Gif--Addr.txt")), "//" + index + "\r\n");
            EXPECT_EQ(user.Messages().back(), u"Convert ok");
        } else {
            EXPECT_EQ(MemoLines(),
                      (std::vector<UnicodeString>{U16("//" + index),
                                                  U16(std::string("Fail to convert ") + name)}))
                << name;
            EXPECT_FALSE(fs::exists(PathOf("Gif--Addr.txt"))) << name;
            // A failed run shows the start message but never "Convert ok".
            EXPECT_EQ(user.Messages(),
                      std::vector<UnicodeString>{u"Start to convert, please wait..."});
        }
        EXPECT_TRUE(user.Exceptions().empty()) << name;
    }
    // A run without frames may leave an empty bin behind, so both no bin and an empty one are
    // accepted; pixel data is not.
    EXPECT_FALSE(fs::exists(PathOf("Gif-.bin")) && !Read("Gif-.bin").empty());
}

TEST_F(GifToolWindow, ANameTheCodePageCannotHoldIsListedButFails) {
    Write("ok.gif", BlueGif());
    Write("\xF0\x9F\x98\x80.gif", BlueGif());  // an emoji: no character of the code page
    Choose("ok.gif");
    ASSERT_EQ(Listed().size(), 2u);
    const int index = Listed()[0] == u"ok.gif" ? 1 : 0;
    const UnicodeString listedName = Listed()[static_cast<std::size_t>(index)];
    // The character that cannot be held shows as a question mark. The listed text therefore no
    // longer names the file on disk, and both the preview and the conversion fail to open it.
    EXPECT_NE(listedName.find(u"?"), UnicodeString::npos);

    form->ListBox1->ClickItem(index);
    EXPECT_EQ(user.Messages(), std::vector<UnicodeString>{u"Fail to Open the file"});
    Convert(form->BtnSConvert);
    EXPECT_EQ(MemoLines(), (std::vector<UnicodeString>{U16("//" + std::to_string(index)),
                                                       u"Fail to convert " + listedName}));
}

TEST_F(GifToolWindow, AGifFailingInTheMiddleOfARunStopsItWithoutAList) {
    Write("g1.gif", BlueGif());
    Write("g2.gif", BlueGif());
    Choose("g1.gif");
    // The list is read when a GIF's turn comes: the second one is now bad.
    const UnicodeString listedSecond = Listed()[1];
    // The second listed file is spoilt, whichever it is, and not g2.gif by name, because the
    // folder order is not fixed. The first stays good, so the run gets going.
    const std::string second(listedSecond.begin(), listedSecond.end());
    Write(second, {'G', 'I', 'F', '8', '9', 'a'});
    Convert(form->BtnAConvert);
    const std::vector<UnicodeString> lines = MemoLines();
    // The lines are //0, the frame of the first GIF, //1 and the failure.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], u"//1");
    EXPECT_EQ(lines[3], U16("Fail to convert " + second));
    // The 200 bytes of the first GIF stay in the bin; the list is saved only at the end of a
    // complete run, so there is none.
    EXPECT_EQ(Read("Gif-.bin"), Repeat(kBlue, 100));
    EXPECT_FALSE(fs::exists(PathOf("Gif--Addr.txt")));
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_TRUE(form->BtnAConvert->Enabled());
}

TEST_F(GifToolWindow, AGifThatCannotFitTheListIsRefusedBeforeAnyFrameIsWritten) {
    const struct {
        std::string gif;
        Bytes file;
        int rotation;
        bool nandFlash;
        Bytes binBefore;  // empty: no bin yet
    } cases[] = {
        {"full.gif", OverfullGif(), 0, false, {'o', 'l', 'd'}},
        // Unturned, 1023 rows of 1024 pixels fit (2^31 - 2 MiB in all);
        // turned, the 1023 pixels of a row are padded to 1024 and there are
        // 1024 rows: 2^31 again.
        {"padded.gif", ManyFrameGif(1024, 1023, 1024), 1, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gif);
        Write(c.gif, c.file);
        Choose(c.gif);
        const int index = form->ListBox1->ItemIndex();
        form->RadioGroup2->SetItemIndex(c.rotation);
        form->CheckBoxNBin->SetChecked(c.nandFlash);
        // For full.gif the bin is full.gif.bin and the list would be full.gif-Addr.txt: only the
        // .bin ending is dropped from the chosen name.
        const std::string bin = c.gif + ".bin";
        if (!c.binBefore.empty()) Write(bin, c.binBefore);
        user.ClearRecords();
        {
            // The limit covers the run alone, in a block of its own, so that the input files of
            // the next case are written without it.
            FileSizeLimit guard(kRefusedRunFileLimit);
            Convert(form->BtnSConvert, bin);
        }
        // A run that tried to write and hit the limit would add a write failure message here, so
        // this single message shows that the GIF was refused by its size.
        EXPECT_EQ(user.Messages(), std::vector<UnicodeString>{u"Start to convert, please wait..."});
        EXPECT_EQ(MemoLines(), (std::vector<UnicodeString>{U16("//" + std::to_string(index)),
                                                           U16("Fail to convert " + c.gif)}));
        // The bin is neither created nor changed: an absent one stays absent, and existing bytes
        // stay as they were.
        if (c.binBefore.empty()) {
            EXPECT_FALSE(fs::exists(PathOf(bin)));
        } else {
            EXPECT_EQ(Read(bin), c.binBefore);
        }
        EXPECT_FALSE(fs::exists(PathOf(c.gif + "-Addr.txt")));
        EXPECT_FALSE(form->Timer1->Enabled());
        EXPECT_TRUE(form->BtnSConvert->Enabled());
    }
}

TEST_F(GifToolWindow, AllConvertConvertsTheGifsBeforeOneThatCannotFitAndStopsThere) {
    Write("p.gif", BlueGif());
    Write("q.gif", BlueGif());
    Choose("p.gif");
    // The list is read when a GIF's turn comes: the first listed becomes one
    // frame of 2 MiB, the second 1024 frames of 2 MiB - 2 KiB, which alone
    // would fit (2^31 - 2 MiB) but after the first run past the last address
    // by one byte.
    const std::vector<UnicodeString> listed = Listed();
    const std::string first(listed[0].begin(), listed[0].end());
    const std::string second(listed[1].begin(), listed[1].end());
    // Both files are replaced after the folder was listed, so the list keeps its names and order
    // while the contents change under it.
    Write(first, ManyFrameGif(1024, 1024, 1));
    Write(second, ManyFrameGif(1024, 1023, 1024));
    {
        // The limit of 3 MiB lets the first GIF's 2 MiB through. One frame of the second would
        // take the bin to almost 4 MiB, so refusing that GIF too late would show up as a failed
        // write.
        FileSizeLimit guard(kRefusedRunFileLimit);
        Convert(form->BtnAConvert);
    }
    EXPECT_EQ(user.Messages(), (std::vector<UnicodeString>{u"Start to convert, please wait..."}));
    // The memo shows a frame line without the newline that the saved list contains.
    EXPECT_EQ(MemoLines(),
              (std::vector<UnicodeString>{
                  u"//0", U16("{1024, 1024, 0x00000000, 0x00200000},//" + first + "-Frames0"),
                  u"//1", U16("Fail to convert " + second)}));
    EXPECT_EQ(Read("Gif-.bin").size(), 0x200000u);
    EXPECT_FALSE(fs::exists(PathOf("Gif--Addr.txt")));
}

TEST_F(GifToolWindow, ALockedBinStopsTheRunAndALockedListIsOnlyReported) {
    Write("a.gif", TwoFrameGif());
    Choose("a.gif");
    {
        // The lock lasts for this block only. A bin that cannot be opened stops the run at the
        // first frame: the message comes first, then the failure line in the memo.
        LockedFile bin(PathOf("Gif-.bin"));
        Convert(form->BtnSConvert);
    }
    EXPECT_EQ(user.Messages(), (std::vector<UnicodeString>{u"Start to convert, please wait...",
                                                           u"The file might not be accessibl."}));
    EXPECT_EQ(MemoLines(), (std::vector<UnicodeString>{u"//0", u"Fail to convert a.gif"}));
    EXPECT_FALSE(fs::exists(PathOf("Gif--Addr.txt")));

    Write("Gif--Addr.txt", {'o', 'l', 'd'});
    user.ClearRecords();
    {
        // The list is written after all frames are done, so a locked list costs only the list: the
        // bin is complete, the message is shown and the run still ends with "Convert ok".
        LockedFile list(PathOf("Gif--Addr.txt"));
        Convert(form->BtnSConvert);
    }
    EXPECT_EQ(user.Messages(),
              (std::vector<UnicodeString>{u"Start to convert, please wait...",
                                          u"The file might not be accessibl.", u"Convert ok"}));
    // Exactly one run's data, so the run stopped by the lock added nothing to the bin.
    EXPECT_EQ(Read("Gif-.bin"), TwoFrameGifData());
    EXPECT_EQ(Text(Read("Gif--Addr.txt")), "old");
}

TEST_F(GifToolWindow, AWriteThatFailsOnAFullDiskEndsAndStopsTheRun) {
    Write("a.gif", TwoFrameGif());
    Choose("a.gif");
    {
        // The first frame takes 4096 bytes, leaving room for 4 more. The second frame thus fails
        // partway through its write and not at its start.
        FileSizeLimit nearlyFull(4100);
        Convert(form->BtnSConvert);
    }
    EXPECT_EQ(user.Messages(), (std::vector<UnicodeString>{u"Start to convert, please wait...",
                                                           u"Fail to write the file."}));
    // The line of frame 0 was added once its data was in the bin; the frame that failed gets no
    // line of its own.
    EXPECT_EQ(MemoLines(), (std::vector<UnicodeString>{
                               u"//0", u"{64, 32, 0x00000000, 0x00001000},//a.gif-Frames0",
                               u"Fail to convert a.gif"}));
    // The first frame stays whole; the cut second frame is taken back.
    EXPECT_EQ(Read("Gif-.bin").size(), 0x1000u);
    EXPECT_FALSE(fs::exists(PathOf("Gif--Addr.txt")));
}

TEST_F(GifToolWindow, ARunningConversionKeepsOtherStartsAndListChangesOut) {
    Write("a.gif", TwoFrameGif());
    Write("b.gif", BlueGif());
    Choose("a.gif");
    user.AnswerFile(U16(PathOf("Gif-")));
    // The button is clicked directly because the Convert helper would wait for the run to end, and
    // this test looks at the form in the middle of it.
    form->BtnAConvert->Click();
    ASSERT_TRUE(form->Converting());
    // The first GIF comes 500 ms after the start, each further one 50 ms
    // after the one before.
    EXPECT_TRUE(form->Timer1->Enabled());
    EXPECT_EQ(form->Timer1->Interval(), 500);
    EXPECT_FALSE(form->BtnSConvert->Enabled());
    EXPECT_FALSE(form->Button1->Enabled());
    // Handlers reached anyway do nothing: no dialog, no new list.
    const std::size_t dialogs = user.Dialogs().size();
    // Calling the handlers directly goes past the disabled buttons, so this checks the handlers'
    // own test for a running conversion.
    form->BtnAConvertClick();
    form->Button1Click();
    EXPECT_EQ(user.Dialogs().size(), dialogs);
    // The change of interval from 500 to 50 marks the point where the first GIF is done and the
    // next still waits.
    ASSERT_TRUE(user.RunUntil([&] { return form->Timer1->Interval() == 50; }, 20000));
    EXPECT_TRUE(form->Timer1->Enabled());
    EXPECT_EQ(MemoLines()[0], u"//0");
    // The bar is already full here, with one GIF still to come: it does not measure the run as a
    // whole.
    EXPECT_EQ(form->ProgressBar1->Position(), 100);
    // A click in the list during the run must not change what is converted; the byte and line
    // counts below are those of an undisturbed run, 4096 + 4096 + 200 bytes and 2 + 3 lines.
    form->ListBox1->ClickItem(1);
    ASSERT_TRUE(user.RunUntil([&] { return !form->Converting(); }, 20000));
    EXPECT_EQ(Read("Gif-.bin").size(), 8392u);
    EXPECT_EQ(MemoLines().size(), 5u);
    EXPECT_EQ(user.Messages().back(), u"Convert ok");
    // Controls that were disabled at the start must come back when the run ends, or no further run
    // could be started.
    EXPECT_TRUE(form->Button1->Enabled());
    EXPECT_TRUE(form->ListBox1->Enabled());
}

}  // namespace
}  // namespace pixmodo
