// The terminal window: port settings, the two command lists, the receive
// area, the loop and the UserInfo download. Its state is shared with the
// receive and loop workers under the rules written beside each field.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Forms.h"
#include "platform/Serial.h"
#include "terminal/CommandListFile.h"
#include "terminal/CommandText.h"
#include "terminal/LoopSchedule.h"

namespace platform {
class TDeviceWatch;
}

namespace portscope {

class RecvThread;
class SendThread;
class TForm4;

constexpr int kRxBufferSize = 4096;
constexpr int kInfoBufferSize = 0x20000;
constexpr int kWindowWidth = 1088;
constexpr int kWindowHeight = 746;

class TForm1 : public platform::TForm {
  public:
    TForm1();
    ~TForm1() override;

    // Controls, in the order of the window definition.
    platform::TBevel* Bevel1;
    platform::TPanel* Panel2;
    platform::TGroupBox* GroupBox2;
    platform::TMemo* Memo2;
    platform::TGroupBox* GroupBox3;
    platform::TListBox* ListBox1;
    platform::TEdit* Edit1;
    platform::TListBox* ListBox2;
    platform::TPanel* Panel1;
    platform::TLabel* Label3;
    platform::TLabel* Label4;
    platform::TEdit* EditFiles;
    platform::TEdit* EditCRC;
    platform::TGroupBox* GroupBox1;
    platform::TGroupBox* GBComSet;
    platform::TLabel* Label1;
    platform::TLabel* Label2;
    platform::TLabel* Label6;
    platform::TLabel* Label7;
    platform::TLabel* Label8;
    platform::TComboBox* CBCom;
    platform::TComboBox* CBBate;
    platform::TCheckBox* CheckBoxCAN;
    platform::TCheckBox* CheckBoxSE;
    platform::TCheckBox* CheckBoxDUNI;
    platform::TButton* BtnOpenCom;
    platform::TButton* BtnSend;
    platform::TButton* Button2;
    platform::TButton* BtnLoadInfo;
    platform::TButton* BtnUpdateInfo;
    platform::TPanel* Panel3;
    platform::TLabel* Label5;
    platform::TEdit* Edit_Ltime;
    platform::TButton* BtnSLoop;
    platform::TButton* BtnSendAllOnce;
    platform::TPanel* Panel4;
    platform::TButton* BtnUP;
    platform::TButton* BtnDN;
    platform::TButton* BtnDelete;
    platform::TButton* BtnInsert;
    platform::TButton* BtnSaveCommand;
    platform::TButton* BtnOpenCommand;
    platform::TButton* BtnClear;
    platform::TButton* Button1;
    platform::TButton* BtnClose;
    platform::TProgressBar* ProgressBar1;
    platform::TTimer* Timer1;
    std::unique_ptr<platform::TOpenDialog> OpenDialog1;
    std::unique_ptr<platform::TSaveDialog> SaveDialog1;
    platform::TPopupMenu* PopupMenu1;
    platform::TMenuItem* AddtoLoop1;

    // Window start, port list and port.
    void FormResize();
    void Timer1Timer();
    void WMDeviceChange();
    void RefreshPortList();
    // The receive thread found the open port's device hung up or gone.
    void PortDeviceLost();
    void BtnOpenComClick();
    void ClosePort();
    void WritePort(const std::uint8_t* bytes, int count);
    void BtnCloseClick();

    // Command text and sending. A send tells whether it went out, found
    // nothing to send (the notice), or was refused with a message box.
    enum class SendOutcome { Sent, NothingToSend, Refused };
    SendOutcome SendCommandAnsi(const AnsiString& text);
    SendOutcome SendCommandWide(const UnicodeString& text);
    // Writes the start-index frame of the line into buffer (capacity bytes);
    // returns its length, 0 when the line gives nothing to send.
    int BuildStartIndexFrame(const UnicodeString& line, std::uint8_t* buffer, int capacity);
    void ShowCommandCrc(const AnsiString& line);
    // False, after the parse error's message or the notice, when a parsed
    // command has no bytes to send.
    bool HasBytesToSend(const ParsedCommand& parsed);
    void ShowNothingToSend();
    FramingMode CurrentFramingMode() const;
    void BtnSendClick();
    void ListBox1DblClick();
    void Button1Click();
    void BtnSendAllOnceClick();

    // Receive area.
    void Button2Click();
    // Shows one received line (window thread), emptying a long area first.
    void ShowReceivedLine(const UnicodeString& hexText);

    // Command lists and their files.
    void ListBox1MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x,
                           int y);
    void ListBox2MouseDown(platform::TMouseButton button, platform::TShiftState shift, int x,
                           int y);
    void ListBox1Click();
    void ListBox2Click();
    void BtnOpenCommandClick();
    void BtnSaveCommandClick();
    void BtnInsertClick();
    void BtnDeleteClick();
    void BtnUPClick();
    void BtnDNClick();
    void Edit1KeyDown(platform::Word& key, platform::TShiftState shift);
    void AddtoLoop1Click();
    void BtnClearClick();
    void LoadListAnsi(const std::uint8_t* bytes, std::size_t count);
    void LoadListUtf16BE(const std::uint8_t* bytes, std::size_t count);
    void LoadListUtf16LE(const std::uint8_t* bytes, std::size_t count);
    // The UTF-16 loaders' common part: empties Memo2 and fills the list, or
    // refuses a list that is too long.
    void LoadListUtf16(const LoadedList<std::u16string>& loaded);
    void RejectUtf8List();
    void SaveListFile(const UnicodeString& text);
    // Wires the list and loop handlers to their controls (called by the
    // constructor).
    void WireListAndLoopControls();

