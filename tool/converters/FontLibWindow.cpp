// The font library generator window: glyph preview, dumps and font bins.
#include "tool/converters/FontLibWindow.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <utility>

#include "platform/Clock.h"
#include "tool/converters/FontLibCodes.h"
#include "tool/converters/FontLibFiles.h"
#include "tool/converters/FontLibText.h"
#include "tool/converters/GlyphPacking.h"
#include "tool/converters/GlyphPreview.h"
#include "tool/converters/GlyphTransform.h"

namespace pixmodo {

using namespace platform;

TForm4* Form4 = nullptr;

namespace {

// Both colours apply when a style asks for code page colours; such a glyph skips the gray
// conversion and is packed in these colours.
constexpr TColor kAnsiBackground = 0x285049;  // red 0x49, green 0x50, blue 0x28
constexpr TColor kAnsiInk = 0xEFE09C;         // red 0x9C, green 0xE0, blue 0xEF

// The default samples: 华 through GBK, 華 through BIG5.
const AnsiString kSimplifiedSample = "\xBB\xAA";
// The same code stands as the text "B5D8" in the constructor and in PickSampleChar, so the three
// must change together.
const AnsiString kTraditionalSample = "\xB5\xD8";

// A run's output buffer is held whole in memory; a run that would need more
// (a huge cell over a whole character set) is refused as memory that cannot
// be had.
constexpr std::int64_t kMaxOutputBytes = 1LL << 30;

// Returns the control with its own type, so that creating, placing and storing it fit in one
// expression.
template <class Control>
Control* Placed(Control* control, int left, int top, int width, int height) {
    control->SetBounds(left, top, width, height);
    return control;
}

// Restores a flag and re-enables controls when a handler ends, also when an
// exception leaves it.
class ScopeExit {
  public:
    explicit ScopeExit(std::function<void()> action) : action_(std::move(action)) {}
    // The action must not throw: a destructor is noexcept by default, and an exception leaving it
    // would end the program.
    ~ScopeExit() { action_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

  private:
    std::function<void()> action_;
};

}  // namespace

// The controls come first because all later steps read or fill them. The first sample's style
// already reads the cell size, rotation and mirror boxes, with the values that CreateControls gave
// them.
TForm4::TForm4() : TForm("Form4") {
    SetCaption(u"Creat Chinese Font Lib ");
    SetFont(TFontSpec{u"Tahoma", 11});
    SetClientSize(1045, 596);
    SetBorderIcons(TBorderIcons{true, false, false});
    CreateControls();
    OnShow = [this] { FormShow(); };

    // 1. Code tables, text origin, scroll positions.
    for (int i = 0; i < 5; ++i) {
        CodeStartTable[i] = static_cast<std::int32_t>(kCodeStartTable[static_cast<std::size_t>(i)]);
        CodeEndTable[i] = static_cast<std::int32_t>(kCodeEndTable[static_cast<std::size_t>(i)]);
    }
    TextOriginX = 2;
    TextOriginY = 1;
    // The scroll handlers compare with these positions to tell in which direction a bar moved.
    LastScrollPos1 = ScrollBar1->Position();
    LastScrollPos2 = ScrollBar2->Position();
    // 2. The glyph cell.
    GlyphBitmap.SetSize(16, 16);
    // 3. Centred on the screen.
    CenterOnScreen();
    // 4. The first sample, by the system's locale. Drawing it loads the
    // font and the character mappings, work that a window which is never
    // opened does not need: it is drawn when first needed, in the style
    // taken now.
    TraditionalSystem = IsTraditionalChineseSystem() ? 1 : 0;
    // With the traditional locale the set choice is fixed to BIG5 and disabled; code bytes are
    // then decoded directly through the system code page. Otherwise the user may choose among the
    // five sets.
    if (TraditionalSystem == 1) {
        ComboBoxCode->SetItemIndex(1);
        ComboBoxCode->SetEnabled(false);
        Edit1->SetText(u"B5D8");
    } else {
        ComboBoxCode->SetItemIndex(0);
        Edit1->SetText(u"BBAA");
    }
    // Must be set before the previews are set up, since ShowFirstSamplePreviews reads the style
    // without testing that there is one.
    firstSample_ = DefaultSampleStyle();
    // 5. Previews.
    ShowFirstSamplePreviews();
    // 6. The code range of the chosen set.
    const int set = TraditionalSystem == 1 ? 1 : 0;
    EditUNIS->SetText(HexCode4(static_cast<std::uint32_t>(CodeStartTable[set])));
    EditUNIE->SetText(HexCode4(static_cast<std::uint32_t>(CodeEndTable[set])));
    // 7. Defaults.
    StopFlag = 0;
    EditCTLimit->SetText(u"200");
    EditFW->SetText(u"16");
    EditFH->SetText(u"16");
    Memo1->Lines().Clear();
    SampleMode = 0;
}

TForm4::~TForm4() = default;

void TForm4::CreateControls() {
    GroupBox2 = new TGroupBox(this, "GroupBox2", u"Font Parameter");
    GroupBox2->SetAlign(TAlign::alRight);
    GroupBox2->SetWidth(233);

    ButtonSFont = Placed(new TButton(GroupBox2, "ButtonSFont", u"Select Font"), 12, 20, 100, 28);
    ButtonClose = Placed(new TButton(GroupBox2, "ButtonClose", u"Close"), 120, 20, 100, 28);
    CheckBoxX = Placed(new TCheckBox(GroupBox2, "CheckBoxX", u"ReverseX"), 12, 54, 100, 18);
    CheckBoxY = Placed(new TCheckBox(GroupBox2, "CheckBoxY", u"ReverseY"), 120, 54, 100, 18);
    BtnStringBin = Placed(new TButton(GroupBox2, "BtnStringBin", u"String Bin"), 12, 78, 208, 28);
    ComboBoxCode = Placed(new TComboBox(GroupBox2, "ComboBoxCode"), 12, 112, 208, 22);
    // The order is that of CharacterSet: the item index selects the entry of the code tables and
    // the case in PickSampleChar and ButtonMakeBinClick.
    ComboBoxCode->Items().Assign({u"GB2312", u"BIG5", u"繁体GB2312", u"GBK", u"UniCode"});
    ComboBoxCode->SetText(u"GB2312");
    RadioGroup2 = Placed(new TRadioGroup(GroupBox2, "RadioGroup2", u"Rotation",
                                         {u"0 Degree", u"R 90 Degree", u"L 90 Degree"}, 0),
                         12, 140, 208, 76);

    Panel3 = Placed(new TPanel(GroupBox2, "Panel3"), 12, 222, 208, 62);
    Panel3->SetColor(clSkyBlue);
    Edit2 = Placed(new TEdit(Panel3, "Edit2", u"汉"), 6, 6, 90, 20);
    Edit1 = Placed(new TEdit(Panel3, "Edit1", u"Edit1"), 6, 34, 90, 20);
    ButtonCHINPUT = Placed(new TButton(Panel3, "ButtonCHINPUT", u"测  试"), 104, 4, 98, 24);
    ButtonTest = Placed(new TButton(Panel3, "ButtonTest", u"Test Code"), 104, 32, 98, 24);

    Panel4 = Placed(new TPanel(GroupBox2, "Panel4"), 12, 290, 208, 84);
    Panel4->SetColor(clSkyBlue);
    Label8 = Placed(new TLabel(Panel4, "Label8", u"Gray Limit:   "), 6, 60, 90, 16);
    Label7 = Placed(new TLabel(Panel4, "Label7", u"Font Height"), 6, 34, 90, 16);
    Label6 = Placed(new TLabel(Panel4, "Label6", u"Font Width  "), 6, 8, 90, 16);
    EditFW = Placed(new TEdit(Panel4, "EditFW", u"16"), 104, 6, 98, 20);
    EditFH = Placed(new TEdit(Panel4, "EditFH", u"16"), 104, 32, 98, 20);
    EditCTLimit = Placed(new TEdit(Panel4, "EditCTLimit", u"200"), 104, 58, 98, 20);

    Panel5 = Placed(new TPanel(GroupBox2, "Panel5"), 12, 380, 208, 84);
    Panel5->SetColor(clMoneyGreen);
    Label1 = Placed(new TLabel(Panel5, "Label1", u"Start Code  "), 6, 8, 90, 16);
    Label2 = Placed(new TLabel(Panel5, "Label2", u"End Code   "), 6, 34, 90, 16);
    EditUNIS = Placed(new TEdit(Panel5, "EditUNIS", u"A1A0"), 104, 6, 98, 20);
    EditUNIE = Placed(new TEdit(Panel5, "EditUNIE", u"F7FE"), 104, 32, 98, 20);
    CheckBoxHalf =
        Placed(new TCheckBox(Panel5, "CheckBoxHalf", u"Ascii Half-width  ", true), 6, 60, 196, 18);

    ButtonMakeBin = Placed(new TButton(GroupBox2, "ButtonMakeBin", u"Make Bin"), 12, 472, 100, 28);
    BtnAsciiBin = Placed(new TButton(GroupBox2, "BtnAsciiBin", u"Ascii Bin"), 120, 472, 100, 28);

    ProgressBar1 = new TProgressBar(this, "ProgressBar1", 0, 100);
    ProgressBar1->SetAlign(TAlign::alBottom);
    ProgressBar1->SetHeight(18);

    Panel1 = new TPanel(this, "Panel1");
    Panel1->SetAlign(TAlign::alClient);
    Memo1 = new TMemo(Panel1, "Memo1");
    Memo1->SetAlign(TAlign::alBottom);
    Memo1->SetHeight(120);
    Memo1->SetScrollBars(TScrollStyle::ssVertical);
    Memo1->Lines().Assign({u"Memo1"});
    Memo2 = new TMemo(Panel1, "Memo2");
    Memo2->Lines().Assign({u"Memo2"});
    // Memo2 stays hidden; it holds the source text of the string font and splits it into lines.
    Memo2->SetVisible(false);
    Panel2 = new TPanel(Panel1, "Panel2");
    Panel2->SetAlign(TAlign::alClient);
    GroupBoxSyst = new TGroupBox(Panel2, "GroupBoxSyst", u"System Font Bmp");
    GroupBoxSyst->SetAlign(TAlign::alLeft);
    GroupBoxSyst->SetWidth(400);
    Image2 = new TImage(GroupBoxSyst, "Image2");
    Image2->SetAutoSize(true);
    GroupBoxUser = new TGroupBox(Panel2, "GroupBoxUser", u"User Font Bmp");
    GroupBoxUser->SetAlign(TAlign::alClient);
    ScrollBar1 =
        new TScrollBar(GroupBoxUser, "ScrollBar1", TScrollBarKind::sbHorizontal, 0, 100, 50);
    ScrollBar1->SetAlign(TAlign::alBottom);
    ScrollBar1->SetHeight(17);
    ScrollBar2 = new TScrollBar(GroupBoxUser, "ScrollBar2", TScrollBarKind::sbVertical, 0, 100, 50);
    ScrollBar2->SetAlign(TAlign::alRight);
    ScrollBar2->SetWidth(17);
    Image1 = new TImage(GroupBoxUser, "Image1");
    Image1->SetAutoSize(true);

    FontDialog1.Font = TFontSpec{u"宋体", 14};

    ButtonSFont->OnClick = [this] { ButtonSFontClick(); };
    ButtonClose->OnClick = [this] { ButtonCloseClick(); };
    ButtonTest->OnClick = [this] { ButtonTestClick(); };
    ButtonCHINPUT->OnClick = [this] { ButtonCHINPUTClick(); };
    ScrollBar1->OnChange = [this] { ScrollBar1Change(); };
    ScrollBar2->OnChange = [this] { ScrollBar2Change(); };
    ComboBoxCode->OnChange = [this] { ComboBoxCodeChange(); };
    // The three code edits share one handler. Each closure captures its own edit pointer by value,
    // because the loop variable is gone when a key is released.
    for (TEdit* edit : {Edit1, EditUNIS, EditUNIE}) {
        edit->OnKeyUp = [this, edit](Word&, TShiftState) { Edit1KeyUp(edit); };
    }
    EditCTLimit->OnKeyUp = [this](Word&, TShiftState) { EditCTLimitKeyUp(); };
    ButtonMakeBin->OnClick = [this] { ButtonMakeBinClick(); };
    BtnStringBin->OnClick = [this] { BtnStringBinClick(); };
    BtnAsciiBin->OnClick = [this] { BtnAsciiBinClick(); };
    // Aligned from the outside in, as an inner box takes its size from its parent. CentreIn later
    // reads the group boxes' sizes to place the previews.
    Realign();
    Panel1->Realign();
    Panel2->Realign();
    GroupBoxUser->Realign();
}

// ------------------------------------------------------------- window events

void TForm4::FormShow() {
    EditCTLimit->AddNumbersOnlyStyle();
    EditFW->AddNumbersOnlyStyle();
    EditFH->AddNumbersOnlyStyle();
}

// What is shown depends on SampleMode: it stays as the last test button left it, so scrolling or
// choosing a font redraws that same text.
void TForm4::ShowSample() {
    const UnicodeString text = PickSampleChar();
    RenderGlyph(text);
    ShowGlyphPreviews(GlyphBitmap, GlyphBitmap.Width(), GlyphBitmap.Height());
}

void TForm4::ButtonSFontClick() {
    FontDialog1.Execute();  // a cancel keeps the font
    ShowSample();
}

void TForm4::ButtonCloseClick() {
    // A run processes messages inside its loop, so this click can arrive nested in one. The run
    // goes on when this handler has returned; it tests the flag after each glyph except the last
    // and then ends without saving.
    StopFlag = 1;
    Sleep(500);
    Close();
}

void TForm4::ButtonTestClick() { TestDump(2); }

void TForm4::ButtonCHINPUTClick() { TestDump(1); }

// Mode 1 takes the text of Edit2, mode 2 the code in Edit1. The mode is stored before the sample
// is picked, because PickSampleChar reads it.
void TForm4::TestDump(int sampleMode) {
    SampleMode = sampleMode;
    const UnicodeString text = PickSampleChar();
    RenderGlyph(text);
    // The size is read from the drawn bitmap, not from the edits, since a quarter turn swaps width
    // and height: a 16 x 24 cell arrives here as 24 x 16.
    const int width = GlyphBitmap.Width();
    const int height = GlyphBitmap.Height();
    ShowGlyphPreviews(GlyphBitmap, width, height);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(GlyphByteCount(width, height)));
    PackGlyph(bytes);
    Memo1->Lines().SetText(GlyphDumpText(bytes));
}

void TForm4::ScrollBar1Change() {
    const int position = ScrollBar1->Position();
    // Each change moves the text by one pixel, whatever the distance: going from 50 to 80 shifts
    // it as far as going from 50 to 51. The origin itself has no limit here.
    TextOriginX += position > LastScrollPos1 ? 1 : -1;
    LastScrollPos1 = position;
    ShowSample();
}

void TForm4::ScrollBar2Change() {
    const int position = ScrollBar2->Position();
    TextOriginY += position > LastScrollPos2 ? 1 : -1;
    LastScrollPos2 = position;
    ShowSample();
}

void TForm4::ComboBoxCodeChange() {
    int index = ComboBoxCode->ItemIndex();
    // An index outside 0 to 4 falls back to GB2312, because it is used below to index the
    // five-entry code tables.
    if (index < 0 || index > 4) {
        index = 0;
        ComboBoxCode->SetItemIndex(0);
    }
    EditUNIS->SetText(HexCode4(static_cast<std::uint32_t>(CodeStartTable[index])));
    // Choosing a set replaces both code edits with that set's full range, so a range typed earlier
    // is lost.
    EditUNIE->SetText(HexCode4(static_cast<std::uint32_t>(CodeEndTable[index])));
    ShowSample();
}

void TForm4::Edit1KeyUp(TEdit* sender) {
    // Runs on each key release, so the edit holds four valid digits at all times: a lone "b"
    // becomes "B000", and a fifth character is dropped.
    sender->SetText(AnsiToUnicode(FourHexDigits(UnicodeToAnsi(sender->Text()))));
}

void TForm4::EditCTLimitKeyUp() {
    int value = StrToInt(EditCTLimit->Text());
    // The limit is capped at 255, so 300 becomes 255 and 90 stays as it is.
    if (value >= 256) value = 255;
    EditCTLimit->SetText(IntToStr(value));
}

// ------------------------------------------------------------ one glyph

TForm4::GlyphStyle TForm4::CurrentGlyphStyle(bool codePageColours) const {
    // Collects the settings from the controls into one value, so that a style can be kept and
    // drawn later, as the first sample's is, without following later edits.
    GlyphStyle style;
    style.width = StrToInt(EditFW->Text());
    style.height = StrToInt(EditFH->Text());
    style.font = FontDialog1.Font;
    // The dialog's colour is replaced: a glyph is drawn either black on white and then turned
    // gray, or in the two code page colours without the gray step.
    style.font.Color = codePageColours ? kAnsiInk : clBlack;
    style.background = codePageColours ? kAnsiBackground : clWhite;
    style.originX = TextOriginX;
    style.originY = TextOriginY;
    const int turn = RadioGroup2->ItemIndex();
    style.turn = turn == 1 ? GlyphTurn::Right90 : turn == 2 ? GlyphTurn::Left90 : GlyphTurn::None;
    style.reverseX = CheckBoxX->Checked();
    style.reverseY = CheckBoxY->Checked();
    style.gray = !codePageColours;
    return style;
}

// The order counts: the mirrors act on the turned glyph, so ReverseX swaps left and right as seen
// in the result. Turning after mirroring would give a different picture for a quarter turn.
void TForm4::DrawGlyph(TGlyphCanvas& canvas, TBitmap& glyph, const UnicodeString& text,
                       const GlyphStyle& style) {
    canvas.DrawCell(glyph, style.width, style.height, style.font, style.background, style.originX,
                    style.originY, text);
    if (style.turn != GlyphTurn::None) glyph = RotateGlyphBitmap(glyph, style.turn);
    if (style.reverseX) MirrorGlyphColumns(glyph);
    if (style.reverseY) MirrorGlyphRows(glyph);
    if (style.gray) ConvertGlyphToGray(glyph);
}

// Every glyph but the first sample is drawn here. A first sample still
// waiting is drawn first, with its previews, so that what is drawn now is
// not drawn over later and the previews show what they would have shown.
void TForm4::DrawOverGlyph(const UnicodeString& text, const GlyphStyle& style) {
    DrawFirstSample();
    Image2->DrawPendingPicture();
    Image1->DrawPendingPicture();
    DrawGlyph(glyphCanvas_, GlyphBitmap, text, style);
}

void TForm4::RenderGlyph(const UnicodeString& text) {
    DrawOverGlyph(text, CurrentGlyphStyle(false));
}

// The bytes are decoded through the system code page and drawn in the code page colours, without
// the mapping to simplified or traditional characters.
void TForm4::RenderGlyphAnsi(const AnsiString& text) {
    DrawOverGlyph(AnsiToUnicode(text), CurrentGlyphStyle(true));
}

// Apart from the colours, which follow the locale, the style comes from the controls as they are
// at the call. A run's sample therefore has the size and rotation of that run.
TForm4::GlyphStyle TForm4::DefaultSampleStyle() const {
    return CurrentGlyphStyle(TraditionalSystem == 1);
}

UnicodeString TForm4::DefaultSampleText() const {
    return TraditionalSystem == 1 ? AnsiToUnicode(kTraditionalSample)
                                  : ToSimplifiedChinese(kSimplifiedSample);
}

void TForm4::DrawFirstSample() const {
    if (!firstSample_) return;
    // The stored style is taken out before drawing, so the sample is drawn at most once; later
    // calls return at the test above.
    const GlyphStyle style = *std::exchange(firstSample_, std::nullopt);
    DrawGlyph(glyphCanvas_, GlyphBitmap, DefaultSampleText(), style);
}

void TForm4::PackGlyph(std::span<std::uint8_t> out) {
    // The gray limit is read again for each glyph. out must hold GlyphByteCount bytes for the
    // bitmap's present size, which both callers take from the bitmap.
    PackGlyphBits(GlyphBitmap, StrToInt(EditCTLimit->Text()), out);
}

UnicodeString TForm4::ToSimplifiedChinese(const AnsiString& bytes) const {
    // The namespace is needed: the plain name would find this member first and call itself without
    // end. The same holds for the other wrappers named like the function they call.
    return pixmodo::ToSimplifiedChinese(bytes);
}

UnicodeString TForm4::ToTraditionalChinese(const AnsiString& bytes) const {
    return pixmodo::ToTraditionalChinese(bytes);
}

UnicodeString TForm4::Big5ToGbk(const AnsiString& bytes) const { return pixmodo::Big5ToGbk(bytes); }

// One locale identifier alone selects the traditional path; any other value counts as not
// traditional.
bool TForm4::IsTraditionalChineseSystem() const { return SystemDefaultLCID() == 1028; }

// Picks the text by SampleMode: 1 is the whole text of Edit2, which may be several characters, 2
// is the code in Edit1 read in the chosen set, and any other value is the default sample.
UnicodeString TForm4::PickSampleChar() {
    if (SampleMode == 1) return Edit2->Text();
    if (SampleMode == 2) {
        const AnsiString digits = FourHexDigits(UnicodeToAnsi(Edit1->Text()));
        const std::uint8_t hi = HexPairToByte(digits[0], digits[1]);
        const std::uint8_t lo = HexPairToByte(digits[2], digits[3]);
        const AnsiString bytes = TwoByteText(hi, lo);
        // The set choice is not looked at here, since with this locale the bytes already are in
        // the system's own code page.
        if (TraditionalSystem == 1) return AnsiToUnicode(bytes);
        switch (ComboBoxCode->ItemIndex()) {
            case 4:
                // Built from the number, not from the bytes: a lead byte of 0 makes the byte text
                // empty, so "0041" shows "A" in this set and nothing in the other four.
                return CodeUnitText(static_cast<std::uint16_t>(hi << 8 | lo));
            case 3:
                return AnsiToUnicode(bytes);
            case 2:
                return ToTraditionalChinese(bytes);
            case 1:
                return Big5ToGbk(bytes);
            default:
                return ToSimplifiedChinese(bytes);
        }
    }
    if (TraditionalSystem == 1) {
        // Puts the sample's code back into the edit, so that the edit and the glyph shown agree.
        Edit1->SetText(u"B5D8");
        return AnsiToUnicode(kTraditionalSample);
    }
    // Of the five sets just BIG5 has its own default sample; the other four show the simplified
    // one.
    if (ComboBoxCode->ItemIndex() == 1) return Big5ToGbk(kTraditionalSample);
    return ToSimplifiedChinese(kSimplifiedSample);
}

// ---------------------------------------------------------------- previews

void TForm4::BuildZoomGrid(int width, int height) {
    pixmodo::BuildZoomGrid(ZoomGridBitmap, width, height);
}

void TForm4::PaintZoomCell(TBitmap& bitmap, int x, TColor colour, int y) {
    pixmodo::PaintZoomCell(bitmap, x, colour, y);
}

void TForm4::CentreIn(TImage* image, const TControl* box) {
    // An image larger than its box gets a negative offset and overlaps both edges alike: 500 wide
    // in a box of 400 gives a left of -50.
    image->SetTop((box->Height() - image->Height()) / 2);
    image->SetLeft((box->Width() - image->Width()) / 2);
}

// The bitmap is always the rendered cell, so its own size is width x height.
void TForm4::ShowGlyphPreviews(const TBitmap& bitmap, int, int) {
    // One work bitmap serves both images in turn, so Image2 is given its picture before the
    // black-and-white version is painted over it. The gray limit affects the second picture alone.
    PaintZoomedGlyph(ZoomGridBitmap, bitmap);
    Image2->SetPicture(ZoomGridBitmap);
    CentreIn(Image2, GroupBoxSyst);
    PaintZoomedBlackWhite(ZoomGridBitmap, bitmap, StrToInt(EditCTLimit->Text()));
    Image1->SetPicture(ZoomGridBitmap);
    CentreIn(Image1, GroupBoxUser);
}

// The first sample's previews, drawn when first needed from the sample and
// the gray limit of now. Their size follows from the cell's, so the images
// are sized and placed now as the drawn previews place them.
void TForm4::ShowFirstSamplePreviews() {
    const GlyphStyle& style = *firstSample_;
    const bool turned = style.turn != GlyphTurn::None;
    // A quarter turn swaps the sides, so a 16 x 24 cell gets a preview sized for 24 x 16. The
    // extents must match what the painters produce later, because the images are centred by them
    // now.
    const int width = ZoomedExtent(turned ? style.height : style.width);
    const int height = ZoomedExtent(turned ? style.width : style.height);
    const int grayLimit = StrToInt(EditCTLimit->Text());
    // Whichever of the two closures runs first draws the sample; for the other, DrawFirstSample
    // does nothing. Each paints into a bitmap of its own and leaves ZoomGridBitmap alone.
    Image2->SetPictureLater(width, height, [this] {
        DrawFirstSample();
        TBitmap preview;
        PaintZoomedGlyph(preview, GlyphBitmap);
        return preview;
    });
    CentreIn(Image2, GroupBoxSyst);
    // The limit is captured by value, so a later edit of the field does not change this first
    // preview.
    Image1->SetPictureLater(width, height, [this, grayLimit] {
        DrawFirstSample();
        TBitmap preview;
        PaintZoomedBlackWhite(preview, GlyphBitmap, grayLimit);
        return preview;
    });
    CentreIn(Image1, GroupBoxUser);
}

// ------------------------------------------------------------ "Make Bin"

void TForm4::ButtonMakeBinClick() {
    // A run processes messages, so a click can reach this handler while one is active. Going on
    // would overwrite StartCode and EndCode.
    if (runActive_) return;
    const AnsiString start = UnicodeToAnsi(EditUNIS->Text());
    // Tested here because CodeOfHexText would pad a short text with zeros and silently use another
    // code, such as 0x4E00 for "4E".
    if (start.size() < 4) {
        ShowMessage(u"Start code number is less 4.");
        return;
    }
    StartCode = CodeOfHexText(start);
    const AnsiString end = UnicodeToAnsi(EditUNIE->Text());
    if (end.size() < 4) {
        ShowMessage(u"End code number is less 4.");
        return;
    }
    EndCode = CodeOfHexText(end);
    // Equal codes pass: UniCode then gives one glyph and the GB2312 sets one full row.
    if (EndCode < StartCode) {
        ShowMessage(u"Error for start code > end code. And stop.");
        return;
    }
    ButtonMakeBin->SetEnabled(false);
    // RunGlyphs enables the button again by itself; this guard also covers the paths that end
    // before a run starts, such as a range refused by MakeGb2312Rows.
    const ScopeExit enableAgain([this] { ButtonMakeBin->SetEnabled(true); });
    // BIG5 and GBK walk their whole set whatever the edits hold, though the range must pass the
    // tests above. The two GB2312 sets and UniCode use StartCode and EndCode.
    if (TraditionalSystem == 1) {
        MakeBig5LibNative();
        return;
    }
    switch (ComboBoxCode->ItemIndex()) {
        case 4:
            MakeUnicodeLib();
            break;
        case 3:
            MakeGbkLib();
            break;
        case 2:
            MakeTradGb2312Lib();
            break;
        case 1:
            MakeBig5Lib();
            break;
        default:
            MakeGb2312Lib();
            break;
    }
}

int TForm4::MakeGb2312Lib() { return MakeGb2312Rows(false); }

int TForm4::MakeTradGb2312Lib() { return MakeGb2312Rows(true); }

void TForm4::RenderGb2312Code(std::uint16_t code, const UnicodeString& text) {
    const auto lead = static_cast<std::uint8_t>(code >> 8);
    const auto trail = static_cast<std::uint8_t>(code & 0xFF);
    // The trails run from 0xA1 to 0xFE, so taking off 0x80 gives the ASCII codes 0x21 to 0x7E:
    // 0xA3C1 becomes 0x41, "A". The check box is read for each glyph.
    if (lead == 0xA3 && CheckBoxHalf->Checked()) {
        // The full-width row drawn as the half-width ASCII characters.
        RenderGlyph(AnsiToUnicode(AnsiString(1, static_cast<char>(trail - 0x80))));
        return;
    }
    RenderGlyph(text);
}

int TForm4::MakeGb2312Rows(bool traditional) {
    // The caller has made sure that start is not above end, so these two tests keep each lead byte
    // within 0xA1 to 0xF7.
    if (StartCode < kGb2312FirstCode) {
        ShowMessage(u"Font Start Code is less 0xA1A0");
        return 1;
    }
    if (EndCode > kGb2312LastCode) {
        ShowMessage(u"Font End Code is over 0xF7FE");
        return 1;
    }
    // The default range has 87 rows of 94 codes, 8178 glyphs.
    const std::vector<std::uint16_t> codes =
        Gb2312Codes(static_cast<std::uint16_t>(StartCode), static_cast<std::uint16_t>(EndCode));
    // The texts are converted before the run and stand in the order of the codes, so one index
    // serves both. The closure below refers to these locals, which is sound because RunGlyphs
    // calls it before it returns.
    const std::vector<UnicodeString> texts = Gb2312CodeTexts(codes, traditional);
    return RunGlyphs(
        codes.size(), nullptr,
        [this, &codes, &texts](std::size_t i) { RenderGb2312Code(codes[i], texts[i]); },
        traditional ? u"繁体GB2312 Font Lib ok" : u"GB2312 Font Lib ok");
}

int TForm4::MakeGbkLib() {
    const std::vector<std::uint16_t> codes = GbkCodes();
    // 126 lead bytes with 191 trails make 24066 glyphs. Each code is decoded by itself through the
    // system code page, without a character mapping.
    return RunGlyphs(
        codes.size(), nullptr,
        [this, &codes](std::size_t i) { RenderGlyph(AnsiToUnicode(CodeBytes(codes[i]))); },
        u"GB2312 Font Lib ok");
}

int TForm4::MakeBig5Lib() {
    const std::vector<std::uint16_t> codes = Big5Codes();
    // The codes are those of the native BIG5 run, but each passes through GBK to become text, and
    // the glyph is drawn black on white.
    return RunGlyphs(
        codes.size(), nullptr,
        [this, &codes](std::size_t i) { RenderGlyph(Big5ToGbk(CodeBytes(codes[i]))); },
        u"BIG5 Font Lib ok");
}

int TForm4::MakeBig5LibNative() {
    const std::vector<std::uint16_t> codes = Big5Codes();
    // The BIG5 bytes go straight to the system code page and are drawn in the code page colours.
    return RunGlyphs(
        codes.size(), nullptr,
        [this, &codes](std::size_t i) { RenderGlyphAnsi(CodeBytes(codes[i])); },
        u"BIG5 Font Lib ok");
}

int TForm4::MakeUnicodeLib() {
    StartCode = CodeOfHexText(UnicodeToAnsi(EditUNIS->Text()));
    EndCode = CodeOfHexText(UnicodeToAnsi(EditUNIE->Text()));
    Memo1->Lines().Add(u"Unicode start:" + HexCode4(static_cast<std::uint32_t>(StartCode)));
    Memo1->Lines().Add(u"Unicode end:" + HexCode4(static_cast<std::uint32_t>(EndCode)));
    if (EndCode < StartCode) {
        ShowMessage(u"Error for start code > end code. And stop.");
        return 1;
    }
    const std::vector<std::uint16_t> codes =
        UnicodeCodes(static_cast<std::uint16_t>(StartCode), static_cast<std::uint16_t>(EndCode));
    // Both ends are included: 0x4E00 to 0x9FA5 gives 20902 codes.
    Memo1->Lines().Add(u"Unicode nmuber:" + IntToStr(static_cast<long long>(codes.size())));
    return RunGlyphs(
        codes.size(), nullptr,
        [this, &codes](std::size_t i) { RenderGlyph(CodeUnitText(codes[i])); },
        u"UniCode Font Lib ok");
}

// ------------------------------------------------------ "Ascii Bin", "String Bin"

void TForm4::BtnAsciiBinClick() {
    if (runActive_) return;
    BtnAsciiBin->SetEnabled(false);
    const ScopeExit enableAgain([this] { BtnAsciiBin->SetEnabled(true); });
    RunGlyphs(
        94, nullptr,
        [this](std::size_t i) { RenderGlyph(CodeUnitText(static_cast<std::uint16_t>(0x21 + i))); },
        u"Ascii Font bin ok");
}

void TForm4::BtnStringBinClick() {
    if (runActive_) return;
    BtnStringBin->SetEnabled(false);
    const ScopeExit enableAgain([this] { BtnStringBin->SetEnabled(true); });
    // Any other result than 0 ends the click quietly: either no file was named, or the message has
    // already been shown.
    if (LoadStringSourceFile() != 0) return;
    // The text as it stands now: the run processes messages and must not
    // see it change.
    const std::vector<UnicodeString> lines = Memo2->Lines().ToVector();
    // The lines are joined without their breaks, so a line end gets neither a glyph nor a table
    // entry. Glyphs count UTF-16 units, and a character outside the basic plane counts as two.
    std::u16string units;
    for (const UnicodeString& line : lines) units += line;
    if (units.size() > kMaxStringFontCharacters) {
        // The count field holds 16 bits: a longer text would give a bin whose
        // header disagrees with its table and glyphs.
        ShowMessage(u"Too many characters for a string font (65535 at most).");
        return;
    }
    const auto count = static_cast<std::uint16_t>(units.size());
    // Handed over as a function because width and height are known only when RunGlyphs has drawn
    // its sample. The table follows the order of the lines, the same order as units, so entry n
    // belongs to glyph n.
    const PrefixBuilder headerAndTable = [this, &lines, count](int width, int height) {
        std::vector<std::uint8_t> prefix = StringFontHeader(count, width, height);
        for (const UnicodeString& line : lines) {
            // Each code unit is encoded alone, so that every entry belongs to
            // its own glyph even where a character is not one code unit and
            // one or two bytes of the code page.
            for (const char16_t unit : line) {
                AnsiString bytes = EncodeAnsi(UnicodeString(1, unit));
                bytes.pop_back();  // the terminating NUL
                // For "A" the encoded bytes are 0x41 and the NUL; with the NUL removed one byte is
                // left and the entry is 0x00 0x41. Left in place, the NUL would count as a trail
                // byte.
                const std::array<std::uint8_t, 2> entry = CodeTableEntry(bytes);
                prefix.insert(prefix.end(), entry.begin(), entry.end());
            }
            // Keeps the window responsive while a long table is built. A stop clicked here takes
            // effect in the glyph loop.
            Application->ProcessMessages();
        }
        return prefix;
    };
    RunGlyphs(
        units.size(), headerAndTable,
        [this, &units](std::size_t i) { RenderGlyph(UnicodeString(1, units[i])); },
        u"String Font bin ok");
}

// Gives 0 when Memo2 holds the new text, 1 when no file name is set and -1 when reading fails; on
// the last two Memo2 may still hold earlier text.
int TForm4::LoadStringSourceFile() {
    // Whether the user confirmed is not asked: a cancel after an earlier
    // choice reads that earlier file again.
    OpenDialog1.Execute();
    if (OpenDialog1.FileName.empty()) return 1;
    try {
        const std::optional<AnsiString> bytes =
            ReadStringSource(UnicodeToAnsi(OpenDialog1.FileName));
        if (!bytes) {
            ShowMessage(u"Fail to Open the file");
            return -1;
        }
        Memo2->Lines().SetText(AnsiToUnicode(*bytes));
        return 0;
    } catch (...) {
        ShowMessage(u"Fail to Open the file");
        return -1;
    }
}

// The result carries a terminating NUL as a real last byte, counted in its size; a caller that
// wants the characters alone must remove it.
AnsiString TForm4::EncodeAnsi(const UnicodeString& text) const {
    AnsiString bytes = UnicodeToAnsi(text);
    bytes += '\0';
    return bytes;
}

// ------------------------------------------------------------ the run

void TForm4::SetRunControlsEnabled(bool enabled) {
    // Size and rotation are locked because a new cell size would no longer fit the buffers of the
    // run. The font, the mirror boxes and the gray limit are not locked.
    for (TControl* control : std::initializer_list<TControl*>{
             ButtonMakeBin, BtnStringBin, BtnAsciiBin, EditFW, EditFH, RadioGroup2}) {
        control->SetEnabled(enabled);
    }
}

// Draws the sample into GlyphBitmap so that RunGlyphs can read the final cell size, rotation
// included, before it sizes its buffers.
void TForm4::RenderRunSample() { DrawOverGlyph(DefaultSampleText(), DefaultSampleStyle()); }

// The common path of all generators: render draws glyph i into GlyphBitmap, PackGlyph turns it
// into bytes, and the bytes follow the optional prefix in OutputBuffer. It gives 1 when the run is
// refused, 2 when it is stopped, and 0 after the save step; sizes that do not fit raise an
// exception.
int TForm4::RunGlyphs(std::size_t glyphCount, const PrefixBuilder& prefix,
                      const std::function<void(std::size_t)>& render,
                      const UnicodeString& doneMessage) {
    if (runActive_) return 1;
    runActive_ = true;
    SetRunControlsEnabled(false);
    // Set up only after the runActive_ test, so that a refused call cannot end the run already
    // going on.
    const ScopeExit endRun([this] {
        // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
        std::vector<std::uint8_t>().swap(OutputBuffer);
        runActive_ = false;
        SetRunControlsEnabled(true);
    });
    StopFlag = 0;
    RenderRunSample();
    const int width = GlyphBitmap.Width();
    const int height = GlyphBitmap.Height();
    const std::int64_t glyphBytes = GlyphByteCount(width, height);
    // With 0 bytes per glyph the size is that of header and table alone: 12 + 3 * 2 = 18 for three
    // characters. An empty text still has the 12 bytes of its header.
    const std::int64_t prefixBytes =
        prefix ? StringFontSize(static_cast<std::int64_t>(glyphCount), 0) : 0;
    const std::int64_t total = prefixBytes + static_cast<std::int64_t>(glyphCount) * glyphBytes;
    if (total == 0) {
        // Cells narrower than 8 pixels (or 0 high) pack into no bytes.
        ShowMessage(u"Font Width is less 8.");
        return 1;
    }
    // Counted in 64 bits and tested before the buffer is allocated, so a huge cell size ends here
    // and not in a wrapped or enormous size.
    if (total > kMaxOutputBytes) throw Exception(u"Out of memory.");
    OutputBuffer.assign(static_cast<std::size_t>(total), 0);
    std::vector<std::uint8_t> glyph(static_cast<std::size_t>(glyphBytes));
    std::size_t written = 0;
    ProgressBar1->SetPosition(0);
    if (prefix) {
        const std::vector<std::uint8_t> head = prefix(width, height);
        // The glyphs start right after the prefix, and total was computed from prefixBytes. A
        // prefix of another length would shift the glyphs or run past the buffer.
        if (static_cast<std::int64_t>(head.size()) != prefixBytes) {
            throw Exception(u"The string font table does not match its text.");
        }
        std::copy(head.begin(), head.end(), OutputBuffer.begin());
        written = head.size();
    }
    for (std::size_t i = 0; i < glyphCount; ++i) {
        render(i);
        // The buffers are sized for the cell the run started with.
        if (GlyphBitmap.Width() != width || GlyphBitmap.Height() != height) {
            throw Exception(u"The glyph size changed during the run.");
        }
        PackGlyph(glyph);
        std::copy(glyph.begin(), glyph.end(),
                  OutputBuffer.begin() + static_cast<std::ptrdiff_t>(written));
        written += glyph.size();
        // After the last glyph neither the stop flag nor the messages are looked at, so a
        // completed buffer goes straight to saving.
        if (i + 1 == glyphCount) break;
        if (StopFlag == 1) return 2;
        // The loop counts up to 98 and leaves the rest for the save: at half of total the bar
        // stands at 49. The product is formed in 64 bits because written * 98 can exceed an int.
        const int position = static_cast<int>(static_cast<std::int64_t>(written) * 98 / total);
        if (position != ProgressBar1->Position()) ProgressBar1->SetPosition(position);
        // Lets a click on Close set StopFlag and keeps the window painted. Handlers run here may
        // redraw GlyphBitmap, which does no harm to the output because the glyph just drawn is
        // already packed and copied.
        Application->ProcessMessages();
    }
    SaveFontBin(static_cast<std::size_t>(total));
    // Released here, not just by endRun, so the buffer is not held while the message box waits for
    // the user.
    std::vector<std::uint8_t>().swap(OutputBuffer);
    ProgressBar1->SetPosition(100);
    Application->ProcessMessages();
    ShowMessage(doneMessage);
    return 0;
}

// Gives 0 when saved, 1 when no file was chosen, 2 when the file could not be opened and 3 when
// writing failed.
int TForm4::SaveFontBin(std::size_t count) {
    SaveDialog1.FileName = u"Font_";
    SaveDialog1.Filter = u"*.bin";
    if (!SaveDialog1.Execute()) return 1;
    if (SaveDialog1.FileName.empty()) {
        ShowMessage(u"Error file's name");
        return 1;
    }
    // The suggested name "Font_" becomes "Font_.bin".
    const AnsiString path = FontBinNameWithExtension(UnicodeToAnsi(SaveDialog1.FileName));
    Sleep(50);
    // Keeps the span within the buffer should a caller pass a larger count.
    count = std::min(count, OutputBuffer.size());
    // The bytes are appended, so saving two libraries under one name puts the second behind the
    // first.
    switch (AppendFontBin(path, std::span<const std::uint8_t>(OutputBuffer.data(), count))) {
        case FontBinWrite::Done:
            return 0;
        case FontBinWrite::NotOpened:
            ShowMessage(u"open Creat file error!\n");
            return 2;
        case FontBinWrite::WriteFailed:
        default:
            ShowMessage(u"Fail to write the file.");
            return 3;
    }
}

}  // namespace pixmodo
