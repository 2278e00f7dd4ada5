// The GIF tool window: the GIF list, its preview and the frame conversion.
#include "tool/converters/GifToolWindow.h"

#include <algorithm>

#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "tool/converters/AddrList.h"
#include "tool/converters/ConverterFiles.h"
#include "tool/converters/GifFrames.h"
#include "tool/converters/GifList.h"

namespace pixmodo {

using namespace platform;

TForm6* Form6 = nullptr;

namespace {

constexpr const char16_t* kGifFilter =
    u"All(*.gif;*.GIF)|*.gif;*.GIF|gif Image File (*.gif)|*.gif|GIF Image File (*.GIF)|*.GIF";

template <class Control>
Control* Placed(Control* control, int left, int top, int width, int height) {
    control->SetBounds(left, top, width, height);
    return control;
}

}  // namespace

TForm6::TForm6() : TForm("Form6") {
    SetCaption(u"GIF Tool");
    SetClientSize(1000, 700);
    CreateControls();
    OnResize = [this] { FormResize(); };
    // The window opens maximized and is not centred.
    SetWindowState(TWindowState::wsMaximized);
    FormResize();
}

TForm6::~TForm6() = default;

void TForm6::CreateControls() {
    GroupBox1 = new TGroupBox(this, "GroupBox1", u"Ctrl");
    GroupBox1->SetAlign(TAlign::alRight);
    GroupBox1->SetWidth(202);
    Button1 = Placed(new TButton(GroupBox1, "Button1", u"Input Picture"), 16, 20, 170, 28);
    Button2 = Placed(new TButton(GroupBox1, "Button2", u"Close"), 16, 54, 170, 28);
    BtnSConvert = Placed(new TButton(GroupBox1, "BtnSConvert", u"Single Convert"), 16, 88, 170, 28);
    BtnAConvert = Placed(new TButton(GroupBox1, "BtnAConvert", u"All Convert"), 16, 122, 170, 28);
    ComboBox1 = Placed(new TComboBox(GroupBox1, "ComboBox1"), 16, 158, 170, 22);
    ComboBox1->Items().Assign({u"R5G6B5", u"R8G8B8"});
    ComboBox1->SetItemIndex(0);
    RadioGroup1 = Placed(new TRadioGroup(GroupBox1, "RadioGroup1", u"RGB", {u"RGB", u"BGR"}, 0), 16,
                         186, 170, 58);
    ListBox1 = new TListBox(GroupBox1, "ListBox1");
    ListBox1->SetAlign(TAlign::alBottom);
    CheckBoxY = Placed(new TCheckBox(GroupBox1, "CheckBoxY", u"ReverseY"), 104, 250, 80, 18);
    CheckBoxX = Placed(new TCheckBox(GroupBox1, "CheckBoxX", u"ReverseX"), 16, 250, 80, 18);
    RadioGroup2 = Placed(new TRadioGroup(GroupBox1, "RadioGroup2", u"Rotation",
                                         {u"0 Degree", u"R 90 Degree", u"L 90 Degree"}, 0),
                         16, 274, 170, 76);
    CheckBoxNBin =
        Placed(new TCheckBox(GroupBox1, "CheckBoxNBin", u"NandFlash BIN   "), 16, 356, 170, 18);

    GroupBox2 = new TGroupBox(this, "GroupBox2", u"GIF Picture");
    GroupBox2->SetAlign(TAlign::alClient);
    Panel1 = new TPanel(GroupBox2, "Panel1");
    Panel1->SetAlign(TAlign::alClient);
    // The first bottom band lies lowest: the progress bar, the memo above it.
    ProgressBar1 = new TProgressBar(Panel1, "ProgressBar1", 0, 100);
    ProgressBar1->SetAlign(TAlign::alBottom);
    Memo1 = new TMemo(Panel1, "Memo1");
    Memo1->SetAlign(TAlign::alBottom);
    Memo1->SetHeight(160);
    Memo1->SetScrollBars(TScrollStyle::ssBoth);
    Memo1->SetWordWrap(false);
    ScrollBox1 = new TScrollBox(Panel1, "ScrollBox1");
    ScrollBox1->SetAlign(TAlign::alClient);
    ScrollBox1->SetDoubleBuffered(true);
    Image1 = new TImage(ScrollBox1, "Image1");
    Image1->SetBounds(0, 0, 0, 0);
    Image1->SetAutoSize(false);

    SaveDialog1.OnCanClose = [this](bool& canClose) { SaveDialog1CanClose(canClose); };
    Timer1 = new TTimer(this, "Timer1", 1000, false);
    OpenDialog1.Filter = kGifFilter;

    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    BtnSConvert->OnClick = [this] { BtnSConvertClick(); };
    BtnAConvert->OnClick = [this] { BtnAConvertClick(); };
    ListBox1->OnClick = [this] { ListBox1Click(); };
    Timer1->OnTimer = [this] { Timer1Timer(); };
    Realign();
}

// ------------------------------------------------------------ window, list

void TForm6::FormResize() {
    const int half = GroupBox1->Height() / 2;
    if (ListBox1->Height() == half) return;
    ListBox1->SetHeight(half);
    GroupBox1->Realign();
}

void TForm6::Button2Click() { Close(); }

void TForm6::Button1Click() {
    // The list, the folder and the frame bitmap belong to the run while it
    // goes on.
    if (runActive_) return;
    try {
        OpenDialog1.Execute();  // a cancel repeats the earlier choice
        const UnicodeString chosen = OpenDialog1.FileName;
        if (chosen.empty()) return;
        FillGifList(UnicodeToAnsi(chosen));
        ListBox1->SetItemIndex(0);
        const UnicodeString ownName = FileNameOf(chosen);
        for (int i = 0; i < ListBox1->Items().Count(); ++i) {
            if (ListBox1->Items().Strings(i) == ownName) ListBox1->SetItemIndex(i);
        }
        ShowGifPreview(FolderPath + UnicodeToAnsi(ItemName(ListBox1->ItemIndex())));
        ProgressBar1->SetPosition(0);
    } catch (...) {
        ShowMessage(u"Fail to Open the file");
    }
}

void TForm6::ListBox1Click() {
    if (runActive_) return;
    try {
        ShowGifPreview(FolderPath + UnicodeToAnsi(ItemName(ListBox1->ItemIndex())));
        ProgressBar1->SetPosition(0);
    } catch (...) {
        ShowMessage(u"Fail to Open the file");
    }
}

void TForm6::FillGifList(const AnsiString& chosenPath) {
    FolderPath = GifFolderOf(chosenPath);
    ListBox1->Items().Clear();
    for (const AnsiString& name : GifNamesOf(ListFolder(FolderPath))) {
        ListBox1->Items().Add(AnsiToUnicode(name));
    }
}

UnicodeString TForm6::ItemName(int index) const {
    // Strings() raises the list index error for an index out of range.
    return ListBox1->Items().Strings(index);
}

TBitmap TForm6::RotateBitmap(const TBitmap& source) const {
    return pixmodo::RotateBitmap(source,
                                 static_cast<Rotation>(std::clamp(RadioGroup2->ItemIndex(), 0, 2)));
}

void TForm6::ShowGifPreview(const AnsiString& path) {
    TGifImage gif;
    gif.LoadFromFile(path);
    if (gif.FrameCount() == 0) throw Exception(u"The GIF has no frame.");
    DrawGifFrame(gif, 0, FrameBitmap);
    // The image keeps the unrotated size and shows the turned frame from
    // its top-left corner. The earlier preview goes first, so that two
    // previews of a large GIF are never held at once.
    Image1->SetPicture(TBitmap());
    Image1->SetBounds(0, 0, gif.Width(), gif.Height());
    Image1->SetPicture(RotateBitmap(FrameBitmap));
    ScrollBox1->Realign();
}

// ------------------------------------------------------------ conversion runs

void TForm6::BtnSConvertClick() { StartRun(false); }

void TForm6::BtnAConvertClick() { StartRun(true); }

void TForm6::StartRun(bool allGifs) {
    // A second start would share the memo and the bin with the run that goes
    // on; the buttons are disabled meanwhile, and a start that still comes is
    // ignored.
    if (runActive_) return;
    if (ListBox1->Items().Count() == 0) {
        ShowMessage(u"Please input gif files!");
        return;
    }
    Memo1->Lines().Clear();
    listLines_.clear();
    if (AskBinFileName() != 0) return;
    if (allGifs) {
        FileIndex = 0;
        FileCount = ListBox1->Items().Count();
        // A first GIF that cannot be read reaches the exception box; no run
        // starts.
        ShowGifPreview(FolderPath + UnicodeToAnsi(ItemName(0)));
    } else {
        FileIndex = ListBox1->ItemIndex();
        FileCount = 1;
    }
    ProgressBar1->SetPosition(0);
    NextAddress = 0;
    runActive_ = true;
    SetRunControlsEnabled(false);
    Timer1->SetInterval(500);
    Timer1->SetEnabled(true);
}

void TForm6::Timer1Timer() {
    Timer1->SetEnabled(false);
    if (!runActive_) return;
    AddListLine(GifFileLine(FileIndex));
    UnicodeString name;
    try {
        name = ItemName(FileIndex);
        TGifImage gif;
        gif.LoadFromFile(FolderPath + UnicodeToAnsi(name));
        format_ = GifPixelFormat(ComboBox1->ItemIndex());
        options_ = EncodeOptions{};
        options_.order = RadioGroup1->ItemIndex() == 1 ? ComponentOrder::BGR : ComponentOrder::RGB;
        options_.reverseX = CheckBoxX->Checked();
        options_.reverseY = CheckBoxY->Checked();
        options_.nandFlash = CheckBoxNBin->Checked();
        rotation_ = static_cast<Rotation>(std::clamp(RadioGroup2->ItemIndex(), 0, 2));
        const int frames = gif.FrameCount();
        // A GIF whose frames would run past the list's addresses is refused
        // before its first frame is drawn or written, not stopped after
        // gigabytes of them.
        CheckListRoom(frames * GifFrameDataSize(gif, format_, rotation_, options_.nandFlash));
        for (int i = 0; i < frames; ++i) ConvertFrame(gif, i, name);
        ++FileIndex;
        if (FileIndex < FileCount) {
            Timer1->SetInterval(50);
            Timer1->SetEnabled(true);
            return;
        }
        EndRun();
    } catch (...) {
        StopRun(name);
    }
}

void TForm6::ConvertFrame(const TGifImage& gif, int frame, const UnicodeString& name) {
    ProgressBar1->SetPosition(0);
    DrawGifFrame(gif, frame, FrameBitmap);
    // The previous frame's turned copy is released before the next is made:
    // the composite and one turned copy are all a step holds.
    RotatedBitmap = TBitmap();
    RotatedBitmap = pixmodo::RotateBitmap(FrameBitmap, rotation_);
    FrameWidth = RotatedBitmap.Width();
    FrameHeight = RotatedBitmap.Height();
    const int rows = FrameHeight;
    std::vector<std::uint8_t> data = EncodeGifFrame(
        RotatedBitmap, format_, options_, [this, rows](int done) { ShowRowProgress(done, rows); });
    CheckListRoom(static_cast<std::int64_t>(data.size()));
    DataSize = static_cast<std::int32_t>(data.size());
    // A frame missing from the bin would make every later address of the
    // list wrong: the run stops here.
    if (WriteBinFile(data) != 0) throw Exception(u"The frame was not written.");
    AddListLine(GifFrameLine(FrameWidth, FrameHeight, static_cast<std::uint32_t>(NextAddress),
                             static_cast<std::uint32_t>(DataSize), name, frame));
    NextAddress += DataSize;
    data.clear();
    data.shrink_to_fit();
    ProgressBar1->SetPosition(100);
    Application->ProcessMessages();
}

void TForm6::CheckListRoom(std::int64_t bytes) const {
    // Addresses and sizes are 32-bit values of the list.
    if (!FitsListAddresses(NextAddress, bytes)) throw Exception(u"The GIF data is too large.");
}

void TForm6::ShowRowProgress(int rowsDone, int rows) {
    const int position = static_cast<int>(std::int64_t{98} * rowsDone / rows);
    if (position != ProgressBar1->Position()) ProgressBar1->SetPosition(position);
    Application->ProcessMessages();
}

void TForm6::AddListLine(const UnicodeString& line) {
    listLines_.push_back(line);
    // The memo shows the line without the LF that ends a frame line's text.
    UnicodeString shown = line;
    if (!shown.empty() && shown.back() == u'\n') shown.pop_back();
    Memo1->Lines().Add(shown);
}

void TForm6::EndRun() {
    runActive_ = false;
    SetRunControlsEnabled(true);
    WriteAddrText();
    ShowMessage(u"Convert ok");
}

void TForm6::StopRun(const UnicodeString& failedItem) {
    Timer1->SetEnabled(false);
    runActive_ = false;
    SetRunControlsEnabled(true);
    Memo1->Lines().Add(u"Fail to convert " + failedItem);
}

void TForm6::SetRunControlsEnabled(bool enabled) {
    for (TControl* control :
         std::initializer_list<TControl*>{Button1, BtnSConvert, BtnAConvert, ListBox1}) {
        control->SetEnabled(enabled);
    }
}

// ------------------------------------------------------------------ output

void TForm6::SaveDialog1CanClose(bool& canClose) {
    DialogAccepted = 1;
    canClose = true;
}

int TForm6::AskBinFileName() {
    SaveDialog1.FileName = u"Gif-";
    SaveDialog1.Filter = u"*.bin";
    DialogAccepted = 0;
    SaveDialog1.Execute();
    if (DialogAccepted == 0) return -1;
    return TakeRunBinName(SaveDialog1.FileName, OutBinPath);
}

int TForm6::WriteBinFile(std::span<const std::uint8_t> data) {
    return AppendWholeToRunBin(OutBinPath, data);
}

int TForm6::WriteAddrText() { return ReplaceRunList(OutBinPath, AddrListBytes(listLines_)); }

}  // namespace pixmodo
