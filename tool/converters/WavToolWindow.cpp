// The WAV tool window: the WAV header view and the sample conversion.
#include "tool/converters/WavToolWindow.h"

#include "platform/Files.h"
#include "tool/converters/AddrList.h"
#include "tool/converters/ConverterFiles.h"

namespace pixmodo {

using namespace platform;

TForm7* Form7 = nullptr;

namespace {

// Shared by ParseWavFile and ConvertWavData for each failure of ReadWholeFile, including a file
// that is too large.
constexpr const char16_t* kOpenFailed = u"打开文件失败!";

// Returns the control with its own type, so that it can be created, placed and stored in one
// expression.
template <class Control>
Control* Placed(Control* control, int left, int top, int width, int height) {
    control->SetBounds(left, top, width, height);
    return control;
}

// Reads a whole file; false when it cannot be opened or read, or is too
// large to be held and counted in 32 bits.
bool ReadWholeFile(const AnsiString& path, std::vector<std::uint8_t>& bytes) {
    TFileHandle file = OpenFileRead(path);
    if (!file) return false;
    const long long size = file.Size();
    // Checked before the buffer is allocated, so a huge file costs no memory.
    if (size < 0 || size > kMaxWavFileSize) return false;
    bytes.assign(static_cast<std::size_t>(size), 0);
    long long done = 0;
    while (done < size) {
        // A read may deliver less than was asked for, so the loop goes on from done. Getting
        // nothing before size is reached counts as failure. An empty file skips the loop and
        // succeeds; ReadWavFixedPart then refuses it.
        const long long got = file.Read(bytes.data() + done, size - done);
        if (got <= 0) return false;
        done += got;
    }
    return true;
}

}  // namespace

TForm7::TForm7() : TForm("Form7") {
    SetCaption(u"WAV Tool");
    SetBorderIcons(TBorderIcons{true, true, false});
    SetClientSize(520, 340);
    CreateControls();
    CenterOnScreen();
}

TForm7::~TForm7() = default;

void TForm7::CreateControls() {
    Button1 = Placed(new TButton(this, "Button1", u"Input wav file"), 16, 12, 110, 28);
    Button2 = Placed(new TButton(this, "Button2", u"Convert"), 136, 12, 110, 28);
    // Stays disabled until ParseWavFile has accepted a file.
    Button2->SetEnabled(false);
    Button3 = Placed(new TButton(this, "Button3", u"Close"), 256, 12, 110, 28);
    EditFileName = Placed(new TEdit(this, "EditFileName"), 16, 48, 488, 22);

    GroupBox1 = Placed(new TGroupBox(this, "GroupBox1", u"WAV Message"), 16, 80, 240, 244);
    // The captions, names and member pointers are parallel arrays: entry i of each belongs to row
    // i, so a new row needs an entry in all of them and a higher loop limit.
    const char16_t* valueCaptions[] = {
        u"Wav file size:   ", u"PCM Format Tag:  ", u"Sound Channels:  ", u"SmaplesPerSec:  ",
        u"AvgBytesPerSec:  ", u"BitsPerSample:   ", u"Data Size:   "};
    const char* labelNames[] = {"Label1", "Label2", "Label3", "Label4",
                                "Label5", "Label6", "Label7"};
    TLabel** labels[] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7};
    for (int i = 0; i < 7; ++i) {
        *labels[i] = Placed(new TLabel(GroupBox1, labelNames[i], valueCaptions[i]), 10, 24 + 30 * i,
                            110, 20);
    }
    const char* editNames[] = {"EditWavFilesSize",  "EditPCMFormat",      "EditChannels",
                               "EditSamplesPerSec", "EditAvgBytesPerSec", "EditBitsPerSample",
                               "EditDataSize"};
    TEdit** edits[] = {&EditWavFilesSize,   &EditPCMFormat,     &EditChannels, &EditSamplesPerSec,
                       &EditAvgBytesPerSec, &EditBitsPerSample, &EditDataSize};
    for (int i = 0; i < 7; ++i) {
        *edits[i] = Placed(new TEdit(GroupBox1, editNames[i], u"0"), 124, 22 + 30 * i, 106, 22);
        (*edits[i])->SetReadOnly(true);
    }

