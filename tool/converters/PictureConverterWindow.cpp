// The main window of Pixmodo_Tool: the picture converter and its menu.
#include "tool/converters/PictureConverterWindow.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/Clock.h"
#include "platform/PictureReaders.h"
#include "tool/converters/AddrList.h"
#include "tool/converters/ConverterFiles.h"
#include "tool/converters/CursorToolWindow.h"
#include "tool/converters/FontLibWindow.h"
#include "tool/converters/GifToolWindow.h"
#include "tool/converters/PictureFiles.h"
#include "tool/converters/PictureKeying.h"
#include "tool/converters/PictureList.h"
#include "tool/converters/WavToolWindow.h"
#include "tool/flashimage/BootloaderWindow.h"
#include "tool/flashimage/CombinerWindow.h"
#include "tool/flashimage/FlashImageBuilderWindow.h"

namespace pixmodo {

using namespace platform;
using namespace picture_io;

TForm1* Form1 = nullptr;

namespace {

// Captions and patterns alternate, parted by a bar; a new extension needs its place in the first
// pair twice, once in the caption and once in the pattern.
constexpr const char16_t* kPictureFilter =
    u"All (*.gif;*.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff;*.ico;*.emf;*.wmf)"
    u"|*.gif;*.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff;*.ico;*.emf;*.wmf"
    u"|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg"
    u"|Portable Network Graphics (*.png)|*.png|Bitmaps (*.bmp)|*.bmp";

// Places a control of a group box at its fixed spot.
template <class Control>
Control* Placed(Control* control, int left, int top, int width, int height) {
    control->SetBounds(left, top, width, height);
    return control;
}

}  // namespace

TForm1::TForm1() : TForm("Form1") {
    SetCaption(u"Pixmodo Tool V2.04  128K  Bmp ID two bytes");
    SetFont(TFontSpec{u"Tahoma", 11});  // 8 pt at 96 dots an inch
    SetClientSize(1000, 700);
    // Stands in until the first chosen picture sets the folder in FillPictureList.
    FolderPath = CurrentFolder();
    // The controls must exist before the window is shown, because FormShow reaches into EditAPNG.
    CreateControls();
    CreateMenu();
    OnShow = [this] { FormShow(); };
    OnClose = [this](TCloseAction& action) { FormClose(action); };
    // Centred for when it is restored; it opens maximised.
    CenterOnScreen();
    SetWindowState(TWindowState::wsMaximized);
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
    GroupBox1 = new TGroupBox(this, "GroupBox1", u"Control");
    GroupBox1->SetAlign(TAlign::alRight);
    GroupBox1->SetWidth(202);

    Label1 = Placed(new TLabel(GroupBox1, "Label1", u"PNG  Alpha     "), 16, 20, 80, 16);
    BtnInputPicture =
        Placed(new TButton(GroupBox1, "BtnInputPicture", u"Input Picture"), 16, 44, 170, 28);
    BtnSConvert = Placed(new TButton(GroupBox1, "BtnSConvert", u"Single Convert"), 16, 78, 170, 28);
    BtnMConvert = Placed(new TButton(GroupBox1, "BtnMConvert", u"All Convert"), 16, 112, 170, 28);
    BtnExit = Placed(new TButton(GroupBox1, "BtnExit", u"Exit"), 16, 146, 170, 28);
    ComboBox1 = Placed(new TComboBox(GroupBox1, "ComboBox1"), 16, 182, 170, 22);
    ComboBox1->Items().Assign({u"R5G6B5", u"R8G8B8", u"Black_White"});
    ComboBox1->SetItemIndex(0);
    RadioGroup1 = Placed(new TRadioGroup(GroupBox1, "RadioGroup1", u"RGB", {u"RGB", u"BGR"}, 0), 16,
                         210, 170, 58);
    BtnBmpUP = Placed(new TButton(GroupBox1, "BtnBmpUP", u"Picture UP"), 16, 274, 82, 28);
    BtnBmpDown = Placed(new TButton(GroupBox1, "BtnBmpDown", u"Picture Down"), 104, 274, 82, 28);
    Memo1 = new TMemo(GroupBox1, "Memo1");
    Memo1->SetAlign(TAlign::alBottom);
    Memo1->SetHeight(173);
    Memo1->SetScrollBars(TScrollStyle::ssBoth);
    Memo1->SetWordWrap(false);
    CheckBoxX = Placed(new TCheckBox(GroupBox1, "CheckBoxX", u"ReverseX"), 16, 310, 80, 18);
    CheckBoxY = Placed(new TCheckBox(GroupBox1, "CheckBoxY", u"ReverseY"), 104, 310, 80, 18);
    EditAPNG = Placed(new TEdit(GroupBox1, "EditAPNG", u"150"), 100, 18, 86, 20);
    RadioGroup2 = Placed(new TRadioGroup(GroupBox1, "RadioGroup2", u"Rotation",
                                         {u"0 Degree", u"R 90 Degree", u"L 90 Degree"}, 0),
                         16, 334, 170, 76);
    CheckBoxNBin =
        Placed(new TCheckBox(GroupBox1, "CheckBoxNBin", u"NandFlash BIN   "), 16, 416, 170, 18);
    CheckBoxLTPng =
        Placed(new TCheckBox(GroupBox1, "CheckBoxLTPng", u"aRGB PNG  "), 16, 438, 170, 18);

    GroupBox2 = new TGroupBox(this, "GroupBox2", u"Picture");
    // Takes the space that the right-aligned control box leaves.
    GroupBox2->SetAlign(TAlign::alClient);
    GroupBox2->SetDoubleBuffered(true);
    ProgressBar1 = new TProgressBar(GroupBox2, "ProgressBar1", 0, 100);
    ProgressBar1->SetAlign(TAlign::alBottom);
    GroupBox3 = new TGroupBox(GroupBox2, "GroupBox3");
    GroupBox3->SetAlign(TAlign::alClient);
    ListBox1 = new TListBox(GroupBox3, "ListBox1");
    ListBox1->SetAlign(TAlign::alBottom);
    ListBox1->SetHeight(154);
    ListBox1->SetColor(clInfoBk);
    ScrollBox1 = new TScrollBox(GroupBox3, "ScrollBox1");
    ScrollBox1->SetAlign(TAlign::alClient);
    ScrollBox1->SetColor(clBackground);
    ScrollBox1->SetDoubleBuffered(true);
    Image1 = new TImage(ScrollBox1, "Image1");
    Image1->SetLeft(0);
    Image1->SetTop(0);
    Image1->SetAutoSize(true);

    OpenPictureDialog1.Filter = kPictureFilter;
    SaveDialog1.OnCanClose = [this](bool& canClose) { SaveDialog1CanClose(canClose); };
    // The timer starts switched off; StartRun enables it, and each tick then converts one picture.
    Timer1 = new TTimer(this, "Timer1", 1000, false);

    BtnInputPicture->OnClick = [this] { BtnInputPictureClick(); };
    BtnSConvert->OnClick = [this] { BtnSConvertClick(); };
    BtnMConvert->OnClick = [this] { BtnMConvertClick(); };
    BtnExit->OnClick = [this] { BtnExitClick(); };
    BtnBmpUP->OnClick = [this] { BtnBmpUPClick(); };
    BtnBmpDown->OnClick = [this] { BtnBmpDownClick(); };
    ListBox1->OnClick = [this] { ListBox1Click(); };
    Timer1->OnTimer = [this] { Timer1Timer(); };
    Realign();
}

void TForm1::CreateMenu() {
    MainMenu1 = new TMainMenu(this, "MainMenu1");
    File1 = MainMenu1->AddItem("File1", u"Exit");
    Bootloader1 = MainMenu1->AddItem("Bootloader1", u"Bootloader");
    ICON1 = MainMenu1->AddItem("ICON1", u"Cursor");
    Font1 = MainMenu1->AddItem("Font1", u"Font");
    BinFile1 = MainMenu1->AddItem("BinFile1", u"BinFile");
    GIFTool1 = MainMenu1->AddItem("GIFTool1", u"GIFTool");
    WAVTool1 = MainMenu1->AddItem("WAVTool1", u"WAVTool");
    Pixmodo1 = MainMenu1->AddItem("Pixmodo1", u"Pixmodo");
    File1->OnClick = [this] { File1Click(); };
    Bootloader1->OnClick = [this] { Bootloader1Click(); };
    ICON1->OnClick = [this] { ICON1Click(); };
    Font1->OnClick = [this] { Font1Click(); };
    BinFile1->OnClick = [this] { BinFile1Click(); };
    GIFTool1->OnClick = [this] { GIFTool1Click(); };
    WAVTool1->OnClick = [this] { WAVTool1Click(); };
    Pixmodo1->OnClick = [this] { Pixmodo1Click(); };
}

// ------------------------------------------------------------ window, menu

void TForm1::FormShow() { EditAPNG->AddNumbersOnlyStyle(); }

void TForm1::FormClose(TCloseAction&) {
    // Closing the main window ends the program: an unfinished run writes
    // nothing more, in particular no address list.
    Timer1->SetEnabled(false);
    // A tick that still arrives finds this false and returns at once.
    runActive_ = false;
    // A tick may be in the middle of encoding when the window closes, since ShowRowProgress
    // processes events. Its kept run number then differs from this one, and it leaves before
    // writing.
    ++runNumber_;
}

void TForm1::BtnExitClick() {
    // Keeps a further tick from starting before Close, whose handler FormClose then ends the run
    // itself.
    Timer1->SetEnabled(false);
    Sleep(300);
    Close();
}

void TForm1::File1Click() { Close(); }
// The menu handlers go through global window pointers such as Form2, which must be set before a
// menu item is clicked.
void TForm1::Bootloader1Click() { Form2->Show(); }
void TForm1::ICON1Click() { Form3->Show(); }
void TForm1::Font1Click() { Form4->Show(); }
void TForm1::BinFile1Click() { Form5->Show(); }
void TForm1::GIFTool1Click() { Form6->Show(); }
void TForm1::WAVTool1Click() { Form7->Show(); }
void TForm1::Pixmodo1Click() { Form8->Show(); }

// ------------------------------------------------------ picture list, preview

void TForm1::BtnInputPictureClick() {
    try {
        OpenPictureDialog1.Execute();  // a cancel repeats the earlier choice
        if (OpenPictureDialog1.FileName.empty()) return;
        PicPath = UnicodeToAnsi(OpenPictureDialog1.FileName);
        FillPictureList(PicPath);
        // The first entry is the fallback selection: it stays when the chosen path is not found in
        // the list.
        ListBox1->SetItemIndex(0);
        const int chosen = ListBox1->Items().IndexOf(AnsiToUnicode(PicPath));
        if (chosen >= 0) ListBox1->SetItemIndex(chosen);
        // Loads the chosen path itself and not the selected entry, so the preview shows the chosen
        // file even when the list does not contain it.
        LoadPreview(PicPath);
        ProgressBar1->SetPosition(0);
    } catch (...) {
        ShowMessage(u"Fail to Open the file");
    }
}

void TForm1::FillPictureList(const AnsiString& chosenPath) {
    // The folder has to be set before the listing below reads it.
    FolderPath = FolderOfPicturePath(chosenPath);
    ListBox1->Items().Clear();
    for (const AnsiString& path : ListPictures(FolderPath, ListFolder)) {
        ListBox1->Items().Add(AnsiToUnicode(path));
    }
}

void TForm1::ListBox1Click() {
    try {
        const int index = ListBox1->ItemIndex();
        // No entry is selected, for example after a click in an empty list; the preview stays.
        if (index < 0) return;
        LoadPreview(UnicodeToAnsi(ListBox1->Items().Strings(index)));
    } catch (...) {
        ShowMessage(u"Fail to Open the file");
    }
}

// Loads one picture into Image1 and leaves PicPath, PicKind and the turned bitmap behind, which
// the next timer tick converts. Both the list clicks and the conversion run come through here.
void TForm1::LoadPreview(const AnsiString& path) {
    PicPath = path;
    PicKind = PictureKindOf(path);
    if (PicKind == kNoPicture) return;  // no picture: the preview stays as it was
    // Cleared before the reading and set again only after the turn. If a reader throws, it stays
    // false, and Timer1Timer refuses to convert the old picture under the new name.
    previewLoaded_ = false;
    switch (PicKind) {
        case kPngPicture:
            Image1->SetPicture(LoadPngKeyed(path));
            break;
        case kJpegPicture:
            Image1->SetPicture(LoadJpeg(path));
            break;
        default:
            Image1->SetPicture(ReadPictureByExtension(path));
            break;
    }
    // Must follow the load exactly once: the turn is applied to whatever Image1 holds, so a second
    // call would turn the picture again.
    RotatePreview();
    previewLoaded_ = true;
}

TBitmap TForm1::LoadPngKeyed(const AnsiString& path) {
    PngPixels png = ReadPngPixels(path);
    const int threshold = KeyingThreshold(StrToInt(EditAPNG->Text()));
    if (!png.hasAlpha) return BitmapOf(std::move(png.pixels), png.width, png.height);
    const BlackLift lift = ComboBox1->ItemIndex() == 0 ? BlackLift::R5G6B5 : BlackLift::Other;
    // Keyed in place, each pixel read before it is written, and the words
    // (now 0x00BBGGRR) handed to the bitmap: the picture is held once.
    for (int y = 0; y < png.height; ++y) {
        std::uint32_t* row = png.pixels.data() + static_cast<std::size_t>(y) * png.width;
        KeyPixelRow(row, png.width, threshold, lift, row);
    }
    return TBitmap(png.width, png.height, std::move(png.pixels));
}

TBitmap TForm1::LoadJpeg(const AnsiString& path) { return ReadJpegPicture(path); }

void TForm1::RotatePreview() {
    // The clamp turns an index of -1, no choice, into no rotation. The value is kept for
    // EncodeArgb4444, which must repeat the turn of this preview even if the radio group has
    // changed since.
    previewRotation_ = static_cast<Rotation>(std::clamp(RadioGroup2->ItemIndex(), 0, 2));
    if (previewRotation_ == Rotation::None) return;
    RotatedPixels turned = RotatePixels(RowsOf(Image1->Picture()), previewRotation_);
    Image1->SetPicture(TBitmap(turned.width, turned.height, std::move(turned.pixels)));
}

// The list order is the conversion order of a run over all pictures, and so the order of their
// data in the bin. The first entry and an empty selection (-1) both fail the index test.
void TForm1::BtnBmpUPClick() {
    const int index = ListBox1->ItemIndex();
    if (ListBox1->Items().Count() >= 2 && index > 0) ListBox1->Items().Exchange(index, index - 1);
}

void TForm1::BtnBmpDownClick() {
    const int index = ListBox1->ItemIndex();
    const int count = ListBox1->Items().Count();
    // The last entry has no successor: with 3 entries only the indexes 0 and 1 can move down.
    if (count >= 2 && index >= 0 && index < count - 1) ListBox1->Items().Exchange(index, index + 1);
}

// ------------------------------------------------------------ conversion runs

void TForm1::BtnSConvertClick() { StartRun(1); }

void TForm1::BtnMConvertClick() { StartRun(-1); }

// pictureCount -1: every listed picture, starting with a fresh preview of
// the first.
void TForm1::StartRun(int pictureCount) {
    // runActive_ becomes true only at the end of the start. starting_ covers the time before it,
    // in which the save dialog is open and another click could arrive.
    if (runActive_ || starting_) {
        // A second start would share the memo and the bin with the run that
        // goes on; it is refused until that run ends.
        ShowMessage(u"Converting, please wait...");
        return;
    }
    if (ListBox1->Items().Count() == 0) {
        ShowMessage(u"Please input picture!");
        return;
    }
    starting_ = true;
    // The destructor clears the flag on every way out, be it a cancelled dialog, an exception from
    // the preview or a normal end; otherwise later starts would be refused.
    struct StartingDone {
        bool& flag;
        ~StartingDone() { flag = false; }
    } startingDone{starting_};
    // A cancel leaves here, before the memo and the counters of the last run are touched.
    if (AskBinFileName() != 0) return;
    ConvertIndex = 0;
    ConvertCount = pictureCount < 0 ? ListBox1->Items().Count() : pictureCount;
    Memo1->Lines().Clear();
    // Comes before runActive_ is set, so a first picture that cannot be read leaves no run behind.
    // A single conversion skips this and uses the preview as it stands.
    if (pictureCount < 0) SelectAndPreview(0);
    // Addresses count from the start of the bin, so each run begins at 0.
    NextAddress = 0;
    ++runNumber_;
    runActive_ = true;
    Timer1->SetInterval(500);
    Timer1->SetEnabled(true);
}

void TForm1::Timer1Timer() {
    // Switched off for the length of the step, since the encoding processes events and a further
    // tick could otherwise enter this method again. FinishStep switches it on for the next
    // picture.
    Timer1->SetEnabled(false);
    if (!runActive_) return;
    // Kept to compare after the encoding: FormClose and StopRun raise runNumber_, which tells this
    // step that its run is over.
    const unsigned run = runNumber_;
    try {
        if (!previewLoaded_) throw Exception(u"The preview holds no loaded picture.");
        // The encoder and the size calculation both work from this bitmap, which is already keyed
        // and turned by LoadPreview.
        WorkBitmap = Image1->Picture();
        PicWidth = WorkBitmap.Width();
        PicHeight = WorkBitmap.Height();
        // The settings of this picture are read once: a change while it is
        // encoded takes effect from the next picture on.
        const PixelFormat format = ChosenFormat();
        const EncodeOptions options = ChosenOptions();
        const std::int64_t size = PixelDataSize(format, PicWidth, PicHeight, options.nandFlash);
        // Sizes and addresses are 32-bit values of the address list.
        if (size > std::numeric_limits<std::int32_t>::max() ||
            std::int64_t{NextAddress} + size > std::numeric_limits<std::int32_t>::max()) {
            throw Exception(u"The picture is too large.");
        }
        // The range check makes this narrowing lossless, and NextAddress can later grow by the
        // size without overflow.
        DataSize = static_cast<std::int32_t>(size);
        std::vector<std::uint8_t> data(static_cast<std::size_t>(DataSize));
        // This format reads the PNG file anew, because the keying has replaced the alpha in the
        // preview; the other formats encode WorkBitmap.
        if (format == PixelFormat::Argb4444) {
            EncodeArgb4444(options, data);
        } else {
            EncodeWorkBitmap(format, options, data);
        }
        // The encoder let other events through: "Exit", a closed window or a
        // stop leave nothing more to write.
        if (!IsCurrentRun(run)) return;
        // The bin is written before the memo line, so the list names only pictures whose data was
        // appended.
        if (WriteBinFile(data) != 0) {
            // Going on would list pictures the bin does not hold.
            StopRun(SelectedItemText());
            return;
        }
        // Passes the address before it is advanced, which is where this picture's data begins.
        FinishStep(data, static_cast<std::uint32_t>(NextAddress));
    } catch (...) {
        // An exception in a step whose run has already ended is not reported as a failed
        // conversion.
        if (IsCurrentRun(run)) StopRun(SelectedItemText());
    }
}

void TForm1::FinishStep(std::span<const std::uint8_t> data, std::uint32_t address) {
    // With two pictures of 10000 bytes each, the first line gets address 0 and the second 10000;
    // NextAddress ends at 20000.
    NextAddress += static_cast<std::int32_t>(data.size());
    // Added before SelectAndPreview moves the selection, as the text of the line comes from the
    // selected entry.
    Memo1->Lines().Add(AddrLine(PicWidth, PicHeight, address, static_cast<std::uint32_t>(DataSize),
                                SelectedItemText()));
    ProgressBar1->SetPosition(100);
    ++ConvertIndex;
    if (ConvertIndex < ConvertCount) {
        // If the next picture cannot be loaded, the exception goes up to Timer1Timer, which stops
        // the run. The picture just finished keeps its memo line, but no address list is written.
        SelectAndPreview(ConvertIndex);
        // A short pause between pictures; only the first tick of a run waits 500 ms.
        Timer1->SetInterval(50);
        Timer1->SetEnabled(true);
        return;
    }
    runActive_ = false;
    ++runNumber_;
    WriteAddrText();
    ShowMessage(u"Convert ok");
}

// Ends a run without writing the address list. The failure goes to the memo only, and StartRun
// clears it before the next run adds its lines.
void TForm1::StopRun(const UnicodeString& failedItem) {
    Timer1->SetEnabled(false);
    runActive_ = false;
    ++runNumber_;
    Memo1->Lines().Add(u"Fail to convert " + failedItem);
}

void TForm1::SelectAndPreview(int index) {
    // The list may have been replaced while the run went on.
    if (index >= ListBox1->Items().Count()) throw Exception(u"The picture list changed.");
    ListBox1->SetItemIndex(index);
    LoadPreview(UnicodeToAnsi(ListBox1->Items().Strings(index)));
}

UnicodeString TForm1::SelectedItemText() const {
    const int index = ListBox1->ItemIndex();
    // Returns an empty text when nothing is selected, so that StopRun can report a failure without
    // raising another list error.
    if (index < 0 || index >= ListBox1->Items().Count()) return u"";
    return ListBox1->Items().Strings(index);
}

PixelFormat TForm1::ChosenFormat() const {
    // The check box wins over the combo box, but for PNG pictures only: in a mixed run the PNGs
    // become Argb4444 and a JPEG between them takes the combo box format.
    if (PicKind == kPngPicture && CheckBoxLTPng->Checked()) return PixelFormat::Argb4444;
    switch (ComboBox1->ItemIndex()) {
        case 0:
            return PixelFormat::R5G6B5;
        case 1:
            return PixelFormat::R8G8B8;
        // Covers the third entry and also -1, no selection.
        default:
            return PixelFormat::BlackWhite;
    }
}

EncodeOptions TForm1::ChosenOptions() const {
    EncodeOptions options;
    options.order = RadioGroup1->ItemIndex() == 1 ? ComponentOrder::BGR : ComponentOrder::RGB;
    options.reverseX = CheckBoxX->Checked();
    options.reverseY = CheckBoxY->Checked();
    options.nandFlash = CheckBoxNBin->Checked();
    return options;
}

void TForm1::ShowRowProgress(int rowsDone, int rows) {
    // Stops at 98 so that the bar fills only when FinishStep sets 100 after the write: 50 of 100
    // rows give 49. The product is 64-bit, and rows must not be 0.
    const int position = static_cast<int>(std::int64_t{98} * rowsDone / rows);
    if (position != ProgressBar1->Position()) ProgressBar1->SetPosition(position);
    // Keeps the window responsive while a picture is encoded. Handlers can run inside this call,
    // which is why Timer1Timer checks its run again afterwards.
    Application->ProcessMessages();
}

void TForm1::EncodeWorkBitmap(PixelFormat format, const EncodeOptions& options,
                              std::span<std::uint8_t> out) {
    ProgressBar1->SetPosition(0);
    const int rows = PicHeight;
    EncodePixels(format, RowsOf(WorkBitmap), options, out,
                 [this, rows](int done) { ShowRowProgress(done, rows); });
}

void TForm1::EncodeArgb4444(const EncodeOptions& options, std::span<std::uint8_t> out) {
    ProgressBar1->SetPosition(0);
    const PngPixels png = ReadPngPixels(PicPath);
    // A square PNG is written in its stored orientation whatever the
    // rotation; only a turned PNG that is not square is turned as the
    // preview was, so that its data still has the preview's size.
    const Rotation rotation = png.width == png.height ? Rotation::None : previewRotation_;
    if (!png.hasAlpha) {
        // Only a message: the pixels are written as read, with the alpha
        // values the reader gave them, none forced opaque. Without a tRNS
        // chunk they are all opaque; with one, palette entries keep the
        // alpha it gives them, and the grey level or colour it names is
        // written fully transparent.
        ShowMessage(u"The png don't have Alpha");
    }
    const RotatedPixels turned =
        RotatePixels(PixelRows{png.pixels.data(), png.width, png.width, png.height}, rotation);
    // The output buffer was sized from the preview, and the file may have changed on disk since.
    // Other dimensions would no longer fit the reserved bytes or the size in the address list.
    if (turned.width != PicWidth || turned.height != PicHeight) {
        throw Exception(u"The png does not match its preview.");
    }
    const int rows = turned.height;
    // The namespace is needed because this member has the same name and hides the free function.
    pixmodo::EncodeArgb4444(PixelRows{turned.pixels.data(), turned.width, turned.width, rows},
                            options, out, [this, rows](int done) { ShowRowProgress(done, rows); });
}

// ------------------------------------------------------------------ output

void TForm1::SaveDialog1CanClose(bool& canClose) {
    // The dialog reports acceptance through this handler, and AskBinFileName reads the flag once
    // Execute has returned.
    DialogAccepted = 1;
    canClose = true;
}

int TForm1::AskBinFileName() {
    SaveDialog1.FileName = u"Picture-";
    SaveDialog1.Filter = u"*.bin";
    // Reset before each showing, or the acceptance of an earlier run would make a cancel look like
    // a choice.
    DialogAccepted = 0;
    SaveDialog1.Execute();
    if (DialogAccepted == 0) return -1;
    // The result is handed on as it is: StartRun goes ahead only when it is 0.
    return TakeRunBinName(SaveDialog1.FileName, OutBinPath);
}

int TForm1::WriteBinFile(std::span<const std::uint8_t> data) {
    return AppendWholeToRunBin(OutBinPath, data);
}

int TForm1::WriteAddrText() {
    // The list is built from the memo lines, so what is shown there is what gets written; StartRun
    // must have cleared the memo of the previous run.
    return ReplaceRunList(OutBinPath, AddrListBytes(Memo1->Lines().ToVector()));
}

}  // namespace pixmodo
