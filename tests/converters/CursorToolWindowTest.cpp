// The cursor tool window driven with the mouse as a user draws: colours and
// pen functions clicked, cells painted and shapes dragged on the grid, the
// bin compared byte by byte and the listing imported back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "PictureFixtures.h"
#include "platform/ScriptedUser.h"
#include "tool/converters/CursorToolWindow.h"

namespace pixmodo {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using platform::TMouseButton;
using platform::UnicodeString;
using Messages = std::vector<UnicodeString>;
using cursor::CursorImage;

// Drives the cursor window through the same mouse events and clicks a user makes, then checks the
// grid's pixels, the exported bytes, the memo and the recorded dialogs. The fixture gives each
// test a new form, a scripted user and a temporary folder. Panels choose the pen colour and icons
// the pen function, and both stay in force until the next click, so the order of clicks matters.
// Dot and Drag draw, ExportTo runs the save path and returns the file's bytes, and WithCodes
// builds the expected image without using the packing code.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kTeal = 0x808000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

UnicodeString U16(const std::string& text) { return platform::Utf8ToUnicode(text); }

// A grid pixel inside cell c (not its sample point, to show that any pixel
// of the cell does).
int In(int cell) { return 9 * cell + 3; }

CursorImage Filled(std::uint8_t byte) {
    CursorImage image;
    image.fill(byte);
    return image;
}

// The image of codes given cell by cell on the empty (code 2) cursor.
CursorImage WithCodes(const std::vector<std::tuple<int, int, int>>& cells) {
    // Starts from 0xAA, four cells of code 2, so only cells that differ need listing.
    CursorImage image = Filled(0xAA);
    for (const auto& [c, r, code] : cells) {
        std::uint8_t& byte = image[static_cast<std::size_t>(8 * r + c / 4)];
        const int shift = 6 - 2 * (c % 4);
        // Clears the cell's two bits before setting them, since code 2 is already there. For cell
        // (5, 1) with code 1 the byte is 8 * 1 + 5 / 4 = 9 and the shift 4: 0xAA becomes 0x8A,
        // then 0x9A.
        byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | code << shift);
    }
    return image;
}

class CursorToolWindow : public ::testing::Test {
  protected:
    // Declared before the form, so it exists when the form is built and is destroyed after it.
    platform::ScriptedUser user;
    TempFolder folder;
    std::unique_ptr<TForm3> form = std::make_unique<TForm3>();

    // Adds no separator, so the folder's text has to end in one.
    std::string PathOf(const std::string& name) const { return folder.Text() + name; }

    // Paints a single cell only while the dot function is chosen; after a shape icon is clicked,
    // the same events are a drag without movement.
    void Dot(int c, int r) {
        form->Image1->MouseDown(TMouseButton::mbLeft, In(c), In(r));
        form->Image1->MouseUp(TMouseButton::mbLeft, In(c), In(r));
    }

    // A drag from the first grid pixel over the others; released at the
    // last.
    void Drag(const std::vector<std::pair<int, int>>& pixels) {
        // Takes grid pixels, not cells, so a drag can go to negative or far positions. The list
        // must not be empty, because front() and back() are read without a check.
        form->Image1->MouseDown(TMouseButton::mbLeft, pixels.front().first, pixels.front().second);
        for (std::size_t i = 1; i < pixels.size(); ++i) {
            form->Image1->MouseMove(pixels[i].first, pixels[i].second);
        }
        form->Image1->MouseUp(TMouseButton::mbLeft, pixels.back().first, pixels.back().second);
    }

    // Export into the named bin; its bytes.
    Bytes ExportTo(const std::string& name) {
        // The answer is queued before the click because the dialog is asked for while Click runs.
        user.AnswerFile(U16(PathOf(name)));
        form->Button1->Click();
        // The window adds ".bin" to a chosen name without it, so "dots" has to be read back as
        // "dots.bin".
        return ReadFile(PathOf(name.find(".bin") == std::string::npos ? name + ".bin" : name));
    }

