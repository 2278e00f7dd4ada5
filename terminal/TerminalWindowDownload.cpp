// The terminal window's UserInfo download: loading the image, the update
// handshake and the pages with their acknowledgements.
#include <array>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/Files.h"
#include "terminal/HexText.h"
#include "terminal/InfoImage.h"
#include "terminal/TerminalWindow.h"

namespace portscope {

using namespace platform;

namespace {

// Picks the digits from the highest four bits down, so the text is always four characters long
// with leading zeros kept: 0x00AF gives "00AF".
UnicodeString Hex4(std::uint16_t value) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    return UnicodeString{kDigits[(value >> 12) & 0xF], kDigits[(value >> 8) & 0xF],
                         kDigits[(value >> 4) & 0xF], kDigits[value & 0xF]};
}

// Blocks the calling thread and serves no messages meanwhile. The waits below therefore pair short
// sleeps with ProcessMessages.
void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

const UnicodeString kSizeError = u"Error size of file,please review you bin file!";

}  // namespace

void TForm1::BtnLoadInfoClick() {
    if (Downloading) return;  // the image stays as it is until the download ends
    OpenDialog1->FileName = u"*.bin";
    OpenDialog1->Filter = u"*.bin";
    OpenDialog1->Execute();
    // The dialog's result is not looked at; the name left in FileName alone decides what happens
    // next.
    const UnicodeString name = OpenDialog1->FileName;
    if (name.empty()) return;

    // Only a regular file opens: a pipe or a device under the chosen name
    // would block the window in the open or the read.
    TFileHandle file = OpenFileRead(WideString(name));
    if (!file) {  // a cancelled dialog leaves "*.bin": no file
        InfoSize = 0;
        ShowMessage(kSizeError);
        return;
    }
    const long long size = file.Size();
    if (!IsInfoImageSize(size)) {
        InfoSize = 0;
        ShowMessage(kSizeError);
        return;
    }
    // One read may deliver less than was asked for, so each pass continues behind the bytes
    // already stored. Zero or a negative result ends the loop early and shows up below as done
    // differing from size.
    long long done = 0;
    while (done < size) {
        const long long got = file.Read(InfoBuffer.data() + done, size - done);
        if (got <= 0) break;
        done += got;
    }
    // A short read has already overwritten part of InfoBuffer, so the former size must not stay
    // valid for the mixed contents.
    if (done != size) {
        InfoSize = 0;
        ShowMessage(u"Open fail!");
        return;
    }
    InfoSize = static_cast<std::int32_t>(size);
    EditFiles->SetText(name);
    InfoChecksum = InfoBinChecksum(InfoBuffer.data(), static_cast<std::size_t>(size));
    EditCRC->SetText(Hex4(InfoChecksum));
}

// Sets the Downloading flag and the controls together. The download pumps messages, so other
// handlers can run in the middle of it, and both guards keep them away from the image and the
// port.
void TForm1::SetDownloadLock(bool locked) {
    Downloading = locked;
    // The lists and their buttons, the port, and what would change the image
    // or the reply mode under the download (a new load, the loop, "Send All
    // Once ", Close, which ends the receive thread).
    for (TControl* control : std::initializer_list<TControl*>{
             ListBox1, ListBox2, BtnOpenCom, BtnOpenCommand, BtnSaveCommand, BtnInsert, BtnDelete,
             BtnUP, BtnDN, BtnLoadInfo, BtnClose})
        control->SetEnabled(!locked);
    // Buttons that need the port come back only while it is still open.
    const bool portButtons = !locked && PortOpen.load() == 1;
    for (TControl* control :
         std::initializer_list<TControl*>{BtnUpdateInfo, BtnSend, BtnSLoop, BtnSendAllOnce})
        control->SetEnabled(portButtons);
}

void TForm1::BtnUpdateInfoClick() {
    if (Downloading) return;
    if (!IsInfoImageSize(InfoSize)) {
        ShowMessage(kSizeError);
        return;
    }
    SetDownloadLock(true);
    // An exception also gives the controls back before it travels on; otherwise the window would
    // stay locked and every later load or update click would return at once.
    try {
        DownloadInfoBin();
    } catch (...) {
        SetDownloadLock(false);
        throw;
    }
    SetDownloadLock(false);
}

