// The terminal window's command sending: "Send Command", the double click on
// the main list, "CRC Value", "Send All Once " and the notice.
#include <array>
#include <chrono>
#include <thread>

#include "terminal/NoticeWindow.h"
#include "terminal/TerminalWindow.h"

namespace portscope {

using namespace platform;

namespace {

// Turns command text into framed bytes for the port, for the window's own buttons and for the
// loop's SendLoopEntry. A single command is parsed, checked by HasBytesToSend, which tells the
// user why nothing goes out, then framed, written and given a short wait for a reply by
// SendCommandBytes. Sending the whole loop list takes another path: BuildStartIndexFrame makes one
// frame per entry, and the joined frames go out in a single write without that wait. The waits
// handle window messages, so other handlers can run in the middle of a send.
UnicodeString HexByte(std::uint8_t b) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    // The high four bits pick the first digit and the low four the second: 0x3F gives 3 and 15, so
    // "3F".
    return UnicodeString{kDigits[b >> 4], kDigits[b & 0x0F]};
}

}  // namespace

FramingMode TForm1::CurrentFramingMode() const {
    return FramingFromOptions(CheckBoxCAN->Checked(), CheckBoxSE->Checked());
}

void TForm1::SendCommandBytes(const std::vector<std::uint8_t>& commandBytes) {
    // A send clears the reply mode; while a download runs it would take the
    // module's answers from it, so nothing is sent then.
    if (Downloading) return;
    const std::vector<std::uint8_t> frame =
        CommandFrame(CommandPayload(commandBytes), CurrentFramingMode());
    // Cleared before the write: a flag left from an earlier reply would end the wait below in its
    // first round.
    ReplyReady.store(0, std::memory_order_release);
    AwaitReply.store(0, std::memory_order_release);
    WritePort(frame.data(), static_cast<int>(frame.size()));
    // Waits ten rounds of at least 1 ms each, and leaves early once ReplyReady is 1. No reply is
    // not reported to the caller.
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Application->ProcessMessages();
        if (ReplyReady.load(std::memory_order_acquire) == 1) break;
    }
    AwaitReply.store(0, std::memory_order_release);
}

namespace {

using SendOutcome = TForm1::SendOutcome;

// Meant for a parse that HasBytesToSend has turned down. An Ok status then means the text held no
// bytes; any other status means a message box was shown, and Refused makes SendLoopEntry hold the
// loop back.
SendOutcome NotSent(const ParsedCommand& parsed) {
    return parsed.Status == ParseStatus::Ok ? SendOutcome::NothingToSend : SendOutcome::Refused;
}

}  // namespace

SendOutcome TForm1::SendCommandAnsi(const AnsiString& text) {
    const ParsedCommand parsed = ParseCommandTextAnsi(text);
    if (!HasBytesToSend(parsed)) return NotSent(parsed);
    SendCommandBytes(parsed.Bytes);
    return SendOutcome::Sent;
}

SendOutcome TForm1::SendCommandWide(const UnicodeString& text) {
    if (PortOpen.load() != 1) {
        ShowMessage(u"Please open the port!");
        return SendOutcome::Refused;
    }
    const ParsedCommand parsed = ParseCommandTextWide(text, CheckBoxDUNI->Checked());
    if (!HasBytesToSend(parsed)) return NotSent(parsed);
    SendCommandBytes(parsed.Bytes);
    return SendOutcome::Sent;
}

int TForm1::BuildStartIndexFrame(const UnicodeString& line, std::uint8_t* buffer, int capacity) {
    const ParsedCommand parsed = ParseCommandTextWide(line, CheckBoxDUNI->Checked());
    if (parsed.Status != ParseStatus::Ok) {
        ShowMessage(ParseErrorMessage(parsed.Status));
        return 0;
    }
    // An entry without bytes is skipped silently, so one blank line does not bring up the notice
    // in the middle of a list.
    if (parsed.Bytes.empty()) return 0;
    const std::vector<std::uint8_t> frame =
        CommandFrame(CommandPayload(parsed.Bytes), FramingMode::StartIndexFraming);
    // The smaller bound wins, so the copy below can't run past the caller's buffer.
    const int limit = std::min(capacity, static_cast<int>(kMaxEntryFrameBytes));
    if (static_cast<int>(frame.size()) > limit) {
        ShowMessage(u"Command too long: a frame of more than 512 bytes is not sent!");
        return 0;
    }
    std::copy(frame.begin(), frame.end(), buffer);
    return static_cast<int>(frame.size());
}