    std::uint32_t CellColour(int c, int r) const {
        // Cells are 9 pixels apart with grid lines on the multiples of 9, so offset 5 lies inside
        // the cell: cell 31 is sampled at pixel 284 of 289.
        return form->Image1->Picture().Pixel(9 * c + 5, 9 * r + 5);
    }
};

Bytes BytesOf(const CursorImage& image) { return Bytes(image.begin(), image.end()); }

TEST_F(CursorToolWindow, StartsWithAnEmptyGridAndItsIcons) {
    EXPECT_EQ(form->Caption(), u"Cursor tool");
    EXPECT_EQ(form->Button1->Caption(), u"Export");
    EXPECT_EQ(form->Button2->Caption(), u"Import");
    EXPECT_EQ(form->Button3->Caption(), u"Clear");
    EXPECT_EQ(form->Button4->Caption(), u"Close");
    EXPECT_EQ(form->Label5->Caption(), u"INV Black Color:");
    EXPECT_EQ(form->Label6->Caption(), u"Pen：   ");
    EXPECT_EQ(form->Panel5->Color(), kRed);
    EXPECT_EQ(form->Panel1->Color(), kRed);
    EXPECT_EQ(form->Panel2->Color(), kTeal);
    EXPECT_EQ(form->Panel3->Color(), kWhite);
    EXPECT_EQ(form->Panel4->Color(), kBlack);
    EXPECT_EQ(form->CurrentPenFunction(), 0);
    EXPECT_TRUE(form->Memo1->Lines().ToVector().empty());

    const platform::TBitmap& grid = form->Image1->Picture();
    // 32 cells of 9 pixels plus the closing grid line: 32 * 9 + 1 = 289.
    ASSERT_EQ(grid.Width(), 289);
    ASSERT_EQ(grid.Height(), 289);
    EXPECT_EQ(form->Image1->Width(), 289);
    EXPECT_EQ(grid.Pixel(0, 100), 0x777777u);
    // Pixel 99 = 9 * 11 is a grid line, while (101, 100) below lies inside cell (11, 11).
    EXPECT_EQ(grid.Pixel(100, 99), 0x777777u);
    EXPECT_EQ(grid.Pixel(101, 100), kWhite);

    // Icons on grey with a white pen.
    const platform::TBitmap& rectangle = form->Image2->Picture();
    const platform::TBitmap& line = form->Image4->Picture();
    const platform::TBitmap& dot = form->Image5->Picture();
    ASSERT_EQ(rectangle.Width(), 60);
    ASSERT_EQ(rectangle.Height(), 34);
    EXPECT_EQ(rectangle.Pixel(5, 5), kWhite);
    EXPECT_EQ(rectangle.Pixel(54, 28), kWhite);
    // The outline ends at column 54, so column 55 is already grey, and the middle of the icon is
    // not filled.
    EXPECT_EQ(rectangle.Pixel(55, 28), 0x777777u);
    EXPECT_EQ(rectangle.Pixel(30, 16), 0x777777u);
    EXPECT_EQ(form->Image3->Picture().Pixel(30, 5), kWhite);
    EXPECT_EQ(form->Image3->Picture().Pixel(5, 5), 0x777777u);
    for (int x = 0; x < 60; ++x) {
        EXPECT_EQ(line.Pixel(x, 16), x >= 5 && x <= 54 ? kWhite : 0x777777u) << x;
    }
    int whiteDots = 0;
    for (std::uint32_t pixel : dot.Pixels()) whiteDots += pixel == kWhite;
    EXPECT_EQ(whiteDots, 4);
    EXPECT_EQ(dot.Pixel(31, 17), kWhite);
    // Image6 shows the icon of the current pen function, which is the dot at start.
    EXPECT_EQ(form->Image6->Picture().Pixels(), dot.Pixels());
}