    GroupBox2 = Placed(new TGroupBox(this, "GroupBox2", u"BIN Message"), 264, 80, 240, 244);
    Label8 = Placed(new TLabel(GroupBox2, "Label8", u"Sound Channels:   "), 10, 24, 110, 20);
    Label9 = Placed(new TLabel(GroupBox2, "Label9", u"BitsPerSample:   "), 10, 54, 110, 20);
    Label10 = Placed(new TLabel(GroupBox2, "Label10", u"BinDataSize:   "), 10, 84, 110, 20);
    Label11 = Placed(new TLabel(GroupBox2, "Label11", u"Speed:  "), 10, 114, 110, 20);
    ComboBoxChannel = Placed(new TComboBox(GroupBox2, "ComboBoxChannel"), 124, 22, 106, 22);
    // ChannelChoiceOf, WidthChoiceOf and SpeedFactorOf work from the item index alone, so the
    // order of the items in the three boxes must match them.
    ComboBoxChannel->Items().Assign({u"Left Channel", u"Right Channel", u"Two Channel"});
    // The box shows "Left Channel" with no item selected until a file
    // presets it (the text is set before any handler is attached).
    ComboBoxChannel->TypeText(u"Left Channel");
    EditBinDataSize = Placed(new TEdit(GroupBox2, "EditBinDataSize", u"0"), 124, 82, 106, 22);
    EditBinDataSize->SetReadOnly(true);
    ComboBoxBitSample = Placed(new TComboBox(GroupBox2, "ComboBoxBitSample"), 124, 52, 106, 22);
    ComboBoxBitSample->Items().Assign({u"8bits", u"16bits", u"??bits"});
    ComboBoxBitSample->SetItemIndex(0);
    ComboBoxSpeed = Placed(new TComboBox(GroupBox2, "ComboBoxSpeed"), 124, 112, 106, 22);
    ComboBoxSpeed->Items().Assign({u"1:1", u"1:2", u"1:4", u"1:8", u"1:16"});
    ComboBoxSpeed->SetItemIndex(0);

    OpenDialog1.Filter = u"(*.wav)|*.wav|WAV Files(*.wav)|*.wav";

    // The handlers are attached last, when all the controls they use exist and the preset items
    // are in place.
    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
    ComboBoxChannel->OnSelect = [this] { ComboBoxChannelSelect(); };
    ComboBoxBitSample->OnSelect = [this] { ComboBoxBitSampleSelect(); };
    ComboBoxSpeed->OnSelect = [this] { ComboBoxSpeedSelect(); };
}

// ------------------------------------------------------------ reading a file

void TForm7::Button1Click() {
    // ProcessMessages runs during a conversion, and reading another file then would change
    // WavHeaders and DataOffset under the running copy.
    if (converting_) return;
    OpenDialog1.Execute();  // a cancel reads the earlier choice again
    const UnicodeString& name = OpenDialog1.FileName;
    if (name.empty() || name.find(u'.') == UnicodeString::npos) return;
    EditFileName->SetText(name);
    // Kept because ConvertWavData reads the file again from this path.
    WavPath = UnicodeToAnsi(name);
    ParseWavFile(WavPath);
}

// Returns 1 only when the file cannot be read. A file that was read but cannot be converted also
// returns 0; WavValid holds that verdict.
int TForm7::ParseWavFile(const AnsiString& path) {
    std::vector<std::uint8_t> file;
    if (!ReadWholeFile(path, file)) {
        ShowMessage(kOpenFailed);
        return 1;
    }
    EditWavFilesSize->SetText(IntToStr(static_cast<long long>(file.size())));
    // The controls are disabled before anything is judged, so that an early return leaves Convert
    // off.
    Button2->SetEnabled(false);
    ComboBoxChannel->SetEnabled(false);
    ComboBoxBitSample->SetEnabled(false);
    // Starts at 1; the steps below can only clear it, so one objection is enough to refuse the
    // file.
    WavValid = 1;
    if (!ReadWavFixedPart(file, WavHeaders)) {
        // Too short to hold the RIFF header and the format chunk: nothing of
        // it is taken.
        WavValid = 0;
        ShowMessage(u"Error Chunk!");
        return 0;
    }
    // Needs the fields that ReadWavFixedPart has just stored. The walk follows even if the format
    // was refused, so the data size is still shown.
    ReadFmtChunk();
    const WavChunkWalk walk = WalkWavChunks(file, WavHeaders);
    if (walk.dataFound) {
        DataOffset = walk.dataOffset;
        ReadDataChunk();
    }
    // An unknown or cut-off chunk is reported but does not clear WavValid: if a data chunk was met
    // before it, the file can still be converted.
    if (walk.chunkError) ShowMessage(u"Error Chunk!");
    if (!walk.dataFound) WavValid = 0;
    if (WavValid == 1) {
        Button2->SetEnabled(true);
        ComboBoxChannel->SetEnabled(true);
        ComboBoxBitSample->SetEnabled(true);
    }
    return 0;
}

