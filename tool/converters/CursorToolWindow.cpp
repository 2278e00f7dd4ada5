// The cursor tool window: drawing, export and import of the 32 x 32 cursor.
#include "tool/converters/CursorToolWindow.h"

#include "platform/Canvas.h"
#include "platform/Files.h"
#include "tool/converters/AddrList.h"

namespace pixmodo {

using namespace cursor;

using namespace platform;

// Stays null until CreateToolWindows passes it to CreateForm, so it must not be used before then.
TForm3* Form3 = nullptr;

namespace {

// Colours are 0x00BBGGRR, with red in the lowest byte.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kTeal = 0x808000;  // red 0, green 128, blue 128
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0x000000;
constexpr TColor kIconBackground = 0x777777;
constexpr int kIconWidth = 60;
constexpr int kIconHeight = 34;

// Returns the control in its own type, so that creating, placing and storing it fit in one
// statement.
template <class Control>
Control* Placed(Control* control, int left, int top, int width, int height) {
    control->SetBounds(left, top, width, height);
    return control;
}

TPanel* ColourPanel(TWinControl* parent, const char* name, TColor colour, int left, int top) {
    TPanel* panel = Placed(new TPanel(parent, name), left, top, 40, 22);
    panel->SetColor(colour);
    return panel;
}

TBitmap BlankIcon() {
    TBitmap icon(kIconWidth, kIconHeight);
    icon.Fill(kIconBackground);
    return icon;
}

}  // namespace

// The order matters. The two cell bitmaps get their size first, because GridToCells and
// CellsToGrid take the number of cells from the bitmap they are given. CreateControls must run
// before InitGrid, which reads the colour of Panel3 and sets the picture of Image1, and before
// DrawIcons, which fills the other images.
TForm3::TForm3() : TForm("Form3") {
    SetCaption(u"Cursor tool");
    SetBorderIcons(TBorderIcons{true, false, false});
    SetClientSize(560, 520);
    ShapeBitmap.SetSize(kCursorSide, kCursorSide);
    SnapshotBitmap.SetSize(kCursorSide, kCursorSide);
    CreateControls();
    InitGrid(kCursorSide, kCursorSide);
    CenterOnScreen();
    DrawIcons();
    // Function 0 is the dot, which matches the icon DrawIcons has just put into Image6.
    PenFunction = 0;
    Dragging = 0;
}

TForm3::~TForm3() = default;

// Builds the controls and connects their events to the handlers below. The colours given to the
// panels here are more than decoration: the panels are where the window keeps its palette and its
// pen colour, and drawing, export and import read them from there.
void TForm3::CreateControls() {
    // 289 is 9 * 32 + 1, the size of the grid picture, so the mouse handlers can take a position
    // in the image as a grid pixel.
    Image1 = Placed(new TImage(this, "Image1"), 8, 8, 289, 289);
    Button1 = Placed(new TButton(this, "Button1", u"Export"), 310, 270, 110, 28);
    Button2 = Placed(new TButton(this, "Button2", u"Import"), 430, 270, 110, 28);
    GroupBox1 = new TGroupBox(this, "GroupBox1", u"Data");
    GroupBox1->SetAlign(TAlign::alBottom);
    GroupBox1->SetHeight(200);
    Memo1 = new TMemo(GroupBox1, "Memo1");
    Memo1->SetAlign(TAlign::alClient);
    Memo1->SetScrollBars(TScrollStyle::ssBoth);
    Memo1->SetFont(TFontSpec{u"Courier New", 12});

    GroupBox2 = Placed(new TGroupBox(this, "GroupBox2", u"Pen Color"), 310, 8, 110, 180);
    Label1 = Placed(new TLabel(GroupBox2, "Label1", u"Pen Color:  "), 6, 22, 56, 18);
    Label2 = Placed(new TLabel(GroupBox2, "Label2", u"Color 0:  "), 6, 52, 56, 18);
    Label3 = Placed(new TLabel(GroupBox2, "Label3", u"Color 1:  "), 6, 82, 56, 18);
    Label4 = Placed(new TLabel(GroupBox2, "Label4", u"Black Color:  "), 6, 112, 56, 18);
    Label5 = Placed(new TLabel(GroupBox2, "Label5", u"INV Black Color:"), 6, 142, 56, 18);
    // Panel5 shows and holds the current pen colour. It starts with the colour of Panel1, so the
    // first cells drawn export as code 0.
    Panel5 = ColourPanel(GroupBox2, "Panel5", kRed, 64, 20);
    Panel1 = ColourPanel(GroupBox2, "Panel1", kRed, 64, 50);
    Panel2 = ColourPanel(GroupBox2, "Panel2", kTeal, 64, 80);
    // Panel3 gives the background: an empty grid has its colour, and it fills ellipses and
    // rectangles.
    Panel3 = ColourPanel(GroupBox2, "Panel3", kWhite, 64, 110);
    Panel4 = ColourPanel(GroupBox2, "Panel4", kBlack, 64, 140);

    GroupBox3 = Placed(new TGroupBox(this, "GroupBox3", u"Pen Function"), 430, 8, 120, 250);
    Label6 = Placed(new TLabel(GroupBox3, "Label6", u"Pen：   "), 6, 30, 44, 18);
    Label7 = Placed(new TLabel(GroupBox3, "Label7", u"Dot：  "), 6, 74, 44, 18);
    Label8 = Placed(new TLabel(GroupBox3, "Label8", u"Line:    "), 6, 118, 44, 18);
    Label9 = Placed(new TLabel(GroupBox3, "Label9", u"Circle:   "), 6, 162, 44, 18);
    Label10 = Placed(new TLabel(GroupBox3, "Label10", u"Rectang：  "), 6, 206, 44, 18);
    Image5 = Placed(new TImage(GroupBox3, "Image5"), 52, 64, kIconWidth, kIconHeight);
    Image4 = Placed(new TImage(GroupBox3, "Image4"), 52, 108, kIconWidth, kIconHeight);
    Image3 = Placed(new TImage(GroupBox3, "Image3"), 52, 152, kIconWidth, kIconHeight);
    Image2 = Placed(new TImage(GroupBox3, "Image2"), 52, 196, kIconWidth, kIconHeight);
    Image6 = Placed(new TImage(GroupBox3, "Image6"), 52, 20, kIconWidth, kIconHeight);
    Button3 = Placed(new TButton(this, "Button3", u"Clear"), 310, 200, 110, 28);
    Button4 = Placed(new TButton(this, "Button4", u"Close"), 310, 234, 110, 28);

    Image1->OnMouseDown = [this](TMouseButton button, TShiftState shift, int x, int y) {
        Image1MouseDown(button, shift, x, y);
    };
    Image1->OnMouseMove = [this](TShiftState shift, int x, int y) { Image1MouseMove(shift, x, y); };
    Image1->OnMouseUp = [this](TMouseButton button, TShiftState shift, int x, int y) {
        Image1MouseUp(button, shift, x, y);
    };
    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
    Button4->OnClick = [this] { Button4Click(); };
    Panel1->OnClick = [this] { Panel1Click(); };
    Panel2->OnClick = [this] { Panel2Click(); };
    Panel3->OnClick = [this] { Panel3Click(); };
    Panel4->OnClick = [this] { Panel4Click(); };
    Image2->OnClick = [this] { Image2Click(); };
    Image3->OnClick = [this] { Image3Click(); };
    Image4->OnClick = [this] { Image4Click(); };
    Image5->OnClick = [this] { Image5Click(); };
    Realign();
}

// Draws the four function icons in memory and hands them to their images. Each canvas lives in its
// own block, so it is gone before its bitmap is moved away.
void TForm3::DrawIcons() {
    TBitmap rectangle = BlankIcon();
    TBitmap ellipse = BlankIcon();
    TBitmap line = BlankIcon();
    TBitmap dot = BlankIcon();
    {
        TCanvas canvas(rectangle);
        canvas.PenColor = kWhite;
        // The clear brush leaves the grey background visible inside the outline.
        canvas.BrushStyle = TBrushStyle::bsClear;
        canvas.Rectangle(5, 5, 55, 29);
    }
    {
        TCanvas canvas(ellipse);
        canvas.PenColor = kWhite;
        canvas.BrushStyle = TBrushStyle::bsClear;
        canvas.Ellipse(5, 5, 55, 29);
    }
    {
        TCanvas canvas(line);
        canvas.PenColor = kWhite;
        canvas.MoveTo(5, 16);
        canvas.LineTo(55, 16);  // x = 5 .. 54
    }
    // A dot of 2 x 2 pixels, as a single one would hardly show on a 60 x 34 icon.
    for (const TPoint& p : {TPoint{30, 16}, TPoint{31, 16}, TPoint{30, 17}, TPoint{31, 17}}) {
        dot.SetPixel(p.X, p.Y, kWhite);
    }
    // Image6 shows the chosen function and gets a copy of the dot. This has to come before the
    // next line, which moves the bitmap away.
    Image6->SetPicture(dot);
    Image5->SetPicture(std::move(dot));
    Image4->SetPicture(std::move(line));
    Image3->SetPicture(std::move(ellipse));
    Image2->SetPicture(std::move(rectangle));
}

// ------------------------------------------------------------------- grid

void TForm3::InitGrid(int columns, int rows) {
    GridWidth = kCellPitch * columns + 1;
    GridHeight = kCellPitch * rows + 1;
    // Starts a fresh grid and so drops the whole drawing, which is also how the Clear button
    // works. With the colours set in CreateControls, an empty cell exports as code 2.
    GridBitmap = EmptyGrid(columns, rows, Panel3->Color());
    Image1->SetWidth(GridWidth);
    Image1->SetHeight(GridHeight);
    Image1->SetPicture(GridBitmap);
}

// Takes any grid pixel of the cell, not a cell number, and shows the whole grid again after the
// one change.
void TForm3::PaintCell(int x, int y, std::uint32_t colour) {
    PaintCellOn(GridBitmap, x, y, colour);
    Image1->SetPicture(GridBitmap);
}

void TForm3::GridToBitmap(TBitmap& cells) const { GridToCells(GridBitmap, cells); }

void TForm3::BitmapToGrid(const TBitmap& cells) {
    CellsToGrid(cells, GridBitmap);
    Image1->SetPicture(GridBitmap);
}

CursorPalette TForm3::Palette() const {
    // The values go in by position and must keep the order of CursorPalette: colour 0, colour 1,
    // background, inverse.
    return CursorPalette{Panel1->Color(), Panel2->Color(), Panel3->Color(), Panel4->Color()};
}

// ------------------------------------------------------------------ mouse

void TForm3::Image1MouseDown(TMouseButton, TShiftState, int x, int y) {
    // The dot paints one cell on the press and returns with Dragging unset, so moving the mouse
    // with the button held paints no further cells.
    if (PenFunction == 0) {
        PaintCell(x, y, Panel5->Color());
        return;
    }
    // Dividing by the cell pitch turns grid pixels into cell numbers: x = 13 gives cell 1.
    StartCellX = x / kCellPitch;
    StartCellY = y / kCellPitch;
    GridToBitmap(ShapeBitmap);
    // Keeps the drawing as it was before the drag; DrawDrag starts from this copy each time.
    SnapshotBitmap = ShapeBitmap;
    Dragging = 1;
}

void TForm3::Image1MouseMove(TShiftState, int x, int y) {
    if (Dragging) DrawDrag(x, y);
}

void TForm3::Image1MouseUp(TMouseButton, TShiftState, int x, int y) {
    // Draws once more at the release point, which may differ from the last move, and only then
    // ends the drag. The shape stays because the grid already holds it. For a dot nothing is left
    // to do.
    if (Dragging) DrawDrag(x, y);
    Dragging = 0;
}

// Shows the shape from the start cell to the cell under the mouse. It is called for each move of a
// drag and for the release, and each call writes its result into the grid.
void TForm3::DrawDrag(int x, int y) {
    EndCellX = x / kCellPitch;
    EndCellY = y / kCellPitch;
    // Going back to the snapshot removes the shape of the previous call; without this, each move
    // would leave its line or outline behind.
    ShapeBitmap = SnapshotBitmap;
    // The member PenFunction hides the enum of that name, hence the cursor:: in the cast. Its
    // numbers must match the enum: 1 line, 2 ellipse, 3 rectangle. The brush has the background
    // colour, so an ellipse or rectangle covers what was drawn inside it.
    DrawShape(ShapeBitmap, static_cast<cursor::PenFunction>(PenFunction), StartCellX, StartCellY,
              EndCellX, EndCellY, Panel5->Color(), Panel3->Color());
    BitmapToGrid(ShapeBitmap);
}

// ------------------------------------------------------- colours, functions

void TForm3::Panel1Click() { Panel5->SetColor(Panel1->Color()); }
// Choosing a colour affects later drawing only; cells already painted keep theirs.
void TForm3::Panel2Click() { Panel5->SetColor(Panel2->Color()); }
void TForm3::Panel3Click() { Panel5->SetColor(Panel3->Color()); }
void TForm3::Panel4Click() { Panel5->SetColor(Panel4->Color()); }

void TForm3::ChoosePenFunction(int function, const TImage* icon) {
    // Copies the icon into the bitmap Image6 already has, which must therefore be as large as the
    // icons; Invalidate then asks for a repaint.
    TCanvas(Image6->EditPicture()).Draw(0, 0, icon->Picture());
    Image6->Invalidate();
    PenFunction = function;
}

// The images count down while the functions count up: Image5 is the dot (0), Image2 the rectangle
// (3).
void TForm3::Image5Click() { ChoosePenFunction(0, Image5); }
void TForm3::Image4Click() { ChoosePenFunction(1, Image4); }
void TForm3::Image3Click() { ChoosePenFunction(2, Image3); }
void TForm3::Image2Click() { ChoosePenFunction(3, Image2); }

// ---------------------------------------------------------- export, import

void TForm3::Button1Click() {
    const CursorPalette palette = Palette();
    // Reads the grid itself, since ShapeBitmap holds only the state of the last drag. A cell's
    // colour has to equal a palette entry exactly; any other colour becomes the background code.
    CursorData = PackCursor([&](int column, int row) {
        return CursorCodeOf(GridBitmap.Pixel(CellSamplePoint(column), CellSamplePoint(row)),
                            palette);
    });
    // Without this the new listing would follow the old one, and an import would read the old 256
    // bytes first and ignore the rest.
    Memo1->Lines().Clear();
    for (const std::string& line : CursorListing(CursorData)) {
        Memo1->Lines().Add(AnsiToUnicode(line));
    }
    // The listing is already in the memo by now, so it remains there even when the save dialog is
    // cancelled.
    SaveCursorBin();
}

void TForm3::Button2Click() {
    // Import reads the text in the memo, not a file, so a listing can be edited or pasted there
    // and then drawn.
    std::vector<AnsiString> lines;
    for (const UnicodeString& line : Memo1->Lines().ToVector())
        lines.push_back(UnicodeToAnsi(line));
    // Bytes missing from the text stay 0, which is four cells of code 0; an empty memo therefore
    // paints the whole grid in colour 0.
    CursorData = ReadCursorListing(lines);
    const CursorPalette palette = Palette();
    for (int row = 0; row < kCursorSide; ++row) {
        for (int column = 0; column < kCursorSide; ++column) {
            // Paints straight into the grid bitmap and shows it once after the loops. PaintCell
            // would set the picture anew for each of the 1024 cells.
            PaintCellOn(GridBitmap, CellSamplePoint(column), CellSamplePoint(row),
                        CursorColourOf(CursorCodeAt(CursorData, column, row), palette));
        }
    }
    Image1->SetPicture(GridBitmap);
}

// Writes the 256 bytes of CursorData to a chosen file, so CursorData must be packed before the
// call. Cancelling the dialog ends it without a message.
void TForm3::SaveCursorBin() {
    SaveDialog1.FileName = u"Cursor-";
    SaveDialog1.Filter = u"*.bin";
    if (!SaveDialog1.Execute()) return;
    if (SaveDialog1.FileName.empty()) {
        ShowMessage(u"Error file's name");
        return;
    }
    // The suggested name has no extension, so "Cursor-1" is saved as "Cursor-1.bin".
    const AnsiString path = WithBinExtension(UnicodeToAnsi(SaveDialog1.FileName));
    TFileHandle file = CreateFileRW(path);
    if (!file) {
        ShowMessage(u"Can't open " + AnsiToUnicode(path));
        return;
    }
    // The image replaces the file's content instead of being appended: it is written from the
    // start, and the cut removes the rest of a longer file, so a successful save leaves exactly
    // 256 bytes.
    if (!file.WriteAll(CursorData.data(), kCursorImageSize) || !file.Truncate(kCursorImageSize)) {
        ShowMessage(u"Fail to write the file.");
        return;
    }
    // Closes the file before the message, so that it is not held open while the user reads it.
    file.Close();
    ShowMessage(u"OK");
}

// ---------------------------------------------------------------- window

void TForm3::Button3Click() { InitGrid(kCursorSide, kCursorSide); }

void TForm3::Button4Click() { Close(); }

}  // namespace pixmodo