TEST_F(CursorToolWindow, EmptyDrawingExportsAsAA) {
    EXPECT_EQ(ExportTo("Cursor-.bin"), Bytes(256, 0xAA));
    const std::vector<UnicodeString> lines = form->Memo1->Lines().ToVector();
    ASSERT_EQ(lines.size(), 16u);
    UnicodeString row;
    // White cells have code 2, and four of them make 10101010 = 0xAA.
    for (int i = 0; i < 16; ++i) row += u"0xAA,";
    for (const UnicodeString& line : lines) EXPECT_EQ(line, row);
    ASSERT_EQ(user.Dialogs().size(), 1u);
    // The file name offered by the dialog has no extension, even though the filter is "*.bin".
    EXPECT_EQ(user.Dialogs()[0].FileName, u"Cursor-");
    EXPECT_EQ(user.Dialogs()[0].Filter, u"*.bin");
    EXPECT_EQ(user.Messages(), Messages{u"OK"});
}

TEST_F(CursorToolWindow, DotsPaintOneCellInThePenColour) {
    Dot(0, 0);  // red, the pen at start
    form->Panel4->Click();
    EXPECT_EQ(form->Panel5->Color(), kBlack);
    Dot(31, 31);
    form->Panel2->Click();
    Dot(5, 1);
    // Holding the button and moving paints nothing more.
    form->Image1->MouseDown(TMouseButton::mbRight, In(9), In(9));
    form->Image1->MouseMove(In(12), In(9));
    form->Image1->MouseUp(TMouseButton::mbRight, In(12), In(9));
    // Painting white gives code 2 again, so cell (20, 20) is missing from the expected list.
    form->Panel3->Click();
    Dot(20, 20);  // white: the background's code

    // Cell (9, 9) was painted by the right button, which draws in the pen colour just as the left
    // one does.
    EXPECT_EQ(ExportTo("dots"), BytesOf(WithCodes({{0, 0, 0}, {31, 31, 3}, {5, 1, 1}, {9, 9, 1}})));
    EXPECT_EQ(form->Cursor()[0], 0x2A);
    EXPECT_EQ(form->Cursor()[255], 0xAB);
    EXPECT_EQ(form->Memo1->Lines().Strings(0).substr(0, 10), u"0x2A,0xAA,");
}

TEST_F(CursorToolWindow, LineDragShowsOnlyTheLatestLine) {
    form->Image4->Click();
    EXPECT_EQ(form->CurrentPenFunction(), 1);
    // Choosing a function also copies its icon to Image6.
    EXPECT_EQ(form->Image6->Picture().Pixels(), form->Image4->Picture().Pixels());
    // Dragged down first, then along row 2 to cell 6: only the last line
    // stays, without its end cell.
    Drag({{In(2), In(2)}, {In(2), In(8)}, {In(6), In(2)}});
    for (int c = 0; c < 8; ++c) EXPECT_EQ(CellColour(c, 2), c >= 2 && c <= 5 ? kRed : kWhite) << c;
    // The first move drew down this column. Each move has to start from the picture as it was
    // before the drag, or these cells would stay red.
    for (int r = 3; r <= 8; ++r) EXPECT_EQ(CellColour(2, r), kWhite) << r;
    // Moving without a drag draws nothing.
    form->Image1->MouseMove(In(20), In(20));
    EXPECT_EQ(CellColour(20, 20), kWhite);
}

TEST_F(CursorToolWindow, RectangleIsOutlinedAndFilledWithTheBackground) {
    // Has to come before the clicks below, while the pen is still red and the dot function is
    // active.
    Dot(3, 3);  // red cell inside the rectangle, painted over by the fill
    form->Panel2->Click();
    form->Image2->Click();
    EXPECT_EQ(form->CurrentPenFunction(), 3);
    Drag({{In(2), In(2)}, {In(9), In(9)}, {In(6), In(5)}});
    std::vector<std::tuple<int, int, int>> outline;
    // The box runs from cell (2, 2) to (6, 5) with the end column and row left out, so the outline
    // covers columns 2 to 5 and rows 2 to 4. Row 3 is the only inner row and keeps just its two
    // side cells.
    for (int c = 2; c <= 5; ++c) {
        outline.push_back({c, 2, 1});
        outline.push_back({c, 4, 1});
    }
    outline.push_back({2, 3, 1});
    outline.push_back({5, 3, 1});
    EXPECT_EQ(ExportTo("rect.bin"), BytesOf(WithCodes(outline)));
}