// Shows the format fields and presets the choices to match the file: one channel selects item 0,
// two select item 2, 8 bits select item 0 and 16 bits item 1. Other values clear WavValid. Both
// checks run, so a file with 6 channels of 24 bits brings up two messages.
void TForm7::ReadFmtChunk() {
    EditPCMFormat->SetText(IntToStr(WavHeaders.formatTag));
    EditChannels->SetText(IntToStr(WavHeaders.channels));
    if (WavHeaders.channels == 1) {
        ComboBoxChannel->SetItemIndex(0);
        ComboBoxChannel->SetEnabled(false);
    } else if (WavHeaders.channels == 2) {
        ComboBoxChannel->SetItemIndex(2);
        ComboBoxChannel->SetEnabled(true);
    } else {
        ShowMessage(u"Can't support " + IntToStr(WavHeaders.channels) + u" channels wav files");
        WavValid = 0;
    }
    EditSamplesPerSec->SetText(IntToStr(WavHeaders.samplesPerSec));
    EditAvgBytesPerSec->SetText(IntToStr(WavHeaders.avgBytesPerSec));
    EditBitsPerSample->SetText(IntToStr(WavHeaders.bitsPerSample));
    if (WavHeaders.bitsPerSample == 8) {
        ComboBoxBitSample->SetItemIndex(0);
        ComboBoxBitSample->SetEnabled(false);
    } else if (WavHeaders.bitsPerSample == 16) {
        ComboBoxBitSample->SetItemIndex(1);
        ComboBoxBitSample->SetEnabled(true);
    } else {
        WavValid = 0;
        ComboBoxBitSample->SetItemIndex(2);
        ShowMessage(u"Can't support " + IntToStr(WavHeaders.bitsPerSample) +
                    u" BitsPerSample wav files");
    }
}

void TForm7::ReadDataChunk() {
    // The size the file declares; the bin is made of the part of it that
    // the file holds.
    EditDataSize->SetText(IntToStr(WavHeaders.data.size));
    // dataBytes is cut to what the file holds, and ReadWholeFile limits that to kMaxWavFileSize,
    // so the cast cannot turn negative.
    BinDataSize = static_cast<std::int32_t>(WavHeaders.dataBytes);
    EditBinDataSize->SetText(IntToStr(BinDataSize));
}

// ---------------------------------------------------------------- choices

std::int32_t TForm7::CalcBinDataSize() {
    // Stores the result in BinDataSize as well as returning it. It runs on a changed choice and
    // again when a conversion starts, so the message below can appear at both moments.
    const BinSize size = WavBinDataSize(WavHeaders, ChannelChoiceOf(ComboBoxChannel->ItemIndex()),
                                        WidthChoiceOf(ComboBoxBitSample->ItemIndex()),
                                        SpeedFactorOf(ComboBoxSpeed->ItemIndex()));
    if (size.eightBitFileAsked16) {
        ShowMessage(u"8bits wav files,Please didn't select 16bits bin data");
    }
    BinDataSize = size.size;
    return BinDataSize;
}

void TForm7::ShowBinDataSize() {
    // A running conversion keeps the size it was started with.
    if (converting_) return;
    CalcBinDataSize();
    EditBinDataSize->SetText(IntToStr(BinDataSize));
}

// Channel, width and speed all enter the size, so the three handlers do the same recalculation.
void TForm7::ComboBoxChannelSelect() { ShowBinDataSize(); }
void TForm7::ComboBoxBitSampleSelect() { ShowBinDataSize(); }
void TForm7::ComboBoxSpeedSelect() { ShowBinDataSize(); }

// ------------------------------------------------------------- conversion

void TForm7::Button2Click() {
    // Runs the conversion in order: size, samples, file name, bin, text. A step that returns
    // non-zero ends the run. The samples are converted before the name is asked for, so a failed
    // conversion or a cancelled dialog writes no file.
    if (converting_) return;
    converting_ = true;
    SetControlsLocked(true);
    // The destructor undoes the lock on each return and on an exception, so no exit needs its own
    // cleanup. The controls are restored before converting_ is cleared. It runs after the closing
    // message, so the controls stay locked while that is shown.
    struct Unlock {
        TForm7& form;
        ~Unlock() {
            form.SampleBuffer.clear();
            form.SampleBuffer.shrink_to_fit();
            form.SetControlsLocked(false);
            form.converting_ = false;
        }
    } unlock{*this};

    // Calculated after locking, so that the size, the copied samples and the text rest on the same
    // choices.
    CalcBinDataSize();
    // Bytes that CopyKeptFrames does not reach stay 0. A negative size would become a huge
    // unsigned one, hence the max.
    SampleBuffer.assign(static_cast<std::size_t>(std::max(BinDataSize, 0)), 0);
    if (ConvertWavData() != 0) return;
    if (AskBinFileName() != 0) return;
    // A bin that could not be opened, or whose append was cut short and
    // taken back, holds none of these samples: a text or an "OK" would claim
    // them.
    if (WriteBinFile() != 0) return;
    // The qualifier is needed: inside the class the member WavInfoText hides the function of the
    // same name.
    WavInfoText = pixmodo::WavInfoText(
        EditFileName->Text(), ChannelChoiceOf(ComboBoxChannel->ItemIndex()),
        WidthChoiceOf(ComboBoxBitSample->ItemIndex()), WavHeaders.samplesPerSec,
        SpeedFactorOf(ComboBoxSpeed->ItemIndex()), BinDataSize);
    WriteAddrText();
    ShowMessage(u"OK");
}

