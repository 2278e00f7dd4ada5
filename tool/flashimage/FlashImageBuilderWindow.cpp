// The flash image builder window: its controls, the bin list and the command list.
#include "tool/flashimage/FlashImageBuilderWindow.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Process.h"
#include "tool/flashimage/BuilderFiles.h"
#include "tool/flashimage/ModuleInfo.h"
#include "tool/flashimage/PathRules.h"
#include "tool/flashimage/ProjectFile.h"

namespace pixmodo {

TForm8* Form8 = nullptr;

namespace {

using platform::AnsiString;
using platform::AnsiToUnicode;
using platform::UnicodeToAnsi;

// 128 * 1024 bytes. MakeBin fills the first ImageSize bytes and writes them out, so no image size
// may exceed this.
constexpr std::size_t kInfoImageBytes = 0x20000;

platform::TButton* MakeButton(platform::TWinControl* parent, const char* name,
                              const char16_t* caption, int top, std::function<void()> onClick) {
    auto* button = new platform::TButton(parent, name, caption);
    button->SetBounds(8, top, 140, 28);
    button->OnClick = std::move(onClick);
    return button;
}

}  // namespace

TForm8::TForm8()
    : TForm("Form8"),
      InfoImage(kInfoImageBytes, 0xFF),
      Layout(InfoImage, Sets, DiskLayoutFiles(),
             [this](const AnsiString& text) { ShowText(text); }) {
    // WriteOutputs waits through Pause and MakeBin takes the build time from Clock; both are
    // callable members, so either can be exchanged without touching the build steps.
    Pause = [](int milliseconds) { platform::Sleep(milliseconds); };
    Clock = [] {
        const platform::TSystemTime now = platform::GetLocalTime();
        return BuildTime{now.Year, now.Month, now.Day, now.Hour, now.Minute, now.Second};
    };
    BuildControls();
    // RunSaveDialog ignores the result of Execute and relies on this handler; without it each save
    // would count as cancelled.
    SaveDialog1.OnCanClose = [this](bool& canClose) { SaveDialog1CanClose(canClose); };
}

TForm8::~TForm8() = default;

// Nests the controls from the outside in: the scroll box fills the window, the bin group lies at
// its top and the command group takes the rest. Inside each group the button panel is aligned
// right and the list fills what remains. ListBox1 and ListBox2 are the working data of the window:
// the build reads the bin names and the command lines from them.
void TForm8::BuildControls() {
    using platform::TAlign;
    SetCaption(u"Pixmodo Tool  New C0C3Test");
    SetBorderIcons({true, false, false});
    SetFont({u"Tahoma", 13});
    SetClientSize(1000, 700);

    ScrollBox1 = new platform::TScrollBox(this, "ScrollBox1");
    ScrollBox1->SetAlign(TAlign::alClient);

    GroupBox1 = new platform::TGroupBox(ScrollBox1, "GroupBox1", u"Bin Files");
    GroupBox1->SetAlign(TAlign::alTop);
    GroupBox1->SetHeight(300);
    Panel1 = new platform::TPanel(GroupBox1, "Panel1");
    Panel1->SetAlign(TAlign::alRight);
    Panel1->SetWidth(156);
    ListBox1 = new platform::TListBox(GroupBox1, "ListBox1");
    ListBox1->SetAlign(TAlign::alClient);
    ListBox1->SetColor(platform::clInfoBk);
    // Top to bottom on screen: Input Bin Files, Delete, Move UP, Move Down,
    // Close, Make Bin, Portscope.
    BtnAddAll =
        MakeButton(Panel1, "BtnAddAll", u"Input Bin Files", 8, [this] { BtnAddAllClick(); });
    BtnClose = MakeButton(Panel1, "BtnClose", u"Close", 136, [this] { BtnCloseClick(); });
    BtnDN = MakeButton(Panel1, "BtnDN", u"Move Down", 104, [this] { BtnDNClick(); });
    BtnUP = MakeButton(Panel1, "BtnUP", u"Move UP", 72, [this] { BtnUPClick(); });
    BtnRemove = MakeButton(Panel1, "BtnRemove", u"Delete", 40, [this] { BtnRemoveClick(); });
    Button1 = MakeButton(Panel1, "Button1", u"Make Bin", 168, [this] { Button1Click(); });
    BtnPortscope =
        MakeButton(Panel1, "BtnPortscope", u"Portscope", 200, [this] { BtnPortscopeClick(); });
    // Hidden, so the user cannot change it, but MakeBin still reads it to choose between the two
    // image sizes.
    CheckBoxNFBIN = new platform::TCheckBox(Panel1, "CheckBoxNFBIN", u"128K Info Bin", true);
    CheckBoxNFBIN->SetBounds(8, 236, 140, 20);
    CheckBoxNFBIN->SetVisible(false);

    GroupBox3 = new platform::TGroupBox(ScrollBox1, "GroupBox3", u"Command List");
    GroupBox3->SetAlign(TAlign::alClient);
    Edit1 = new platform::TEdit(GroupBox3, "Edit1");
    Edit1->SetAlign(TAlign::alTop);
    Edit1->SetColor(platform::clSilver);
    Edit1->SetFont({u"Tahoma", 16});
    Edit1->OnKeyDown = [this](platform::Word& key, platform::TShiftState shift) {
        Edit1KeyDown(key, shift);
    };
    StatusBar1 = new platform::TStatusBar(GroupBox3, "StatusBar1");
    StatusBar1->SetAlign(TAlign::alBottom);
    Panel2 = new platform::TPanel(GroupBox3, "Panel2");
    Panel2->SetAlign(TAlign::alRight);
    Panel2->SetWidth(156);
    ListBox2 = new platform::TListBox(GroupBox3, "ListBox2");
    ListBox2->SetAlign(TAlign::alClient);
    ListBox2->SetColor(platform::clMoneyGreen);
    ListBox2->OnClick = [this] { ListBox2Click(); };
    BtnInsert = MakeButton(Panel2, "BtnInsert", u"Insert Command", 8, [this] { BtnInsertClick(); });
    BtnRemCmd =
        MakeButton(Panel2, "BtnRemCmd", u"Delete Command", 40, [this] { BtnRemCmdClick(); });
    BtnUpCmd = MakeButton(Panel2, "BtnUpCmd", u"Command UP", 72, [this] { BtnUpCmdClick(); });
    BtnDnCmd = MakeButton(Panel2, "BtnDnCmd", u"Command Down", 104, [this] { BtnDnCmdClick(); });
    BtnInput =
        MakeButton(Panel2, "BtnInput", u"Input Command List", 136, [this] { BtnInputClick(); });
    BtnSave = MakeButton(Panel2, "BtnSave", u"Save Command List", 168, [this] { BtnSaveClick(); });
    ListBox3 = new platform::TListBox(GroupBox3, "ListBox3");
    ListBox3->SetVisible(false);
    Memo1 = new platform::TMemo(GroupBox3, "Memo1");
    Memo1->SetVisible(false);
    Memo1->SetScrollBars(platform::TScrollStyle::ssBoth);
    // The trace lines that CompileCommands adds follow this first line.
    Memo1->Lines().Add(u"Memo1");

    SetWindowState(platform::TWindowState::wsMaximized);
}

// The namespace must be named here; without it the member would call itself without end.
AnsiString TForm8::FolderOfPath(const AnsiString& path) { return pixmodo::FolderOfPath(path); }

void TForm8::ShowText(const AnsiString& text) const { platform::ShowMessage(AnsiToUnicode(text)); }

// Builds a new list at each call, in list order. The order check, the module settings, the
// compiler and the save each take their own copy, so they see the list as it stands at that
// moment.
std::vector<AnsiString> TForm8::CommandListLines() const {
    std::vector<AnsiString> lines;
    const platform::TStrings& items = ListBox2->Items();
    lines.reserve(static_cast<std::size_t>(items.Count()));
    for (int i = 0; i < items.Count(); ++i) lines.push_back(UnicodeToAnsi(items.Strings(i)));
    return lines;
}

// MakeBin keeps this copy in Layout.Bins, and WriteOutputs matches its indexes with the counted
// sizes; the order of names therefore has to stay fixed during a build.
std::vector<AnsiString> TForm8::BinListLines() const {
    std::vector<AnsiString> lines;
    const platform::TStrings& items = ListBox1->Items();
    for (int i = 0; i < items.Count(); ++i) lines.push_back(UnicodeToAnsi(items.Strings(i)));
    return lines;
}

// ------------------------------------------------------------ bin list

void TForm8::BtnAddAllClick() {
    try {
        // The preset name doubles as the sign of a cancel: if it is still there after Execute,
        // nothing was chosen.
        OpenDialog1.FileName = u"*.bin";
        OpenDialog1.Filter = u"*.bin";
        OpenDialog1.InitialDir = AnsiToUnicode(BinFolder.empty() ? CurrentFolder() : BinFolder);
        OpenDialog1.Execute();  // a cancel leaves the name as it was preset
        const AnsiString name = UnicodeToAnsi(OpenDialog1.FileName);
        // A file name on Windows cannot hold "*", so a real choice does not match here.
        if (name.empty() || name.find("*.bin") != AnsiString::npos) return;
        // The chosen file only tells the folder; all matching bins of that folder are listed.
        ListBinFolder(name);
    } catch (const platform::Exception&) {
        ShowText("Fail to Open the file");
        return;
    }
    // Goes on to ask for the project file, starting in the bin folder just set. A cancel or a
    // failure above returns before this.
    LoadProjectFile(1);
}

// Replaces the whole list, so an order made with the move buttons is lost. The order counts:
// within one kind, WriteOutputs writes the bins as they are listed.
void TForm8::ListBinFolder(const AnsiString& path) {
    BinFolder = FolderOfPath(path);
    ListBox1->Items().Clear();
    for (const AnsiString& name : FolderEntryNames(BinFolder)) {
        // The part after the first dot must be exactly "bin" in lower case. For "a.b.bin" that
        // part is "b.bin", so the file is left out, as is "a.BIN".
        const std::size_t dot = name.find('.');
        if (dot != AnsiString::npos && name.compare(dot + 1, AnsiString::npos, "bin") == 0)
            ListBox1->Items().Add(AnsiToUnicode(name));
    }
}

void TForm8::BtnUPClick() {
    const int n = ListBox1->Items().Count();
    const int s = ListBox1->ItemIndex();
    // An index below 1 is either no selection (-1) or the first line, which has nothing above it.
    if (n < 2 || s < 1) return;
    ListBox1->Items().Exchange(s, s - 1);
    // The selection follows the moved line, so that repeated clicks carry it further.
    ListBox1->SetItemIndex(s - 1);
}

void TForm8::BtnDNClick() {
    const int n = ListBox1->Items().Count();
    const int s = ListBox1->ItemIndex();
    // With 5 lines the last index that can move down is 3.
    if (n < 2 || s < 0 || s > n - 2) return;
    ListBox1->Items().Exchange(s, s + 1);
    ListBox1->SetItemIndex(s + 1);
}

void TForm8::BtnRemoveClick() {
    const int n = ListBox1->Items().Count();
    const int s = ListBox1->ItemIndex();
    // The first line cannot be deleted, so this button does not empty the list.
    if (n < 2 || s < 1) return;
    ListBox1->Items().Delete(s);
    // With no selection left, a second click deletes nothing until a line is chosen again.
    ListBox1->SetItemIndex(-1);
}

// Only hides the window; its lists and remembered folders stay for the next showing.
void TForm8::BtnCloseClick() { Hide(); }

void TForm8::BtnPortscopeClick() { platform::StartProgram("Portscope_V1.6.exe"); }

// -------------------------------------------------------- command list

void TForm8::BtnUpCmdClick() {
    const int n = ListBox2->Items().Count();
    const int s = ListBox2->ItemIndex();
    if (n < 2 || s < 1) return;
    ListBox2->Items().Exchange(s, s - 1);
    ListBox2->SetItemIndex(s - 1);
}

void TForm8::BtnDnCmdClick() {
    const int n = ListBox2->Items().Count();
    const int s = ListBox2->ItemIndex();
    // The last line has no line below it to change places with.
    if (n < 2 || s < 0 || s > n - 2) return;
    ListBox2->Items().Exchange(s, s + 1);
    ListBox2->SetItemIndex(s + 1);
}

void TForm8::BtnInsertClick() {
    const int n = ListBox2->Items().Count();
    const int s = ListBox2->ItemIndex();
    if (n < 2 || s < 1) return;
    ListBox2->Items().Insert(s, Edit1->Text());
    // The new line takes index s and pushes the selected one to s + 1, which stays selected.
    // Several inserts in a row therefore end up in the order they were entered.
    ListBox2->SetItemIndex(s + 1);
}

void TForm8::BtnRemCmdClick() {
    const int n = ListBox2->Items().Count();
    int s = ListBox2->ItemIndex();
    if (n < 2 || s < 0) return;
    // The first line is not deleted; it is only selected and shown again.
    if (s >= 1) {
        ListBox2->Items().Delete(s);
        // After a deletion the line that moved up is selected, or the new last one: with 5 lines
        // and s = 4, 4 remain and s becomes 3. At least one line is left because n was 2 or more,
        // so the read below has a valid index.
        s = std::min(s, ListBox2->Items().Count() - 1);
    }
    ListBox2->SetItemIndex(s);
    Edit1->SetText(ListBox2->Items().Strings(s));
}

void TForm8::ListBox2Click() {
    const int s = ListBox2->ItemIndex();
    // The index is -1 while no line is selected.
    if (s < 0) return;
    try {
        Edit1->SetText(ListBox2->Items().Strings(s));
    } catch (const platform::Exception&) {
        ShowText("Fail to Open the file");
    }
}

void TForm8::Edit1KeyDown(platform::Word& key, platform::TShiftState) {
    if (key == platform::VK_RETURN) {
        const int s = ListBox2->ItemIndex();
        if (ListBox2->Items().Count() <= 1 || s < 0) return;
        // The way through ANSI and back makes the list show the text as the build steps and the
        // saved file will get it.
        ListBox2->Items().Put(s, AnsiToUnicode(UnicodeToAnsi(Edit1->Text())));
        ListBox2->SetItemIndex(s);
    } else if (key == platform::VK_TAB) {
        ShowText("VK_TAB");
    }
}

// -------------------------------------------------------- project file

void TForm8::BtnInputClick() {
    // Emptied before the dialog opens, so it is empty after a cancel too.
    Edit1->SetText(u"");
    LoadProjectFile(0);
}

void TForm8::LoadProjectFile(int fromBinFolder) {
    // A reference to the member, not a copy: it must not be used as the old folder once IniFolder
    // is set below.
    const AnsiString& folder = fromBinFolder == 1 ? BinFolder : IniFolder;
    OpenDialog1.FileName = u"*.ini";
    OpenDialog1.Filter = u"*.ini";
    OpenDialog1.InitialDir = AnsiToUnicode(folder.empty() ? CurrentFolder() : folder);
    OpenDialog1.Execute();
    const AnsiString name = UnicodeToAnsi(OpenDialog1.FileName);
    if (name.empty() || name.find("*.ini") != AnsiString::npos) return;
    // A project opened after the bin choice leaves the folder of the input button as it was.
    if (fromBinFolder == 0) IniFolder = FolderOfPath(name);
    try {
        // The file is read before the list is cleared, so a file that cannot be opened leaves the
        // present commands in place.
        const std::optional<std::string> bytes = ReadBinFile(name);
        // Caught below, so that a missing file and a failed conversion end in the same message.
        if (!bytes) throw platform::EFOpenError(u"Cannot open file");
        ListBox2->Items().Clear();
        std::vector<platform::UnicodeString> lines;
        for (const AnsiString& line : SplitProjectFile(*bytes))
            lines.push_back(AnsiToUnicode(line));
        ListBox2->Items().Assign(lines);
    } catch (const platform::Exception&) {
        ShowText("Open fail!");
    }
}

// Runs when the user accepts the dialog, not on a cancel; the mark it sets is the answer
// RunSaveDialog reads.
void TForm8::SaveDialog1CanClose(bool& canClose) {
    DialogAccepted = 1;
    canClose = true;
}

// Shared by the project save and both outputs of the build. The caller sets the filter. False
// means a cancel and leaves chosen untouched; true can still come with an empty name, which the
// callers test themselves.
bool TForm8::RunSaveDialog(const platform::UnicodeString& fileName,
                           const platform::UnicodeString& initialDir, AnsiString& chosen) {
    SaveDialog1.FileName = fileName;
    SaveDialog1.InitialDir = initialDir;
    // Must be reset before each run, or an earlier acceptance would turn a cancel into a save.
    DialogAccepted = 0;
    SaveDialog1.Execute();
    if (DialogAccepted == 0) return false;
    chosen = UnicodeToAnsi(SaveDialog1.FileName);
    return true;
}

void TForm8::BtnSaveClick() {
    // The text is fixed before the dialog opens, and it must outlive the write, which takes a view
    // of its bytes.
    const AnsiString text = ProjectFileText(CommandListLines());
    SaveDialog1.Filter = u"*.ini";
    AnsiString name;
    if (!RunSaveDialog(
            u"*.ini", AnsiToUnicode(IniSaveFolder.empty() ? CurrentFolder() : IniSaveFolder), name))
        return;
    if (name.empty()) {
        ShowText("Error file's name");
        return;
    }
    // Accepting the preset name unchanged saves nothing and shows no message.
    if (name.find("*.ini") != AnsiString::npos) return;
    name = WithExtension(name, ".ini");
    // Kept apart from IniFolder, so saving does not move the folder in which the input dialog
    // opens.
    IniSaveFolder = FolderOfPath(name);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    switch (ReplaceFile(name, {bytes, text.size()})) {
        case WriteResult::kDone:
            break;
        case WriteResult::kCannotCreate:
            ShowText("open Creat file error!\n");
            break;
        case WriteResult::kWriteFailed:
            ShowText("Fail to write " + name);
            break;
    }
}

std::int32_t TForm8::ReadModuleInfo() {
    // Writes into InfoImage, so MakeBin has to fill the image with 0xFF before this call; a result
    // other than 0 stops the build.
    return pixmodo::ReadModuleInfo(CommandListLines(), InfoImage,
                                   [this](const AnsiString& text) { ShowText(text); });
}

}  // namespace pixmodo
