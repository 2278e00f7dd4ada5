// The terminal window's command lists: which list the buttons act on, the
// editing buttons and keys, "Add to Loop", and the command list files.
#include <exception>

#include "terminal/ClearListDialog.h"
#include "terminal/CommandListFile.h"
#include "terminal/TerminalWindow.h"

namespace portscope {

using namespace platform;

namespace {

// The colour of the list the buttons act on; the other one is silver.
constexpr TColor kSelectedListColour = clWhite;

const UnicodeString kSelectListFirst = u"Please select a ListBox first!";

// A file beyond the list limits is refused whole; both lists stay as they were.
UnicodeString ListTooLargeMessage() {
    return u"List file too large: a command list holds at most " +
           IntToStr(static_cast<long long>(kMaxListLines)) + u" lines and " +
           IntToStr(static_cast<long long>(kMaxListFileBytes / (1024 * 1024))) + u" MiB!";
}

std::vector<UnicodeString> EntriesOf(const TListBox& list) { return list.Items().ToVector(); }

}  // namespace

// The handlers capture this and look up the controls when they run, so the controls must exist
// before this call and the window must outlive them.
void TForm1::WireListAndLoopControls() {
    ListBox1->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) {
        ListBox1MouseDown(b, s, x, y);
    };
    ListBox2->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) {
        ListBox2MouseDown(b, s, x, y);
    };
    ListBox1->OnClick = [this] { ListBox1Click(); };
    ListBox2->OnClick = [this] { ListBox2Click(); };
    Edit1->OnKeyDown = [this](Word& key, TShiftState shift) { Edit1KeyDown(key, shift); };
    BtnOpenCommand->OnClick = [this] { BtnOpenCommandClick(); };
    BtnSaveCommand->OnClick = [this] { BtnSaveCommandClick(); };
    BtnInsert->OnClick = [this] { BtnInsertClick(); };
    BtnDelete->OnClick = [this] { BtnDeleteClick(); };
    BtnUP->OnClick = [this] { BtnUPClick(); };
    BtnDN->OnClick = [this] { BtnDNClick(); };
    BtnClear->OnClick = [this] { BtnClearClick(); };
    AddtoLoop1->OnClick = [this] { AddtoLoop1Click(); };
    BtnSLoop->OnClick = [this] { BtnSLoopClick(); };
    // Serves the loop thread's requests on the window thread while the loop runs.
    LoopTimer = new TTimer(this, "LoopTimer", 1, false);
    LoopTimer->OnTimer = [this] { ServeLoopRequests(); };
    // The loop thread reads the send option from the snapshot: renew it with
    // every change of the box, after whatever else the box does.
    auto previous = CheckBoxDUNI->OnClick;
    // The earlier handler is captured by value, because assigning OnClick replaces it. It runs
    // first, so the snapshot is taken after its effects.
    CheckBoxDUNI->OnClick = [this, previous] {
        if (previous) previous();
        PublishLoopSnapshot();
    };
    // The first snapshot is made here, before any edit, so the loop thread has the present list
    // and options to read from the start.
    PublishLoopSnapshot();
}

// SelectedList starts at -1 and becomes 1 or 2 through the mouse handlers below. Until then the
// result is null, which callers must check before using the list.
TListBox* TForm1::SelectedListBox() const {
    if (SelectedList == 1) return ListBox1;
    if (SelectedList == 2) return ListBox2;
    return nullptr;
}

// The marks decide which lists BtnSaveCommandClick writes. They are separate from the loop
// snapshot, which ListEdited renews.
void TForm1::MarkListChanged(const TListBox* list) {
    if (list == ListBox1) MainListChanged = 1;
    if (list == ListBox2) LoopListChanged = 1;
}

// The loop thread reads the snapshot and not the control, so an edit of ListBox2 reaches a running
// loop only through this call. Edits of ListBox1 need no snapshot.
void TForm1::ListEdited(const TListBox* list) {
    if (list == ListBox2) PublishLoopSnapshot();
}

// ------------------------------------------------------------- selection

void TForm1::ListBox1MouseDown(TMouseButton, TShiftState, int, int) { SelectedList = 1; }
// The list counts as selected as soon as a mouse button, whichever it is, goes down on it. The
// colours and Edit1 follow in the click handler.
void TForm1::ListBox2MouseDown(TMouseButton, TShiftState, int, int) { SelectedList = 2; }