TEST_F(CursorToolWindow, DragsThatLeaveTheGrid) {
    form->Panel4->Click();
    form->Image2->Click();
    // Fewer than 9 pixels left of the grid still ends in column 0; the end
    // column itself is left out.
    Drag({{In(3), In(1)}, {-5, In(3)}});
    EXPECT_EQ(CellColour(0, 1), kBlack);
    // On a drag to the left the larger column is the one left out: columns 0 to 2 are drawn and
    // column 3, where the button went down, stays white.
    EXPECT_EQ(CellColour(2, 1), kBlack);
    EXPECT_EQ(CellColour(3, 1), kWhite);
    // Far beyond the bottom right: clipped to the grid.
    Drag({{In(30), In(30)}, {500, 700}});
    EXPECT_EQ(CellColour(30, 30), kBlack);
    EXPECT_EQ(CellColour(31, 30), kBlack);
    EXPECT_EQ(CellColour(30, 31), kBlack);
    // The right and bottom edges fall outside the grid, so only the top and left edges show, and
    // this cell belongs to the white inside.
    EXPECT_EQ(CellColour(31, 31), kWhite);
    EXPECT_EQ(form->Image1->Picture().Width(), 289);
}

TEST_F(CursorToolWindow, EllipseDrawsInsideItsBox) {
    form->Panel4->Click();
    form->Image3->Click();
    EXPECT_EQ(form->CurrentPenFunction(), 2);
    Drag({{In(4), In(4)}, {In(12), In(10)}});
    int black = 0;
    for (int r = 0; r < 32; ++r) {
        for (int c = 0; c < 32; ++c) {
            if (CellColour(c, r) != kBlack) continue;
            ++black;
            // The end cell (12, 10) is left out, so the box is columns 4 to 11 and rows 4 to 9.
            EXPECT_TRUE(c >= 4 && c <= 11 && r >= 4 && r <= 9) << c << "," << r;
        }
    }
    // A loose lower bound: the test fixes where the ellipse may draw, not its exact cells.
    EXPECT_GT(black, 8);
    EXPECT_EQ(CellColour(8, 7), kWhite);
}

TEST_F(CursorToolWindow, ImportPaintsTheListedCodes) {
    // 0x1B is 00 01 10 11, one cell of each code from left to right.
    form->Memo1->Lines().SetText(u"0x1B");
    form->Button2->Click();
    EXPECT_EQ(CellColour(0, 0), kRed);
    EXPECT_EQ(CellColour(1, 0), kTeal);
    EXPECT_EQ(CellColour(2, 0), kWhite);
    EXPECT_EQ(CellColour(3, 0), kBlack);
    // Bytes the listing does not give become 0x00, which is code 0, so the rest of the grid turns
    // red and not white.
    EXPECT_EQ(CellColour(4, 0), kRed);
    EXPECT_EQ(CellColour(31, 31), kRed);
    EXPECT_EQ(form->Cursor()[0], 0x1B);
    EXPECT_EQ(form->Cursor()[1], 0x00);
    // Grid lines stay.
    EXPECT_EQ(form->Image1->Picture().Pixel(9, 5), 0x777777u);
    EXPECT_TRUE(user.Messages().empty());
}

TEST_F(CursorToolWindow, DamagedListingsImportWithoutHarm) {
    const UnicodeString texts[] = {
        u"no hex here",
        u"0x",
        u"\u58f0\u97f3 x\r\n\r\nX",
        UnicodeString(5000, u'x'),
        u"0x12,0x34,\t0xZZ, 0xFFFFFF",
    };
    // The order of the texts matters, as the checks after the loop look at the last one. The 5000
    // x's hold far more pairs than the 256 bytes of the image.
    for (const UnicodeString& text : texts) {
        form->Memo1->Lines().SetText(text);
        form->Button2->Click();
        ASSERT_EQ(form->Image1->Picture().Width(), 289);
    }
    // The last one: 12, 34, 00, FF, then zeros.
    EXPECT_EQ(form->Cursor()[0], 0x12);
    EXPECT_EQ(form->Cursor()[1], 0x34);
    EXPECT_EQ(form->Cursor()[2], 0x00);
    EXPECT_EQ(form->Cursor()[3], 0xFF);
    EXPECT_EQ(form->Cursor()[4], 0x00);
    // Byte 3 covers cells 12 to 15 of row 0, and 0xFF gives each of them code 3.
    EXPECT_EQ(CellColour(12, 0), kBlack);
    EXPECT_TRUE(user.Messages().empty());
}