void TForm1::ShowCommandCrc(const AnsiString& line) {
    const ParsedCommand parsed = ParseCommandTextAnsi(line);
    if (!HasBytesToSend(parsed)) return;
    // Taken over the parsed bytes alone, before CommandPayload and framing. The high byte is shown
    // first: 0x12AB reads "0x12 0xAB".
    const std::uint16_t crc = Crc16Xmodem(parsed.Bytes.data(), parsed.Bytes.size());
    ShowMessage(u"Crc value : 0x" + HexByte(static_cast<std::uint8_t>(crc >> 8)) + u" 0x" +
                HexByte(static_cast<std::uint8_t>(crc & 0xFF)));
}

TForm4& TForm1::Notice() {
    if (Form4 != nullptr) return *Form4;
    // Without a shared Form4 the window makes its own notice at first use and keeps it for later
    // calls.
    if (!ownNotice_) ownNotice_ = std::make_unique<TForm4>();
    return *ownNotice_;
}

bool TForm1::HasBytesToSend(const ParsedCommand& parsed) {
    if (parsed.Status != ParseStatus::Ok) {
        ShowMessage(ParseErrorMessage(parsed.Status));
        return false;
    }
    if (parsed.Bytes.empty()) {
        ShowNothingToSend();
        return false;
    }
    return true;
}

void TForm1::ShowNothingToSend() {
    TForm4& notice = Notice();
    ++NoticesShown;
    // Centred over the terminal's outer size (frame and title bar included).
    notice.CenterOver(*this);
    notice.Show();
    // Keeps the notice up for at least 500 ms (100 rounds of 5 ms) while the window still handles
    // messages.
    for (int i = 0; i < 100; ++i) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    notice.Hide();
}

void TForm1::BtnSendClick() {
    // The send handles messages while it waits, so both lists are disabled to keep a double click
    // from starting another send inside this one.
    ListBox1->SetEnabled(false);
    ListBox2->SetEnabled(false);
    if (PortOpen.load() == 1) {
        if (CheckBoxDUNI->Checked())
            SendCommandWide(Edit1->Text());
        else
            SendCommandAnsi(UnicodeToAnsi(Edit1->Text()));
    } else {
        ShowMessage(u"Please open the Comm!");
    }
    ListBox1->SetEnabled(true);
    ListBox2->SetEnabled(true);
}

void TForm1::ListBox1DblClick() {
    ListBox1->SetEnabled(false);
    if (PortOpen.load() == 1) {
        const int index = ListBox1->ItemIndex();
        if (index >= 0 && index < ListBox1->Items().Count()) {
            const UnicodeString entry = ListBox1->Items().Strings(index);
            if (CheckBoxDUNI->Checked())
                SendCommandWide(entry);
            else
                SendCommandAnsi(UnicodeToAnsi(entry));
        }
    } else {
        ShowMessage(u"Please open the Comm!");
    }
    ListBox1->SetEnabled(true);
}

void TForm1::Button1Click() {
    const int index = ListBox1->ItemIndex();
    if (index < 0 || index >= ListBox1->Items().Count()) return;
    ShowCommandCrc(UnicodeToAnsi(ListBox1->Items().Strings(index)));
}

void TForm1::BtnSendAllOnceClick() {
    // Happens before the early return, so the loop index is reset even when nothing is sent.
    LoopIndex.Reset();
    if (ListBox2->Items().Count() == 0 || Downloading) return;
    std::vector<std::uint8_t> frames;
    frames.reserve(kMaxSendAllBytes);
    std::array<std::uint8_t, kMaxEntryFrameBytes> frame{};
    // The list may change while messages are handled: its count is read anew.
    for (int i = 0; i < ListBox2->Items().Count(); ++i) {
        const int length = BuildStartIndexFrame(ListBox2->Items().Strings(i), frame.data(),
                                                static_cast<int>(frame.size()));
        Application->ProcessMessages();
        if (length <= 0) continue;
        // Tested before the frame is added: with 8000 bytes gathered, a 200-byte frame would make
        // 8200, so the walk stops there. The frames gathered so far are still written.
        if (frames.size() + static_cast<std::size_t>(length) > kMaxSendAllBytes) {
            ShowMessage(u"More than 8192 bytes: the entries from " + IntToStr(i) +
                        u" on are not sent!");
            break;
        }
        frames.insert(frames.end(), frame.begin(), frame.begin() + length);
    }
    if (!frames.empty()) WritePort(frames.data(), static_cast<int>(frames.size()));
}

}  // namespace portscope