// Makes this the list the buttons act on, shows that by the colours, and copies the chosen entry
// into Edit1, from where Enter or Insert can write it back.
void TForm1::ListBox1Click() {
    SelectedList = 1;
    ListBox1->SetColor(kSelectedListColour);
    ListBox2->SetColor(clSilver);
    // The index is negative when no entry is selected; Edit1 then keeps its text.
    if (ListBox1->ItemIndex() >= 0)
        Edit1->SetText(ListBox1->Items().Strings(ListBox1->ItemIndex()));
}

void TForm1::ListBox2Click() {
    SelectedList = 2;
    ListBox2->SetColor(kSelectedListColour);
    ListBox1->SetColor(clSilver);
    if (ListBox2->ItemIndex() >= 0)
        Edit1->SetText(ListBox2->Items().Strings(ListBox2->ItemIndex()));
}

// --------------------------------------------------------------- editing

void TForm1::BtnInsertClick() {
    TListBox* list = SelectedListBox();
    if (list == nullptr) return ShowMessage(kSelectListFirst);
    if (list->Items().Count() < 2) return;
    MarkListChanged(list);
    const int selected = list->ItemIndex();
    // The text goes in before the selected entry: with A, B, C and B selected, X gives A, X, B, C.
    // Nothing is inserted above the first entry or without a selection.
    if (selected > 0) {
        list->Items().Insert(selected, Edit1->Text());
        ListEdited(list);
    }
}

void TForm1::BtnDeleteClick() {
    TListBox* list = SelectedListBox();
    if (list == nullptr) return ShowMessage(kSelectListFirst);
    const int selected = list->ItemIndex();
    // A list keeps at least one entry here, which also guarantees that the index worked out below
    // is valid.
    if (list->Items().Count() < 2 || selected < 0) return;
    list->Items().Delete(selected);
    // The selection stays at the same index and so falls on the following entry; only after
    // deleting the last one does it step back. Of three entries, deleting index 0 leaves 0
    // selected, deleting index 2 selects 1.
    const int now = selected < list->Items().Count() ? selected : selected - 1;
    list->SetItemIndex(now);
    Edit1->SetText(list->Items().Strings(now));
    MarkListChanged(list);
    ListEdited(list);
}

void TForm1::BtnUPClick() {
    TListBox* list = SelectedListBox();
    if (list == nullptr) return ShowMessage(kSelectListFirst);
    const int selected = list->ItemIndex();
    // The first entry has nothing above it, and index -1 means no selection; neither is exchanged.
    if (list->Items().Count() > 1 && selected > 0) {
        // The selection moves with the entry.
        list->Items().Exchange(selected, selected - 1);
        ListEdited(list);
    }
    MarkListChanged(list);
}

void TForm1::BtnDNClick() {
    TListBox* list = SelectedListBox();
    if (list == nullptr) return ShowMessage(kSelectListFirst);
    const int selected = list->ItemIndex();
    const int count = list->Items().Count();
    // The last entry cannot move further: with three entries, only indices 0 and 1 pass this test.
    if (count > 1 && selected >= 0 && selected < count - 1) {
        list->Items().Exchange(selected, selected + 1);
        ListEdited(list);
    }
    MarkListChanged(list);
}

void TForm1::Edit1KeyDown(Word& key, TShiftState) {
    if (key == VK_TAB) {
        ShowMessage(u"VK_TAB");
        return;
    }
    // Enter writes the text of Edit1 into the selected list. With two or more entries it replaces
    // the selected one. With fewer, the main list has its single entry replaced and stays empty if
    // it was empty, while the loop list gets the text inserted at its front.
    if (key != VK_RETURN) return;
    TListBox* list = SelectedListBox();
    if (list == nullptr) return ShowMessage(kSelectListFirst);
    TStrings& items = list->Items();
    const UnicodeString text = Edit1->Text();
    if (items.Count() >= 2) {
        const int selected = list->ItemIndex();
        if (selected >= 0) {
            items.Put(selected, text);
            // Keeps the selection on the replaced entry, so another Enter replaces the same one
            // again.
            list->SetItemIndex(selected);
        }
        MarkListChanged(list);
    } else if (list == ListBox1) {
        if (items.Count() == 1) items.Put(0, text);
    } else {
        items.Insert(0, text);
    }
    ListEdited(list);
}