    // Loop.
    void BtnSLoopClick();
    // Renews the loop list and send options that the loop thread reads.
    void PublishLoopSnapshot();
    // Helpers of the list and loop handlers (TerminalWindowLists.cpp, TerminalWindowLoop.cpp).
    platform::TListBox* SelectedListBox() const;
    void MarkListChanged(const platform::TListBox* list);
    // A list's entries changed: the loop thread gets the loop list anew.
    void ListEdited(const platform::TListBox* list);
    // "OK" of "Clear Command List": empties the selected list.
    void ClearSelectedList();
    void FillSelectedList(const std::vector<UnicodeString>& entries, bool selectFirst);
    void SaveList(const platform::TListBox& list, const UnicodeString& notice);
    std::vector<platform::TButton*> LoopLockedButtons() const;
    void GiveBackLoopControls();
    // Ends a running loop and gives its controls back (port gone, workers
    // ended).
    void EndLoop();
    // Work the loop thread hands to the window thread.
    void ScrollLoopList(int index);
    void SendLoopEntry(int index, const UnicodeString& text, bool unicode);
    // A request that would bring up a message box during a press waits.
    bool MayServeNow(const LoopRequest& request) const;
    // The entry's send would show a parse error's message box.
    bool ShowsAParseError(const UnicodeString& text, bool unicode) const;
    // The loop list and send option as the loop thread reads them.
    LoopSnapshotBox LoopList;
    // What the loop thread asks of the window thread, served by LoopTimer
    // while the loop runs.
    LoopMailbox LoopRequests;
    platform::TTimer* LoopTimer = nullptr;
    void ServeLoopRequests();
    // After a loop entry's message box the loop's requests wait until then,
    // so that the user can reach "Stop Loop" before the next box is up.
    std::chrono::steady_clock::time_point LoopHeldUntil{};
    // Entries cut to the saved length by the save under way.
    int ListEntriesCut = 0;

    // UserInfo download.
    void BtnLoadInfoClick();
    void BtnUpdateInfoClick();
    void DownloadInfoBin();
    int UpdateHandshake();
    int SendInfoPage(std::uint8_t* page, int pageLength);
    // Waits the milliseconds, processing messages; ends early once the port
    // has closed under the download.
    void WaitPumping(int milliseconds);
    // The port closed while a reply was awaited: no answer can come.
    bool PortLost() const;

    // The bytes of the receive thread's last reply-mode read (copied under
    // RxMutex after ReplyReady was seen set).
    std::vector<std::uint8_t> TakeReply();

    // Window state. The flags and indices are shared with the workers and
    // read and written atomically; the rest belongs to the window thread
    // unless its comment says otherwise.
    std::atomic<std::int32_t> Looping{0};
    LoopCursor LoopIndex;
    std::atomic<std::int32_t> LoopInterval{50};
    std::atomic<std::int32_t> AwaitReply{0};
    // Set with release order after RxBuffer/RxLength; read with acquire.
    std::atomic<std::int32_t> ReplyReady{0};
    std::atomic<std::int32_t> ThreadsStarted{0};
    std::atomic<std::int32_t> StopThreads{0};
    std::int32_t SelectedList = -1;
    std::int32_t MainListChanged = 0;
    std::int32_t LoopListChanged = 0;
    std::int32_t InfoSize = 0;
    std::uint16_t InfoChecksum = 0;
    std::vector<std::uint8_t> InfoBuffer = std::vector<std::uint8_t>(kInfoBufferSize, 0);
    std::atomic<std::uint8_t> PortOpen{0};
    // Replaced and closed only by the window thread while holding PortMutex;
    // workers make their port calls holding PortMutex after seeing PortOpen.
    std::unique_ptr<platform::TSerialPort> PortHandle;
    platform::TDcb PortDcb{};
    platform::TCommTimeouts PortTimeouts{};
    // Written by the receive thread under RxMutex.
    std::array<std::uint8_t, kRxBufferSize> RxBuffer{};
    std::int32_t RxLength = 0;
    AnsiString PortName;

    std::mutex PortMutex;
    std::mutex RxMutex;
    // True while DownloadInfoBin runs: the image and the reply mode stay put.
    bool Downloading = false;
    // How often the notice "No thing to send!    " was shown.
    int NoticesShown = 0;

    std::unique_ptr<RecvThread> Receiver;
    std::unique_ptr<SendThread> Sender;

  private:
    void CreateControls();
    void WireControls();
    void StartWorkers();
    void StopWorkers();
    void SetPortButtons(bool open);
    void SetDownloadLock(bool locked);

    // Sends command bytes with their CRC in the current framing and waits
    // shortly for a reply.
    void SendCommandBytes(const std::vector<std::uint8_t>& commandBytes);
    TForm4& Notice();

    std::unique_ptr<platform::TDeviceWatch> deviceWatch_;
    // The notice when the program's Form4 does not exist (a window made alone).
    std::unique_ptr<TForm4> ownNotice_;
    // Lets work queued by a worker find out that the window is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  public:
    std::shared_ptr<bool> AliveToken() const { return alive_; }
};

extern TForm1* Form1;

}  // namespace portscope
