// The bin file combiner window.
#include "tool/flashimage/CombinerWindow.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "tool/converters/AddrList.h"
#include "tool/flashimage/ImageLayout.h"
#include "tool/flashimage/PathRules.h"

namespace pixmodo {

using namespace platform;

TForm5* Form5 = nullptr;

namespace {

// Data is copied and gaps are filled in pieces of this size, so that no row
// needs a buffer of its whole size, however large its start or its file.
constexpr long long kCopyChunk = 1 << 20;

enum CombineResult { kCombined = 0, kWriteFailed = 3 };

// Hands the control back so that creating, placing and storing it fit in one expression.
template <class Control>
Control* Placed(Control* control, int left, int top, int width, int height) {
    control->SetBounds(left, top, width, height);
    return control;
}

// Writes `count` bytes of `value`; false when a write fails or stops.
bool WriteFill(TFileHandle& file, std::uint8_t value, long long count) {
    // `count` must not be negative, which PlanCombine ensures by never placing a row before the
    // end of the last one. A gap of 2.5 MiB goes out as 1 MiB, 1 MiB and 0.5 MiB from this one
    // buffer; a gap of 0 writes nothing.
    const std::vector<std::uint8_t> fill(static_cast<std::size_t>(std::min(count, kCopyChunk)),
                                         value);
    while (count > 0) {
        const long long piece = std::min<long long>(count, static_cast<long long>(fill.size()));
        if (!file.WriteAll(fill.data(), piece)) return false;
        count -= piece;
    }
    return true;
}

}  // namespace

// CreateControls has to run before anything here uses a button or the memo. The file buttons of
// the second to sixth rows start disabled, and PickRowFile enables each one once the row above it
// has taken a file.
TForm5::TForm5() : TForm("Form5") {
    SetCaption(u"BinFile Combine");
    SetBorderIcons(TBorderIcons{true, false, false});
    SetClientSize(720, 420);
    CreateControls();
    OnShow = [this] { FormShow(); };
    for (TButton* button : {Button2, Button3, Button6, Button7, Button8}) {
        button->SetEnabled(false);
    }
    Memo1->Lines().Clear();
    CenterOnScreen();
}

void TForm5::CreateControls() {
    Label1 = Placed(new TLabel(this, "Label1", u"Files   "), 10, 8, 300, 18);
    Label2 = Placed(new TLabel(this, "Label2", u"Start Address  "), 420, 8, 100, 18);
    Label3 = Placed(new TLabel(this, "Label3", u"Length(bytes)   "), 530, 8, 100, 18);

    // Row r at height 30 + 32 r: path, start, length, button.
    auto path = [this](const char* name, int row) {
        auto* edit = Placed(new TEdit(this, name), 10, 30 + 32 * row, 400, 24);
        edit->SetReadOnly(true);
        return edit;
    };
    auto start = [this](const char* name, int row) {
        return Placed(new TEdit(this, name, u"0"), 420, 30 + 32 * row, 100, 24);
    };
    auto length = [this](const char* name, int row) {
        auto* edit = Placed(new TEdit(this, name, u"0"), 530, 30 + 32 * row, 100, 24);
        edit->SetReadOnly(true);
        return edit;
    };
    auto button = [this](const char* name, const UnicodeString& caption, int row) {
        return Placed(new TButton(this, name, caption), 640, 30 + 32 * row, 70, 24);
    };

    Edit1 = path("Edit1", 0);
    Edit2 = start("Edit2", 0);
    // PlanCombine places the first row at 0 whatever its start field says, so this start cannot be
    // typed.
    Edit2->SetReadOnly(true);
    Edit3 = length("Edit3", 0);
    Button1 = button("Button1", u"File 1", 0);
    Button2 = button("Button2", u"File 2", 1);
    Button3 = button("Button3", u"File 3", 2);
    // The top of 226 holds only until the SetTop calls below move both buttons to 222, eight
    // pixels under the last row, which ends at 30 + 32 * 5 + 24 = 214.
    Button4 = Placed(new TButton(this, "Button4", u"File Combine"), 420, 226, 140, 28);
    Edit4 = path("Edit4", 1);
    Edit5 = start("Edit5", 1);
    Edit6 = length("Edit6", 1);
    Edit7 = path("Edit7", 2);
    Edit8 = start("Edit8", 2);
    Edit9 = length("Edit9", 2);
    Button5 = Placed(new TButton(this, "Button5", u"Close"), 570, 226, 140, 28);
    Memo1 = new TMemo(this, "Memo1");
    Memo1->SetAlign(TAlign::alBottom);
    Memo1->SetHeight(150);
    Memo1->SetColor(clGrayText);
    Memo1->SetScrollBars(TScrollStyle::ssVertical);
    Edit10 = path("Edit10", 3);
    Edit11 = start("Edit11", 3);
    Edit12 = length("Edit12", 3);
    Edit13 = path("Edit13", 4);
    Edit14 = start("Edit14", 4);
    Edit15 = length("Edit15", 4);
    Edit16 = path("Edit16", 5);
    Edit17 = start("Edit17", 5);
    Edit18 = length("Edit18", 5);
    Button6 = button("Button6", u"File 4", 3);
    Button7 = button("Button7", u"File 5", 4);
    Button8 = button("Button8", u"File 6", 5);
    // The buttons sit on their rows; "File Combine" and "Close" below them.
    Button4->SetTop(30 + 32 * 6);
    Button5->SetTop(30 + 32 * 6);

    // Maps a 0-based row to its path, start, length and button, and must follow the creation of
    // all of them because it copies the pointers. The button numbers do not run with the rows:
    // Button4 and Button5 are "File Combine" and "Close", so the fourth row has Button6.
    rows_ = {
        RowControls{Edit1, Edit2, Edit3, Button1},    RowControls{Edit4, Edit5, Edit6, Button2},
        RowControls{Edit7, Edit8, Edit9, Button3},    RowControls{Edit10, Edit11, Edit12, Button6},
        RowControls{Edit13, Edit14, Edit15, Button7}, RowControls{Edit16, Edit17, Edit18, Button8}};

    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
    Button6->OnClick = [this] { Button6Click(); };
    Button7->OnClick = [this] { Button7Click(); };
    Button8->OnClick = [this] { Button8Click(); };
    Button4->OnClick = [this] { Button4Click(); };
    Button5->OnClick = [this] { Button5Click(); };
    // Only the first five starts get a key handler. Edit17 belongs to the last row, which has no
    // row after it to move.
    Edit2->OnKeyUp = [this](Word& key, TShiftState shift) { Edit2KeyUp(key, shift); };
    Edit5->OnKeyUp = [this](Word& key, TShiftState shift) { Edit5KeyUp(key, shift); };
    Edit8->OnKeyUp = [this](Word& key, TShiftState shift) { Edit8KeyUp(key, shift); };
    Edit11->OnKeyUp = [this](Word& key, TShiftState shift) { Edit11KeyUp(key, shift); };
    Edit14->OnKeyUp = [this](Word& key, TShiftState shift) { Edit14KeyUp(key, shift); };
    Realign();
}

// ------------------------------------------------------------------ events

void TForm5::FormShow() {
    for (TEdit* edit : {Edit2, Edit3, Edit5, Edit6, Edit8, Edit9, Edit11, Edit12, Edit14, Edit15,
                        Edit17, Edit18}) {
        edit->AddNumbersOnlyStyle();
    }
}

void TForm5::Button5Click() { Close(); }

void TForm5::Button1Click() { PickRowFile(0); }
void TForm5::Button2Click() { PickRowFile(1); }
void TForm5::Button3Click() { PickRowFile(2); }
void TForm5::Button6Click() { PickRowFile(3); }
void TForm5::Button7Click() { PickRowFile(4); }
void TForm5::Button8Click() { PickRowFile(5); }

void TForm5::Edit2KeyUp(Word&, TShiftState) { RechainAfter(0); }
void TForm5::Edit5KeyUp(Word&, TShiftState) { RechainAfter(1); }
void TForm5::Edit8KeyUp(Word&, TShiftState) { RechainAfter(2); }
void TForm5::Edit11KeyUp(Word&, TShiftState) { RechainAfter(3); }
void TForm5::Edit14KeyUp(Word&, TShiftState) { RechainAfter(4); }

// ------------------------------------------------------------------- rows

std::int32_t TForm5::AnsiToInt(const AnsiString& text) const { return StrToInt(text); }

// The number is signed and 32 bits wide. Text that is no number, such as an emptied field, raises
// an exception, so callers read the values before they change anything that depends on them.
std::int32_t TForm5::EditValue(const TEdit* edit) const {
    return AnsiToInt(UnicodeToAnsi(edit->Text()));
}

// Takes a file into a row: path, chained start, length, then the button of the next row. The file
// is opened here only to learn its size; Button4Click opens it again for its bytes and checks the
// length noted here against it.
void TForm5::PickRowFile(int row) {
    OpenDialog1.FileName = u"*.bin";
    OpenDialog1.Filter = u"*.bin";
    if (!OpenDialog1.Execute() || OpenDialog1.FileName.empty()) return;
    const RowControls& controls = rows_[static_cast<std::size_t>(row)];
    const WideString chosen = OpenDialog1.FileName;
    controls.Path->SetText(chosen);

    TFileHandle file = CreateFileRW(chosen);
    if (!file) {
        ShowMessage(u"The file might not be accessibl.");
        return;
    }
    // Every failure in this block, including a start in the row above that is no number, ends in
    // the single message of the catch.
    try {
        const long long size = file.Size();
        // Lengths are signed 32-bit values: a larger file has no length.
        if (size < 0 || size > std::numeric_limits<std::int32_t>::max()) {
            throw Exception(u"The file is too large.");
        }
        // A picked file is placed directly after the row above: with a start of 4096 and a length
        // of 512 there, this row starts at 4608. The first row has nothing above it and keeps its
        // start.
        if (row > 0) {
            const RowControls& previous = rows_[static_cast<std::size_t>(row - 1)];
            const std::optional<std::int32_t> start =
                ChainedStart(EditValue(previous.Start), EditValue(previous.Length));
            if (!start) throw Exception(u"The start address is out of range.");
            controls.Start->SetText(IntToStr(*start));
        }
        controls.Length->SetText(IntToStr(size));
    } catch (...) {
        file.Close();
        ShowMessage(u"Fail to Open the file");
        return;
    }
    file.Close();

    // An empty second row ends both the plan and the rechaining right after the first. The fourth
    // to sixth rows keep their texts but are not reached until the second and third have files
    // again.
    if (row == 0) {
        for (int cleared : {1, 2}) {
            rows_[cleared].Path->SetText(u"");
            rows_[cleared].Start->SetText(u"0");
            rows_[cleared].Length->SetText(u"0");
        }
    }
    if (row + 1 < kCombineRows) rows_[static_cast<std::size_t>(row + 1)].Button->SetEnabled(true);
}

// Runs at each key release in a start field and moves the rows below so that they follow the typed
// row without gaps.
void TForm5::RechainAfter(int row) {
    const RowControls& typed = rows_[static_cast<std::size_t>(row)];
    // A start has no meaning without a file, so whatever was typed goes back to 0.
    if (typed.Path->Text().empty()) {
        typed.Start->SetText(u"0");
        typed.Length->SetText(u"0");
        return;
    }
    std::array<bool, kCombineRows> hasPath{};
    for (int i = 0; i < kCombineRows; ++i) hasPath[i] = !rows_[i].Path->Text().empty();
    // The order matters, because each pass reads the start that the pass before has just written.
    // With 1000 typed into a row of length 200, the next row gets 1200, and if that one is 50 long
    // the row after it gets 1250.
    for (int next : RowsToRechain(hasPath, row)) {
        const RowControls& previous = rows_[static_cast<std::size_t>(next - 1)];
        const std::optional<std::int32_t> start =
            ChainedStart(EditValue(previous.Start), EditValue(previous.Length));
        // Rows above this one already show their new starts, while this row and those below keep
        // their old ones.
        if (!start) throw EConvertError(u"The start address is out of range.");
        rows_[static_cast<std::size_t>(next)].Start->SetText(IntToStr(*start));
    }
}

// ---------------------------------------------------------------- combine

void TForm5::Button4Click() {
    // Every row is read before the dialog: a start that is no number stops
    // the combine here, through the exception box.
    std::array<bool, kCombineRows> pathInCodePage{};
    // A path that does not fit the code page is only marked here. The opening loop further down
    // leaves such a row's input closed and stops with "Can't open".
    for (int i = 0; i < kCombineRows; ++i) {
        pathInCodePage[i] = TryUnicodeToAnsi(rows_[i].Path->Text(), RowPaths[i]);
    }
    // All six rows are converted, so a bad number stops the combine even in a row without a file.
    for (int i = 0; i < kCombineRows; ++i) {
        RowStarts[i] = EditValue(rows_[i].Start);
        RowLengths[i] = EditValue(rows_[i].Length);
    }

    SaveDialog1.FileName = u"*.bin";
    SaveDialog1.Filter = u"*.bin";
    if (!SaveDialog1.Execute()) return;
    if (SaveDialog1.FileName.empty()) {
        ShowMessage(u"Error file's name");
        return;
    }
    // OutputPath stays in the window because WriteAddrText derives the list's name from it after
    // the combine.
    const bool outputInCodePage = TryUnicodeToAnsi(SaveDialog1.FileName, OutputPath);
    const AnsiString outputName = WithExtension(OutputPath, ".bin");

    std::array<CombineRow, kCombineRows> layoutRows{};
    for (int i = 0; i < kCombineRows; ++i) {
        layoutRows[i] = CombineRow{!RowPaths[i].empty(), RowStarts[i], RowLengths[i]};
    }
    // The start fields may overlap, for instance after a longer file was picked into a middle row,
    // since that does not move the rows below. The plan's offsets, not the typed starts, decide
    // where the data goes.
    const CombinePlan plan = PlanCombine(layoutRows);
    // Each length fits in 31 bits, but their sum need not: three files of almost 2 GiB would end
    // near 6 GiB. The check comes before any file is opened.
    if (plan.TooLarge) {
        ShowMessage(u"The combined file is too large.");
        return;
    }

    // The list is written last: as the output or a row's file it would
    // replace the combined bytes or an input. (The output as a row's file
    // is kept apart by the lock of its open.)
    if (outputInCodePage) {
        std::vector<AnsiString> written = {outputName};
        for (const CombinePlacement& placed : plan.Rows)
            if (pathInCodePage[placed.Row]) written.push_back(RowPaths[placed.Row]);
        if (SameFileAsAny(AddrListPath("", OutputPath), written)) {
            ShowMessage(u"Error file's name");
            return;
        }
    }

    Sleep(50);
    // Opening does not empty an existing file; its old bytes stay until WriteRows starts. A name
    // outside the code page gives an empty handle and so takes the same way out as a failed open.
    TFileHandle output = outputInCodePage ? CreateFileRW(outputName) : TFileHandle();
    if (!output) {
        ShowMessage(u"Can't open " + AnsiToUnicode(outputName));
        return;
    }
    // WriteAddrText saves the memo's lines as the list, so lines of an earlier combine must be
    // gone before WriteRows adds its own.
    Memo1->Lines().Clear();

    // Every row's file is opened, and checked to still hold its length,
    // before the first byte of the output changes: a combine that cannot be
    // completed leaves the output as it was.
    std::array<TFileHandle, kCombineRows> inputs;
    for (const CombinePlacement& placed : plan.Rows) {
        const AnsiString& path = RowPaths[placed.Row];
        Sleep(50);
        // A file that has gone is not created again: it would add bytes
        // that were never picked.
        if (pathInCodePage[placed.Row] && FileExists(path)) inputs[placed.Row] = CreateFileRW(path);
        if (!inputs[placed.Row]) {
            ShowMessage(u"Can't open " + AnsiToUnicode(path));
            return;
        }
        // A file that has grown since it was picked passes, and only its first Length bytes are
        // copied. A negative size, which reports an error, fails here too because Length is never
        // below 0.
        if (inputs[placed.Row].Size() < placed.Length) {
            ShowMessage(u"The file is shorter than its length: " + AnsiToUnicode(path));
            return;
        }
    }

    if (WriteRows(output, plan, inputs) != kCombined) {
        ShowMessage(u"Fail to write the file.");
        return;
    }
    for (TFileHandle& input : inputs) input.Close();
    output.Close();
    // Must come after WriteRows, which has put one line per placed row into the memo.
    WriteAddrText();
    ShowMessage(u"Combine over");
}

// Writes strictly forward and never seeks to an offset: gaps and data add up to it. With 100 bytes
// in the first row and a second row of 50 bytes starting at 256, the gap is 156 and the output
// ends at 306.
int TForm5::WriteRows(TFileHandle& output, const CombinePlan& plan,
                      std::array<TFileHandle, kCombineRows>& inputs) {
    // The output is replaced: the rows from its first byte, cut after the
    // last, so that the lines tell where each row stands.
    if (output.Seek(0, TSeekOrigin::Begin) != 0) return kWriteFailed;
    std::vector<std::uint8_t> buffer;
    for (const CombinePlacement& placed : plan.Rows) {
        // The line is built from the plan, so it shows the real offset even where the typed start
        // was moved.
        Memo1->Lines().Add(CombineLine(static_cast<std::uint32_t>(placed.Offset),
                                       static_cast<std::uint32_t>(placed.Length),
                                       AnsiToUnicode(RowPaths[placed.Row])));
        if (!WriteFill(output, 0xFF, placed.Gap)) return kWriteFailed;
        TFileHandle& input = inputs[placed.Row];
        for (long long left = placed.Length; left > 0;) {
            const long long piece = std::min(left, kCopyChunk);
            // Zeroing for every piece matters because the buffer is reused: after a short read it
            // would otherwise still hold bytes of the piece before. The full piece is written in
            // any case, which keeps the later rows at their offsets.
            buffer.assign(static_cast<std::size_t>(piece), 0x00);
            // A file cut short while it is read gives 0x00 for what is gone.
            for (long long got = 0; got < piece;) {
                const long long read = input.Read(buffer.data() + got, piece - got);
                if (read <= 0) break;
                got += read;
            }
            if (!output.WriteAll(buffer.data(), piece)) return kWriteFailed;
            left -= piece;
        }
        input.Close();
    }
    // Without the cut, an older and longer output would keep its tail behind the last row. When no
    // file is picked, the plan is empty and the output is cut to 0 bytes.
    if (!output.Truncate(plan.Size)) return kWriteFailed;
    return kCombined;
}

// Returns 0 when the list is written, 1 without an output path, 2 when the list cannot be opened
// and 3 when writing fails; each failure shows its own message.
int TForm5::WriteAddrText() {
    if (OutputPath.empty()) {
        ShowMessage(u"The file does not exist.");
        return 1;
    }
    TFileHandle list = CreateFileRW(AddrListPathOf(AnsiToUnicode(OutputPath)));
    if (!list) {
        ShowMessage(u"The file might not be accessibl.");
        return 2;
    }
    const std::string bytes = AddrListBytes(Memo1->Lines().ToVector());
    const long long size = static_cast<long long>(bytes.size());
    // The three steps run in this order and stop at the first failure. Cutting last removes what a
    // longer earlier list would leave behind the new text.
    if (list.Seek(0, TSeekOrigin::Begin) != 0 || !list.WriteAll(bytes.data(), size) ||
        !list.Truncate(size)) {
        ShowMessage(u"Fail to write the file.");
        return 3;
    }
    return 0;
}

}  // namespace pixmodo