void TForm1::AddtoLoop1Click() {
    const int selected = ListBox1->ItemIndex();
    if (selected < 0) return;
    const UnicodeString entry = ListBox1->Items().Strings(selected);
    TStrings& loop = ListBox2->Items();
    // The closing blank entries move behind the new entry.
    const int count = loop.Count();
    // Looks at the last three positions at most and deletes those that are blank. Going downwards
    // keeps the positions still to be visited valid after a deletion. With A, B, blank, blank it
    // visits 3, 2 and 1, removes two entries and keeps B; an empty list is skipped.
    for (int position = count - 1; position >= 0 && position >= count - 3; --position)
        if (loop.Strings(position) == kBlankEntry) loop.Delete(position);
    LoopListChanged = 1;
    loop.Add(entry);
    // Puts the closing blanks back, so the list ends with them again after each added entry.
    for (int i = 0; i < kTrailingBlankEntries; ++i) loop.Add(kBlankEntry);
    if (ListBox2->ItemIndex() < 0) ListBox2->SetItemIndex(0);
    // Published once, after the last change, so the loop thread gets the finished list and not one
    // without its closing blanks.
    PublishLoopSnapshot();
}

// Removes nothing itself: it only shows Form3, and ClearSelectedList does the emptying.
void TForm1::BtnClearClick() {
    if (Form3 != nullptr) Form3->Show();
}

void TForm1::ClearSelectedList() {
    TListBox* list = SelectedListBox();
    if (list == nullptr) return ShowMessage(kSelectListFirst);
    list->Items().Clear();
    ListEdited(list);
}

// ---------------------------------------------------------------- loading

void TForm1::BtnOpenCommandClick() {
    OpenDialog1->FileName = u"*.txt";
    OpenDialog1->Filter = u"*.txt";
    if (SelectedList < 1) {
        ShowMessage(u"Please select a list box for input files! " + IntToStr(SelectedList));
        return;
    }
    OpenDialog1->Execute();
    const UnicodeString name = OpenDialog1->FileName;
    if (name.empty()) return;
    try {
        std::vector<std::uint8_t> bytes;
        switch (ReadListFileBytes(UnicodeToUtf8(name), bytes)) {
            case ListReadResult::Missing:
                return;
            case ListReadResult::Failed:
                ShowMessage(u"Open fail!");
                return;
            case ListReadResult::TooLarge:
                ShowMessage(ListTooLargeMessage());
                return;
            case ListReadResult::Done:
                break;
        }
        if (bytes.empty()) return;
        switch (DetectListFileForm(bytes.data(), bytes.size())) {
            case ListFileForm::Utf16BigEndian:
                Memo2->Lines().SetText(u"Txt code is unicode big endian.");
                LoadListUtf16BE(bytes.data(), bytes.size());
                break;
            case ListFileForm::Utf16LittleEndian:
                Memo2->Lines().SetText(u"Txt code is unicode.");
                LoadListUtf16LE(bytes.data(), bytes.size());
                break;
            case ListFileForm::Utf8:
                Memo2->Lines().SetText(u"Txt code is utf8.");
                RejectUtf8List();
                break;
            case ListFileForm::Ansi:
                Memo2->Lines().SetText(u"Txt code is ansi.");
                LoadListAnsi(bytes.data(), bytes.size());
                break;
        }
    } catch (const std::exception&) {
        ShowMessage(u"Open fail!");
    }
}

// Replaces all entries of the selected list and renews the loop snapshot if that is ListBox2.
// Without selectFirst the index becomes -1, so no entry is selected. The changed marks stay as
// they were.
void TForm1::FillSelectedList(const std::vector<UnicodeString>& entries, bool selectFirst) {
    TListBox* list = SelectedList == 1 ? ListBox1 : ListBox2;
    list->Items().Assign(entries);
    list->SetItemIndex(selectFirst ? 0 : -1);
    ListEdited(list);
}

