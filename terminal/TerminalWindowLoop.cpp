// The terminal window's timed loop over the loop list: start and stop, and
// the work the loop thread asks the window thread to do.
#include "platform/UserInput.h"
#include "terminal/LoopSchedule.h"
#include "terminal/TerminalWindow.h"

namespace portscope {

using namespace platform;

namespace {
constexpr TColor kSelectedListColour = clWhite;
}  // namespace

std::vector<TButton*> TForm1::LoopLockedButtons() const {
    return {BtnOpenCom, BtnUpdateInfo, BtnSend, BtnOpenCommand, BtnSaveCommand,
            BtnInsert,  BtnDelete,     BtnUP,   BtnDN};
}

void TForm1::BtnSLoopClick() {
    if (Looping.load() == 0) {
        // Read the loop time first: a text that is no number reaches the
        // exception box and leaves the window as it was.
        const int interval = StrToInt(Edit_Ltime->Text());
        ListBox1->SetColor(clSilver);
        ListBox2->SetColor(kSelectedListColour);
        for (TButton* button : LoopLockedButtons()) button->SetEnabled(false);
        BtnSLoop->SetCaption(u"Stop Loop");
        // Requests left from an earlier run are not carried out.
        LoopRequests.DiscardPending();
        LoopHeldUntil = {};
        LoopIndex.Reset();
        LoopInterval.store(interval);
        PublishLoopSnapshot();
        LoopTimer->SetEnabled(true);
        Looping.store(1);
        return;
    }
    Looping.store(0);
    Application->ProcessMessages();
    EndLoop();
    Application->ProcessMessages();
}

void TForm1::GiveBackLoopControls() {
    const bool open = PortOpen.load() == 1;
    for (TButton* button : LoopLockedButtons()) {
        // Buttons that need the port stay off while none is open.
        const bool needsPort = button == BtnSend || button == BtnUpdateInfo;
        button->SetEnabled(!needsPort || open);
    }
    BtnSLoop->SetCaption(u"Start Loop");
}

void TForm1::EndLoop() {
    Looping.store(0);
    LoopTimer->SetEnabled(false);
    LoopRequests.DiscardPending();
    LoopHeldUntil = {};
    GiveBackLoopControls();
}

void TForm1::ServeLoopRequests() {
    if (std::chrono::steady_clock::now() < LoopHeldUntil) return;
    LoopRequests.Serve(
        [this](const LoopRequest& request) {
            switch (request.kind) {
                case LoopRequest::Kind::Scroll:
                    ScrollLoopList(request.index);
                    break;
                case LoopRequest::Kind::Send:
                    SendLoopEntry(request.index, request.text, request.unicode);
                    break;
                case LoopRequest::Kind::EndLoop:
                    if (Looping.load() == 1 && (request.evenWithPortOpen || PortOpen.load() != 1))
                        EndLoop();
                    break;
            }
        },
        [this](const LoopRequest& request) { return MayServeNow(request); });
}

bool TForm1::MayServeNow(const LoopRequest& request) const {
    // The message box of an entry that cannot be read would take the release
    // of a press under way (the user's click on "Stop Loop"): such an entry
    // waits until the press is over.
    return request.kind != LoopRequest::Kind::Send || !UserIsPressing() ||
           !ShowsAParseError(request.text, request.unicode);
}

void TForm1::PublishLoopSnapshot() {
    LoopSnapshot snapshot;
    snapshot.entries = ListBox2->Items().ToVector();
    snapshot.unicodeSend = CheckBoxDUNI->Checked();
    LoopList.Publish(std::move(snapshot));
}

void TForm1::ScrollLoopList(int index) {
    if (Looping.load() != 1) return;
    if (index < ListBox2->Items().Count()) ListBox2->SetItemIndex(index);
}

bool TForm1::ShowsAParseError(const UnicodeString& text, bool unicode) const {
    const ParsedCommand parsed = unicode ? ParseCommandTextWide(text, CheckBoxDUNI->Checked())
                                         : ParseCommandTextAnsi(UnicodeToAnsi(text));
    return parsed.Status != ParseStatus::Ok;
}

void TForm1::SendLoopEntry(int index, const UnicodeString& text, bool unicode) {
    // Stopped while the request was on its way: no further entry goes out.
    if (Looping.load() != 1 || PortOpen.load() != 1) return;
    if (index < ListBox2->Items().Count()) ListBox2->SetItemIndex(index);
    // The list follows the loop with the focus, but never takes it from the
    // user: a button that loses the focus between press and release does
    // not click, and a keyboard user who tabbed away would lose their place.
    if (!UserHoldsTheFocus()) ListBox2->SetFocus();
    const SendOutcome outcome =
        unicode ? SendCommandWide(text) : SendCommandAnsi(UnicodeToAnsi(text));
    // At a short loop time the next entry's box would be up before the
    // pointer reaches "Stop Loop", and the loop could never be stopped: after
    // a box the loop waits at least kPauseAfterLoopMessageMs.
    if (outcome == SendOutcome::Refused)
        LoopHeldUntil =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kPauseAfterLoopMessageMs);
}

}  // namespace portscope