void TForm7::SetControlsLocked(bool locked) {
    // While samples are copied the window handles messages; the controls
    // that could start a second conversion, read another file or change the
    // choices wait until it ends.
    TControl* controls[] = {Button1, Button2, ComboBoxChannel, ComboBoxBitSample, ComboBoxSpeed};
    if (locked) {
        // The earlier states are saved because a control may already have been disabled. Locking
        // twice in a row would save the disabled states and lose the real ones.
        lockedStates_.clear();
        for (TControl* control : controls) {
            lockedStates_.push_back(control->Enabled());
            control->SetEnabled(false);
        }
        return;
    }
    // The states were pushed in the order of controls, so index i fits both. Without an earlier
    // lock the list is empty and nothing changes.
    for (std::size_t i = 0; i < lockedStates_.size(); ++i) {
        controls[i]->SetEnabled(lockedStates_[i]);
    }
    lockedStates_.clear();
}

// Reads the file afresh but uses the headers from the last parse. If the file has become shorter
// since, CopyKeptFrames stops at its new end.
int TForm7::ConvertWavData() {
    std::vector<std::uint8_t> file;
    if (!ReadWholeFile(WavPath, file)) {
        ShowMessage(kOpenFailed);
        return 1;
    }
    // The width choice matters for 16-bit files only; others go to Convert8To8 whatever the box
    // says.
    if (WavHeaders.bitsPerSample == 16) {
        switch (WidthChoiceOf(ComboBoxBitSample->ItemIndex())) {
            case WidthChoice::Bits8:
                return Convert16To8(file);
            case WidthChoice::Bits16:
                return Convert16To16(file);
            case WidthChoice::Other:
            default:
                ShowMessage(u"Can't suport this bits");
                return 1;
        }
    }
    return Convert8To8(file);
}

int TForm7::Convert16To16(std::span<const std::uint8_t> file) {
    return RunConverter(Converter::From16To16, file);
}

int TForm7::Convert16To8(std::span<const std::uint8_t> file) {
    return RunConverter(Converter::From16To8, file);
}

int TForm7::Convert8To8(std::span<const std::uint8_t> file) {
    return RunConverter(Converter::From8To8, file);
}

int TForm7::RunConverter(Converter converter, std::span<const std::uint8_t> file) {
    FramePick pick;
    // Refuses one channel with "Two Channel" selected, and two channels with no item selected.
    if (!PickFrameBytes(converter, WavHeaders.channels,
                        ChannelChoiceOf(ComboBoxChannel->ItemIndex()), pick)) {
        ShowMessage(u"Don't support this format!");
        return 1;
    }
    // SampleBuffer already has the size from CalcBinDataSize, which bounds the copy. Handling
    // messages after each kept frame lets the window react, but handlers then run in mid-copy:
    // none of them may resize SampleBuffer.
    CopyKeptFrames(file, DataOffset, WavHeaders.dataBytes, pick,
                   SpeedFactorOf(ComboBoxSpeed->ItemIndex()), SampleBuffer,
                   [] { Application->ProcessMessages(); });
    return 0;
}

// ------------------------------------------------------------------ output

int TForm7::AskBinFileName() {
    SaveDialog1.FileName = u"Wav-";
    SaveDialog1.Filter = u"*.bin";
    // Cancelling gives -1; Button2Click tests only for non-zero and ends without a message of its
    // own.
    if (!SaveDialog1.Execute()) return -1;
    return TakeRunBinName(SaveDialog1.FileName, OutBinPath);
}

// Uses the OutBinPath passed to TakeRunBinName, so AskBinFileName has to come first.
int TForm7::WriteBinFile() { return AppendWholeToRunBin(OutBinPath, SampleBuffer); }

// Button2Click must have filled WavInfoText before this call.
int TForm7::WriteAddrText() { return ReplaceRunList(OutBinPath, WavInfoText); }

void TForm7::Button3Click() { Close(); }

}  // namespace pixmodo