void TForm1::LoadListAnsi(const std::uint8_t* bytes, std::size_t count) {
    const LoadedList<std::string> loaded = SplitAnsiList(bytes, count);
    if (loaded.tooLong) return ShowMessage(ListTooLargeMessage());
    std::vector<UnicodeString> entries;
    entries.reserve(loaded.entries.size());
    for (const std::string& entry : loaded.entries) entries.push_back(AnsiToUnicode(entry));
    FillSelectedList(entries, loaded.selectFirst);
}

void TForm1::LoadListUtf16BE(const std::uint8_t* bytes, std::size_t count) {
    LoadListUtf16(SplitUtf16List(bytes, count, true));
}

void TForm1::LoadListUtf16LE(const std::uint8_t* bytes, std::size_t count) {
    LoadListUtf16(SplitUtf16List(bytes, count, false));
}

void TForm1::LoadListUtf16(const LoadedList<std::u16string>& loaded) {
    if (loaded.tooLong) return ShowMessage(ListTooLargeMessage());
    Memo2->Lines().Clear();
    FillSelectedList(loaded.entries, loaded.selectFirst);
}

void TForm1::RejectUtf8List() { ShowMessage(u"Don't support UTF8 code txt file"); }

// ----------------------------------------------------------------- saving

void TForm1::SaveList(const TListBox& list, const UnicodeString& notice) {
    int cut = 0;
    // The text is built before the notice and the dialog appear, so the file gets the list as it
    // stood at this moment.
    const UnicodeString text = BuildListText(EntriesOf(list), &cut);
    if (&list == ListBox1)
        MainListChanged = 0;
    else
        LoopListChanged = 0;
    ShowMessage(notice);
    // SaveListFile receives only the text, so the number of cut entries reaches it through this
    // field. It is reset afterwards so that it counts for this one save.
    ListEntriesCut = cut;
    SaveListFile(text);
    ListEntriesCut = 0;
}

void TForm1::BtnSaveCommandClick() {
    const UnicodeString mainNotice = u"You will save main list.";
    const UnicodeString loopNotice = u"You will save loop list.";
    // Changed lists go first, whichever list is selected: if both are marked, two saves follow,
    // each with its own dialog, the main list before the loop list. The selected list counts only
    // when neither is marked.
    if (MainListChanged == 1 || LoopListChanged == 1) {
        if (MainListChanged == 1) SaveList(*ListBox1, mainNotice);
        if (LoopListChanged == 1) SaveList(*ListBox2, loopNotice);
    } else if (SelectedList == 1) {
        SaveList(*ListBox1, mainNotice);
    } else if (SelectedList == 2) {
        SaveList(*ListBox2, loopNotice);
    } else {
        ShowMessage(u"No select list to save");
    }
}

void TForm1::SaveListFile(const UnicodeString& text) {
    SaveDialog1->FileName = u"*.txt";
    SaveDialog1->Filter = u"*.txt";
    SaveDialog1->Execute();
    const ListSaveTarget target = ResolveListSaveName(SaveDialog1->FileName);
    if (target.verdict == SaveNameVerdict::Empty) {
        ShowMessage(u"Error file's name");
        return;
    }
    // A cancelled dialog ends without a message, whereas an empty name is reported above.
    if (target.verdict == SaveNameVerdict::Cancelled) return;

    // The name goes to the file calls in the system code page, so a name the
    // code page cannot hold cannot be created.
    AnsiString ansiPath;
    std::string diskPath;
    const bool named =
        TryUnicodeToAnsi(target.path, ansiPath) && AnsiPathToUtf8(ansiPath, diskPath);
    // A name that fails either conversion is treated like a file that cannot be created, so the
    // user sees the same message and no write is tried.
    const ListWriteResult written =
        named ? WriteListFileBytes(diskPath, EncodeListFile(text)) : ListWriteResult::CannotCreate;
    // At most one message follows. The note on cut entries appears only after the file was
    // written, and a save without cuts ends silently.
    if (written == ListWriteResult::CannotCreate) {
        ShowMessage(u"open Creat file error!\n");
    } else if (written == ListWriteResult::WriteFailed) {
        ShowMessage(u"Write file error!");
    } else if (ListEntriesCut > 0) {
        ShowMessage(IntToStr(ListEntriesCut) + u" entries were cut to 2047 characters.");
    }
}

}  // namespace portscope