// Gets the page length from UpdateHandshake and sends the image through SendInfoPage, one
// acknowledged page after the other. A length of 0 or -1 means the handshake failed: it is still
// logged as "Len=", but no page goes out.
void TForm1::DownloadInfoBin() {
    Memo2->Lines().Clear();
    int pageLength = UpdateHandshake();
    Memo2->Lines().Add(u"Len=" + IntToStr(pageLength));
    // The page array holds kMaxPageLength bytes plus two for the CRC, so a larger length from the
    // reply would write past its end.
    if (pageLength > kMaxPageLength) pageLength = kMaxPageLength;
    // The handshake switches reply mode off again once it has its answer or has timed out, so the
    // pages need it switched on anew.
    AwaitReply.store(1, std::memory_order_release);
    ProgressBar1->SetPosition(0);

    if (pageLength > 0) {
        // A page and its CRC; the tail page reuses what the last full page left.
        std::array<std::uint8_t, kMaxPageLength + 2> page{};
        const PagePlan plan = PlanPages(InfoSize, pageLength);
        bool failed = false;
        for (int i = 0; i < plan.FullPages && !failed; ++i) {
            // Page i starts at i * pageLength: with a length of 256, page 2 starts at byte 512.
            std::memcpy(page.data(), InfoBuffer.data() + static_cast<std::size_t>(i) * pageLength,
                        static_cast<std::size_t>(pageLength));
            if (SendInfoPage(page.data(), pageLength) != 0) {
                Memo2->Lines().Add(u"Send error : page " + IntToStr(i));
                ShowMessage(u"Wait");
                failed = true;
                break;
            }
            ProgressBar1->SetPosition(PageProgress(i, plan.FullPages));
            Application->ProcessMessages();
        }
        if (!failed && plan.Rest > 0) {
            // The tail holds the last Rest bytes of the image but is sent at the full page length.
            // With Rest 100 and a length of 256, bytes 100 to 255 are left over from the last full
            // page, or are zero when there was none.
            std::memcpy(page.data(), InfoBuffer.data() + (InfoSize - plan.Rest),
                        static_cast<std::size_t>(plan.Rest));
            if (SendInfoPage(page.data(), pageLength) != 0) {
                Memo2->Lines().Add(u"Send error : page " + IntToStr(plan.FullPages));
                failed = true;
            }
        }
        if (!failed) {
            ProgressBar1->SetPosition(100);
            Memo2->Lines().Add(u"Down load  OK");
        }
    }
    AwaitReply.store(0, std::memory_order_release);
}

int TForm1::UpdateHandshake() {
    if (PortOpen.load() == 0) {
        ShowMessage(u"Please open the port!");
        return -1;
    }
    const std::string word = HandshakeWordSetting();
    if (!IsValidHandshakeWord(word)) {
        ShowMessage(
            u"The handshake word PORTSCOPE_HANDSHAKE_WORD must be seven upper-case letters A to "
            u"Z!");
        return 0;
    }
    const std::array<std::uint8_t, 10> request = HandshakeRequest(word);
    ReplyReady.store(0, std::memory_order_release);
    AwaitReply.store(1, std::memory_order_release);
    const std::vector<std::uint8_t> frame = CommandFrame(
        std::vector<std::uint8_t>(request.begin(), request.end()), CurrentFramingMode());
    WritePort(frame.data(), static_cast<int>(frame.size()));
    Memo2->Lines().Add(BytesToHexText(request.data(), request.size()));
    WaitPumping(100);

    for (int poll = 0; poll < 16; ++poll) {
        if (ReplyReady.load(std::memory_order_acquire) == 1) {
            const std::vector<std::uint8_t> reply = TakeReply();
            Memo2->Lines().Add(BytesToHexText(reply.data(), reply.size()) + u" : " +
                               IntToStr(static_cast<long long>(reply.size())));
            if (const auto length = PageLengthOfReply(reply.data(), reply.size())) {
                AwaitReply.store(0, std::memory_order_release);
                return *length;
            }
        } else if (PortLost()) {
            break;
        } else {
            WaitPumping(100);
        }
        Application->ProcessMessages();
    }
    ShowMessage(u"Time over!");
    AwaitReply.store(0, std::memory_order_release);
    return 0;
}

int TForm1::SendInfoPage(std::uint8_t* page, int pageLength) {
    if (PortOpen.load() == 0) {
        ShowMessage(u"Please open the port!");
        return -1;
    }
    const std::uint16_t crc = Crc16Xmodem(page, static_cast<std::size_t>(pageLength));
    page[pageLength] = static_cast<std::uint8_t>(crc >> 8);
    page[pageLength + 1] = static_cast<std::uint8_t>(crc & 0xFF);
    ReplyReady.store(0, std::memory_order_release);
    WritePort(page, pageLength + 2);
    for (int i = 0; i < 40 && !PortLost(); ++i) {
        SleepMs(5);
        Application->ProcessMessages();
        if (ReplyReady.load(std::memory_order_acquire) == 1) break;
    }
    for (int poll = 0; poll < 16; ++poll) {
        if (ReplyReady.load(std::memory_order_acquire) == 1) {
            const std::vector<std::uint8_t> reply = TakeReply();
            if (IsPageAck(reply.data(), reply.size())) return 0;
            Memo2->Lines().Add(u"rx:" + BytesToHexText(reply.data(), reply.size()));
            return 1;
        }
        if (PortLost()) break;
        WaitPumping(100);
        Application->ProcessMessages();
    }
    ShowMessage(u"Time over!");
    return 2;
}

bool TForm1::PortLost() const { return PortOpen.load(std::memory_order_acquire) != 1; }

void TForm1::WaitPumping(int milliseconds) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(milliseconds)) {
        Application->ProcessMessages();
        // A port that closed (lost, or gone from the port list) sends no
        // answer: the wait ends and the reply wait around it reports it.
        if (PortLost()) return;
        SleepMs(1);
    }
}

}  // namespace portscope