TEST_F(CursorToolWindow, ExportClearImportGivesTheDrawingBack) {
    form->Panel2->Click();
    Dot(7, 7);
    form->Panel4->Click();
    form->Image4->Click();
    Drag({{In(1), In(20)}, {In(30), In(25)}});
    // A copy of the pixels, so the clearing and importing below cannot change it.
    const std::vector<std::uint32_t> drawn = form->Image1->Picture().Pixels();
    const Bytes exported = ExportTo("round.bin");
    const std::vector<UnicodeString> listing = form->Memo1->Lines().ToVector();

    form->Button3->Click();
    EXPECT_EQ(form->Image1->Picture().Pixels(), cursor::EmptyGrid(32, 32, kWhite).Pixels());
    EXPECT_EQ(CellColour(7, 7), kWhite);
    // "Clear" keeps the memo and the data.
    EXPECT_EQ(form->Memo1->Lines().ToVector(), listing);
    EXPECT_EQ(BytesOf(form->Cursor()), exported);

    form->Button2->Click();
    // The pixels can match exactly because the drawing uses only palette colours; a code can bring
    // back no others.
    EXPECT_EQ(form->Image1->Picture().Pixels(), drawn);
}

TEST_F(CursorToolWindow, SaveDialogOutcomes) {
    Dot(0, 0);
    // Cancelled: nothing written, the listing and data are there.
    user.AnswerCancel();
    form->Button1->Click();
    EXPECT_TRUE(user.Messages().empty());
    // The listing and the data are made even though the dialog is cancelled; only the file and the
    // message are left out.
    EXPECT_EQ(form->Memo1->Lines().Count(), 16);
    EXPECT_EQ(form->Cursor()[0], 0x2A);
    // Counts the folder's entries, so a file under any name would fail the test.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 0);

    user.AnswerFile(u"");
    form->Button1->Click();
    // The whole message list is compared, so this also shows that the cancelled export added
    // nothing.
    EXPECT_EQ(user.Messages(), Messages{u"Error file's name"});

    // An existing, longer file is cut to the 256 bytes.
    WriteFile(PathOf("old.bin"), Bytes(1000, 0x55));
    const Bytes written = ExportTo("old.bin");
    ASSERT_EQ(written.size(), 256u);
    EXPECT_EQ(written[0], 0x2A);
    EXPECT_EQ(written[1], 0xAA);

    // A name that cannot be opened.
    fs::create_directory(PathOf("folder.bin"));
    // Drops the earlier messages, including the "OK" of the last export, so that only the new one
    // is compared.
    user.ClearRecords();
    user.AnswerFile(U16(PathOf("folder")));
    form->Button1->Click();
    EXPECT_EQ(user.Messages(), Messages{u"Can't open " + U16(PathOf("folder.bin"))});
}

TEST_F(CursorToolWindow, ShowCloseShowKeepsTheDrawing) {
    form->Panel2->Click();
    form->Image2->Click();
    Drag({{In(1), In(1)}, {In(4), In(4)}});
    form->Show();
    form->Button4->Click();
    // Close only hides the window. The form object lives on, and with it the grid, the pen colour
    // and the pen function.
    EXPECT_FALSE(form->Visible());
    form->Show();
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(CellColour(1, 1), kTeal);
    // Inside the teal outline of cells 1 to 3, filled with the background.
    EXPECT_EQ(CellColour(2, 2), kWhite);
    EXPECT_EQ(form->Panel5->Color(), kTeal);
    EXPECT_EQ(form->CurrentPenFunction(), 3);
}

}  // namespace
}  // namespace pixmodo
