// The terminal window: its controls and defaults, the port list, opening and
// closing the port, writing to it, and the Close button.
#include "terminal/TerminalWindow.h"

#include <chrono>
#include <thread>

#include "platform/DeviceWatch.h"
#include "platform/PortList.h"
#include "terminal/LoopThread.h"
#include "terminal/NoticeWindow.h"
#include "terminal/ReceiveThread.h"

namespace portscope {

using namespace platform;

// Set by the first TForm1 constructed and cleared when that same window is destroyed.
TForm1* Form1 = nullptr;

namespace {

// The order is also that of the CBBate items: BaudOfIndex turns a selection back into a rate by
// its position alone. Index 9, the default selection, is 115200.
constexpr std::uint32_t kBaudRates[] = {1200,  2400,  4800,  9600,   14400, 19200,
                                        38400, 56000, 57600, 115200, 230400};

std::uint32_t BaudOfIndex(int index) {
    // No selection (-1) falls back to 115200 as well.
    if (index < 0 || index >= static_cast<int>(std::size(kBaudRates))) return 115200;
    return kBaudRates[index];
}

TFontSpec WindowFont(TColor color = clWindowText) {
    TFontSpec font;
    font.Name = u"MS Sans Serif";
    font.Height = 13;
    font.Color = color;
    return font;
}

}  // namespace

TForm1::TForm1() : TForm("Form1") {
    // Set before the controls exist, so code reached while they are being built already finds the
    // window.
    if (Form1 == nullptr) Form1 = this;
    CreateControls();
    WireControls();
    WireListAndLoopControls();

    SetWidth(kWindowWidth);
    SetHeight(kWindowHeight);
    CenterOnScreen();
    SelectedList = -1;
    LoopInterval.store(50);
    PortName.clear();
    // These four need an open port; SetPortButtons enables them once one is open.
    BtnUpdateInfo->SetEnabled(false);
    BtnSend->SetEnabled(false);
    BtnSLoop->SetEnabled(false);
    BtnSendAllOnce->SetEnabled(false);
    ListBox1->Items().Clear();
    ListBox1->Items().Add(u"Please click the listbox you want to input files!");
    ListBox1->SetItemIndex(0);
    ListBox2->Items().Clear();
    ListBox2->Items().Add(u" ");
    ListBox2->SetItemIndex(0);

    // Created last, because its callback refills CBCom and may close the port, which needs the
    // controls in place.
    deviceWatch_ = std::make_unique<TDeviceWatch>([this] { WMDeviceChange(); });
}

TForm1::~TForm1() {
    // The workers hold a reference to this window and use its port, mutexes and mailbox, so they
    // are joined before anything is released. Closures they queued may still be waiting
    // afterwards; those look at the alive token and do nothing once it is false.
    StopWorkers();
    deviceWatch_.reset();
    {
        std::lock_guard lock(PortMutex);
        PortOpen.store(0);
        PortHandle.reset();
    }
    *alive_ = false;
    if (Form1 == this) Form1 = nullptr;
}

// Parents are created before their children, since a control takes its parent in the constructor.
// The defaults set here are values only; handlers are attached later by WireControls and
// WireListAndLoopControls.
void TForm1::CreateControls() {
    SetCaption(u"Portscope V1.6 D0 Unicode");
    TBorderIcons icons;
    icons.SystemMenu = false;
    icons.Minimize = true;
    icons.Maximize = false;
    SetBorderIcons(icons);
    SetColor(clSilver);
    SetFont(WindowFont());

    Bevel1 = new TBevel(this, "Bevel1");
    Bevel1->SetAlign(TAlign::alTop);
    Bevel1->SetHeight(2);

    Panel2 = new TPanel(this, "Panel2");
    Panel2->SetAlign(TAlign::alClient);
    GroupBox2 = new TGroupBox(Panel2, "GroupBox2", u"Rec");
    // Docked at the bottom with a fixed height, so the client-aligned GroupBox3 gets the rest of
    // the panel.
    GroupBox2->SetAlign(TAlign::alBottom);
    GroupBox2->SetHeight(300);
    Memo2 = new TMemo(GroupBox2, "Memo2");
    Memo2->SetAlign(TAlign::alClient);
    Memo2->SetScrollBars(TScrollStyle::ssBoth);
    GroupBox3 = new TGroupBox(Panel2, "GroupBox3", u"Send");
    GroupBox3->SetAlign(TAlign::alClient);
    ListBox1 = new TListBox(GroupBox3, "ListBox1");
    ListBox1->SetAlign(TAlign::alLeft);
    ListBox1->SetWidth(400);
    ListBox1->SetColor(clSilver);
    Edit1 = new TEdit(GroupBox3, "Edit1");
    Edit1->SetAlign(TAlign::alBottom);
    Edit1->SetHeight(24);
    ListBox2 = new TListBox(GroupBox3, "ListBox2");
    ListBox2->SetAlign(TAlign::alClient);
    ListBox2->SetColor(clSilver);

    Panel1 = new TPanel(this, "Panel1");
    Panel1->SetAlign(TAlign::alTop);
    Panel1->SetHeight(36);
    Label3 = new TLabel(Panel1, "Label3", u"File:   ");
    Label3->SetBounds(8, 10, 40, 16);
    Label4 = new TLabel(Panel1, "Label4", u"checkSum(0x):   ");
    Label4->SetBounds(600, 10, 100, 16);
    EditFiles = new TEdit(Panel1, "EditFiles");
    EditFiles->SetBounds(56, 6, 530, 24);
    EditCRC = new TEdit(Panel1, "EditCRC");
    EditCRC->SetBounds(704, 6, 90, 24);

    GroupBox1 = new TGroupBox(this, "GroupBox1");
    GroupBox1->SetAlign(TAlign::alRight);
    GroupBox1->SetWidth(260);
    GBComSet = new TGroupBox(GroupBox1, "GBComSet", u"Comm Para");
    GBComSet->SetBounds(8, 8, 244, 150);
    Label1 = new TLabel(GBComSet, "Label1", u"Baudrate:      ");
    Label1->SetBounds(8, 24, 100, 16);
    Label2 = new TLabel(GBComSet, "Label2", u"Comm Number:  ");
    Label2->SetBounds(8, 52, 100, 16);
    Label6 = new TLabel(GBComSet, "Label6", u"CAN Mode:    ");
    Label6->SetBounds(8, 80, 120, 16);
    Label6->SetFont(WindowFont(clRed));
    Label7 = new TLabel(GBComSet, "Label7", u"Send Start Index:  ");
    Label7->SetBounds(8, 102, 120, 16);
    Label8 = new TLabel(GBComSet, "Label8", u"D0-D7 UniCode:    ");
    Label8->SetBounds(8, 124, 120, 16);
    CBCom = new TComboBox(GBComSet, "CBCom");
    CBCom->SetBounds(120, 48, 116, 24);
    // COM1 to COM32 stand in until RefreshPortList replaces them with the ports the system
    // reports; they stay if that reading fails.
    for (int n = 1; n <= 32; ++n) CBCom->Items().Add(u"COM" + IntToStr(n));
    CBCom->SetItemIndex(0);
    CBBate = new TComboBox(GBComSet, "CBBate");
    CBBate->SetBounds(120, 20, 116, 24);
    // Filled from the table itself, so item positions and BaudOfIndex cannot drift apart.
    for (std::uint32_t rate : kBaudRates) CBBate->Items().Add(IntToStr(rate));
    CBBate->SetItemIndex(9);
    CheckBoxCAN = new TCheckBox(GBComSet, "CheckBoxCAN", u"", false);
    CheckBoxCAN->SetBounds(140, 80, 20, 16);
    CheckBoxSE = new TCheckBox(GBComSet, "CheckBoxSE", u"", true);
    CheckBoxSE->SetBounds(140, 102, 20, 16);
    CheckBoxDUNI = new TCheckBox(GBComSet, "CheckBoxDUNI", u"", true);
    CheckBoxDUNI->SetBounds(140, 124, 20, 16);

    BtnOpenCom = new TButton(GroupBox1, "BtnOpenCom", u"Open Comm");
    BtnOpenCom->SetBounds(8, 166, 244, 28);
    BtnSend = new TButton(GroupBox1, "BtnSend", u"Send Command");
    BtnSend->SetBounds(8, 198, 244, 28);
    Button2 = new TButton(GroupBox1, "Button2", u"Clear Recive");
    Button2->SetBounds(8, 230, 244, 28);
    BtnLoadInfo = new TButton(GroupBox1, "BtnLoadInfo", u"Load UserInfo bin");
    BtnLoadInfo->SetBounds(8, 262, 244, 28);
    BtnUpdateInfo = new TButton(GroupBox1, "BtnUpdateInfo", u"Update UserInfo bin");
    BtnUpdateInfo->SetBounds(8, 294, 244, 28);

    Panel3 = new TPanel(GroupBox1, "Panel3");
    Panel3->SetBounds(8, 328, 244, 100);
    Panel3->SetColor(clSkyBlue);
    Label5 = new TLabel(Panel3, "Label5", u"Loop Time(ms):    ");
    Label5->SetBounds(8, 10, 110, 16);
    Edit_Ltime = new TEdit(Panel3, "Edit_Ltime", u"1000");
    Edit_Ltime->SetBounds(124, 6, 110, 24);
    BtnSLoop = new TButton(Panel3, "BtnSLoop", u"Start Loop");
    BtnSLoop->SetBounds(8, 36, 228, 26);
    BtnSendAllOnce = new TButton(Panel3, "BtnSendAllOnce", u"Send All Once ");
    BtnSendAllOnce->SetBounds(8, 66, 228, 26);

    Panel4 = new TPanel(GroupBox1, "Panel4");
    Panel4->SetBounds(8, 434, 244, 160);
    Panel4->SetColor(clSkyBlue);
    BtnUP = new TButton(Panel4, "BtnUP", u"Command UP");
    BtnUP->SetBounds(8, 6, 110, 26);
    BtnDN = new TButton(Panel4, "BtnDN", u"Command Down");
    BtnDN->SetBounds(126, 6, 110, 26);
    BtnDelete = new TButton(Panel4, "BtnDelete", u"Delete Command");
    BtnDelete->SetBounds(8, 38, 110, 26);
    BtnInsert = new TButton(Panel4, "BtnInsert", u"Insert Command");
    BtnInsert->SetBounds(126, 38, 110, 26);
    BtnSaveCommand = new TButton(Panel4, "BtnSaveCommand", u"Save Commnad List");
    BtnSaveCommand->SetBounds(8, 70, 228, 26);
    BtnOpenCommand = new TButton(Panel4, "BtnOpenCommand", u"Input Command List");
    BtnOpenCommand->SetBounds(8, 100, 228, 26);
    BtnClear = new TButton(Panel4, "BtnClear", u"Clear Command");
    BtnClear->SetBounds(8, 130, 228, 26);

    Button1 = new TButton(GroupBox1, "Button1", u"CRC Value");
    Button1->SetBounds(8, 600, 244, 28);
    BtnClose = new TButton(GroupBox1, "BtnClose", u"Close");
    BtnClose->SetBounds(8, 632, 244, 28);
    ProgressBar1 = new TProgressBar(GroupBox1, "ProgressBar1", 0, 100);
    ProgressBar1->SetBounds(8, 666, 244, 18);
    ProgressBar1->SetPosition(0);

    // Enabled from the start, it fires about half a second later; Timer1Timer then switches it
    // off, which makes it a single delayed fill of the port list.
    Timer1 = new TTimer(this, "Timer1", 500, true);
    OpenDialog1 = std::make_unique<TOpenDialog>();
    SaveDialog1 = std::make_unique<TSaveDialog>();
    PopupMenu1 = new TPopupMenu(this, "PopupMenu1");
    AddtoLoop1 = PopupMenu1->AddItem("AddtoLoop1", u"Add to Loop");
    ListBox1->SetPopupMenu(PopupMenu1);
}

// The handlers capture the bare window pointer, so none may fire after the window is gone. The
// controls must already exist, which is why CreateControls runs first.
void TForm1::WireControls() {
    OnResize = [this] { FormResize(); };
    Timer1->OnTimer = [this] { Timer1Timer(); };
    BtnOpenCom->OnClick = [this] { BtnOpenComClick(); };
    BtnClose->OnClick = [this] { BtnCloseClick(); };
    BtnSend->OnClick = [this] { BtnSendClick(); };
    ListBox1->OnDblClick = [this] { ListBox1DblClick(); };
    Button1->OnClick = [this] { Button1Click(); };
    BtnSendAllOnce->OnClick = [this] { BtnSendAllOnceClick(); };
    Button2->OnClick = [this] { Button2Click(); };
    BtnLoadInfo->OnClick = [this] { BtnLoadInfoClick(); };
    BtnUpdateInfo->OnClick = [this] { BtnUpdateInfoClick(); };
}

void TForm1::FormResize() {
    // The window keeps its outer size of 1088 by 746.
    const int frameWidth = OuterWidth() > Width() ? OuterWidth() - Width() : 0;
    // An outer size not above the inner one counts as no frame. With an outer width of 1104 and an
    // inner width of 1088 the frame is 16, so the inner width becomes 1088 - 16 = 1072.
    const int frameHeight = OuterHeight() > Height() ? OuterHeight() - Height() : 0;
    const int width = kWindowWidth - frameWidth;
    const int height = kWindowHeight - frameHeight;
    // Setting a size can raise OnResize again; the comparison ends that chain once the size fits.
    if (Width() != width || Height() != height) {
        SetWidth(width);
        SetHeight(height);
    }
}

void TForm1::Timer1Timer() {
    Timer1->SetEnabled(false);
    RefreshPortList();
}

// Runs the same refresh as the timer, so unplugging the device of an open port closes that port
// through the missing list entry.
void TForm1::WMDeviceChange() { RefreshPortList(); }

// Rebuilds the port list, preselects a Prolific adapter if there is one, and then brings the open
// or last used port into line with the new list. It runs at start-up, on device changes and after
// a lost port.
void TForm1::RefreshPortList() {
    std::vector<TSerialCommValue> values;
    // A failed reading leaves the list, the selection and an open port as they were.
    if (!ReadSerialComm(values)) return;

    CBCom->Items().Clear();
    int prolific = -1;
    for (std::size_t i = 0; i < values.size(); ++i) {
        CBCom->Items().Add(AnsiToUnicode(values[i].ComName));
        std::string name = values[i].ValueName;
        // Lower-cased for a comparison without regard to case. The cast to unsigned char is needed
        // because tolower is undefined for negative values other than EOF.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (prolific < 0 && name == "\\device\\prolificserial0") prolific = static_cast<int>(i);
    }
    // Without a match the index is -1, which selects nothing, and the text is emptied too, so that
    // BtnOpenComClick reports an invalid port instead of opening a stale name.
    CBCom->SetItemIndex(prolific);
    if (prolific < 0) CBCom->SetText(u"");

    // PortName may carry the device prefix, which list entries lack, so the plain name is rebuilt
    // from its number: "\\.\COM12" is looked up as "COM12".
    const UnicodeString openComName =
        PortName.empty() ? UnicodeString() : u"COM" + IntToStr(ComNumberOfName(PortName));
    if (PortOpen.load() == 1) {
        // An open port that has left the list is closed here.
        if (CBCom->Items().IndexOf(openComName) < 0) ClosePort();
    } else if (!PortName.empty()) {
        // ClosePort keeps PortName, so a port that was closed and is listed again gets its name
        // back in the box, ahead of the Prolific choice.
        if (CBCom->Items().IndexOf(openComName) >= 0) CBCom->SetText(openComName);
    }
}

// Queued by the receive thread, so the port may have been closed or replaced before this runs.
// Asking the current handle whether it is lost keeps a newly opened port from being closed by an
// old report.
void TForm1::PortDeviceLost() {
    // Closed as a port that left the list; a device that hung up while its
    // name stays (a pseudo-terminal whose other side closed) is seen only
    // here, and the list then loses it too.
    if (PortOpen.load() == 1 && PortHandle && PortHandle->Lost()) ClosePort();
    RefreshPortList();
}

// BtnOpenCom is never disabled here, because it opens and closes by turns; only its caption
// follows the state.
void TForm1::SetPortButtons(bool open) {
    BtnOpenCom->SetCaption(open ? u"Close Comm" : u"Open Comm");
    BtnSend->SetEnabled(open);
    BtnSLoop->SetEnabled(open);
    BtnSendAllOnce->SetEnabled(open);
    BtnUpdateInfo->SetEnabled(open);
}

void TForm1::BtnOpenComClick() {
    // The same button closes an open port.
    if (PortOpen.load() == 1) {
        ClosePort();
        return;
    }
    const AnsiString text = UnicodeToAnsi(CBCom->Text());
    if (text.empty()) {
        ShowMessage(u"无效的端口COM");
        return;
    }
    AnsiString digits;
    for (char c : text) {
        // Characters other than digits are skipped, so "COM12" yields "12". A third digit is
        // refused, which limits the number to 99.
        if (c < '0' || c > '9') continue;
        if (digits.size() == 2) {
            ShowMessage(u"无效端口COM");
            return;
        }
        digits.push_back(c);
    }
    const int number =
        StrToInt(digits);  // no digit: the conversion error reaches the exception box
    // Windows reaches ports above COM9 only through the "\\.\" device prefix: 9 gives "COM9", 10
    // gives "\\.\COM10".
    const AnsiString name =
        number <= 9 ? "COM" + std::to_string(number) : "\\\\.\\COM" + std::to_string(number);

    // Held locally until the whole set-up has succeeded. An early return then destroys it, and
    // neither PortHandle nor PortOpen has been touched.
    std::unique_ptr<TSerialPort> port = TSerialPort::Open(name);
    if (!port) {
        ShowMessage(u"Can not open the port !");
        return;
    }
    // The present state is read first, so fields not set below keep the driver's values when it is
    // written back.
    if (!port->GetCommState(PortDcb)) {
        ShowMessage(u"GetCommState failed");
        return;
    }
    if (!port->SetupComm(4096, 4096)) {
        ShowMessage(u"SetupComm failed");
        return;
    }
    // With both read values at MAXDWORD, Windows returns waiting bytes at once and otherwise waits
    // up to the constant, 1000 ms, for a first byte. PollPort holds PortMutex while reading, so it
    // reads only after bytes were seen in the queue. Zero for both write values means writes have
    // no time limit.
    PortTimeouts.ReadIntervalTimeout = MAXDWORD;
    PortTimeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    PortTimeouts.ReadTotalTimeoutConstant = 1000;
    PortTimeouts.WriteTotalTimeoutMultiplier = 0;
    PortTimeouts.WriteTotalTimeoutConstant = 0;
    port->SetCommTimeouts(PortTimeouts);
    PortDcb.BaudRate = BaudOfIndex(CBBate->ItemIndex());
    // Eight data bits, no parity and one stop bit are fixed; only the rate comes from the window.
    PortDcb.fParity = false;
    PortDcb.Parity = NOPARITY;
    PortDcb.StopBits = ONESTOPBIT;
    PortDcb.ByteSize = 8;
    // Received zero bytes are kept rather than discarded.
    PortDcb.fNull = false;
    PortDcb.fDtrControl = DTR_CONTROL_DISABLE;
    if (!port->SetCommState(PortDcb)) {
        ShowMessage(u"SetCommState failed");
        return;
    }
    // Empties both queues, so bytes from before the new settings are neither shown nor sent.
    port->PurgeComm(true, true);
    {
        std::lock_guard lock(PortMutex);
        PortHandle = std::move(port);
    }
    // Set only after the handle is in place: a worker that sees 1 then finds a port behind it.
    PortOpen.store(1, std::memory_order_release);
    PortName = name;
    StartWorkers();
    SetPortButtons(true);
}

void TForm1::StartWorkers() {
    if (StopThreads.load() == 1) {
        // The Close button told the workers to end but the window stayed open
        // (an unsaved list), whether or not workers had been started yet: the
        // ended ones are joined and fresh ones start with the flag cleared.
        StopWorkers();
        // Cleared only after the join and before the new threads start; a fresh worker that read 1
        // would end after its first round.
        StopThreads.store(0, std::memory_order_release);
    } else if (ThreadsStarted.load() == 1) {
        // Workers outlive a closed port and merely idle while PortOpen is 0, so reopening needs no
        // new ones.
        return;
    }
    ThreadsStarted.store(1);
    // Both threads keep a reference to this window, which must therefore outlive them; StopWorkers
    // in the destructor sees to that.
    Receiver = std::make_unique<RecvThread>(*this);
    Receiver->Resume();
    Sender = std::make_unique<SendThread>(*this);
    Sender->Resume();
}

void TForm1::StopWorkers() {
    // Set before either join, so both threads wind down together. It also makes a loop thread
    // waiting in LoopMailbox::Call take its request back, since the window thread serves no
    // requests while it is blocked here.
    StopThreads.store(1, std::memory_order_release);
    // Destroying a worker terminates and joins it. On a null pointer reset does nothing, so this
    // also works when no worker was ever started.
    Receiver.reset();
    Sender.reset();
}

void TForm1::ClosePort() {
    Timer1->SetEnabled(false);
    BtnOpenCom->SetCaption(u"Open Comm");
    PortOpen.store(0, std::memory_order_release);
    {
        // Waits for a worker inside a port call to leave it.
        std::lock_guard lock(PortMutex);
        PortHandle.reset();
    }
    // A loop cannot go on without its port: it ends at once, as a Stop ends
    // it, rather than when its pause is over, so the user can open a port
    // and start a loop again straight away.
    if (Looping.load() == 1) EndLoop();
    SetPortButtons(false);
}

// Belongs on the window thread, which handles the messages and is also the one that closes the
// port; PortMutex is not taken here.
void TForm1::WritePort(const std::uint8_t* bytes, int count) {
    if (PortOpen.load() != 1) return;
    // Keeps the window responsive during a series of writes, but lets handlers run in the middle
    // of a send.
    Application->ProcessMessages();
    // The messages just handled may have closed the port.
    if (PortOpen.load() != 1 || !PortHandle || count <= 0) return;
    std::uint32_t written = 0;
    PortHandle->WriteFile(bytes, static_cast<std::uint32_t>(count), written);
}

void TForm1::BtnCloseClick() {
    // Set before the unsaved check, so the workers end even if the window stays open; StartWorkers
    // replaces them at the next opening.
    StopThreads.store(1, std::memory_order_release);
    if (PortOpen.load() == 1) {
        Timer1->SetEnabled(false);
        // Gives the workers half a second to notice the flag before the port goes away.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ClosePort();
    }
    if (MainListChanged == 1 || LoopListChanged == 1) {
        UnicodeString message;
        // With both lists changed the text reads "Command list Repeat list had been changed,please
        // save!".
        if (MainListChanged == 1) message += u"Command list ";
        if (LoopListChanged == 1) message += u"Repeat list ";
        message += u"had been changed,please save!";
        // Clearing the flags makes this a single reminder: a second click closes the window unless
        // a list has changed again.
        MainListChanged = 0;
        LoopListChanged = 0;
        ShowMessage(message);
        return;
    }
    // The workers are not joined here but in the destructor; this pause gives them time to end by
    // themselves.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    Close();
}

void TForm1::Button2Click() { Memo2->Lines().Clear(); }

void TForm1::ShowReceivedLine(const UnicodeString& hexText) {
    // The area is emptied rather than scrolled off: once it holds 14 lines, the next arrival
    // clears them and stands alone.
    if (Memo2->Lines().Count() > 13) Memo2->Lines().Clear();
    Memo2->Lines().Add(hexText);
    Memo2->ScrollToEnd();
}

std::vector<std::uint8_t> TForm1::TakeReply() {
    // The receive thread writes buffer and length under the same mutex, so the copy cannot mix two
    // replies.
    std::lock_guard lock(RxMutex);
    // Bounds the copy to the buffer. The length is not reset here, so a second call returns the
    // stored length again until a new reply sets it.
    const int length = std::clamp(RxLength, 0, kRxBufferSize);
    return std::vector<std::uint8_t>(RxBuffer.begin(), RxBuffer.begin() + length);
}

}  // namespace portscope
