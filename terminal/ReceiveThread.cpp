// The terminal's receive thread (RecvThread).
#include "terminal/ReceiveThread.h"

#include <array>
#include <chrono>
#include <thread>

#include "terminal/HexText.h"
#include "terminal/TerminalWindow.h"

namespace portscope {

namespace {

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

RecvThread::~RecvThread() {
    Terminate();
    WaitFor();
}

void RecvThread::Execute() {
    for (;;) {
        if (form_.PortOpen.load(std::memory_order_acquire) == 1) PollPort();
        SleepMs(1);
        if (form_.StopThreads.load(std::memory_order_acquire) == 1 || Terminated()) return;
    }
}

void RecvThread::ReportLostPort(const platform::TSerialPort* port) {
    // Once for each lost port: the window thread closes it and reads the
    // port list anew.
    if (port == lostReported_) return;
    lostReported_ = port;
    TForm1* form = &form_;
    Queue([form, alive = form_.AliveToken()] {
        if (*alive) form->PortDeviceLost();
    });
}

void RecvThread::PollPort() {
    // Every port call is made holding PortMutex after PortOpen was seen set,
    // so the window thread never closes the handle under a call.
    std::uint32_t queued = 0;
    {
        std::lock_guard lock(form_.PortMutex);
        if (form_.PortOpen.load(std::memory_order_acquire) != 1 || !form_.PortHandle) return;
        if (!form_.PortHandle->ClearCommError(queued) && form_.PortHandle->Lost()) {
            ReportLostPort(form_.PortHandle.get());
            return;
        }
        lostReported_ = nullptr;
    }
    SleepMs(1);

    const bool replyMode = form_.AwaitReply.load(std::memory_order_acquire) == 1;
    if (!replyMode && queued == 0) return;
    if (replyMode && queued <= 3) return;  // a reply is taken from its fourth byte on

    if (!replyMode && queued > static_cast<std::uint32_t>(kRxBufferSize)) {
        std::lock_guard lock(form_.PortMutex);
        if (form_.PortOpen.load(std::memory_order_acquire) == 1 && form_.PortHandle)
            form_.PortHandle->PurgeComm(true, false);
        return;
    }

    SleepMs(1);
    std::array<std::uint8_t, kRxBufferSize> bytes;
    std::uint32_t read = 0;
    {
        std::lock_guard lock(form_.PortMutex);
        if (form_.PortOpen.load(std::memory_order_acquire) != 1 || !form_.PortHandle) return;
        if (!form_.PortHandle->ReadFile(bytes.data(), kRxBufferSize, read) &&
            form_.PortHandle->Lost()) {
            ReportLostPort(form_.PortHandle.get());
            return;
        }
    }
    {
        std::lock_guard lock(form_.RxMutex);
        std::copy(bytes.begin(), bytes.begin() + read, form_.RxBuffer.begin());
        if (replyMode) form_.RxLength = static_cast<std::int32_t>(read);
    }
    if (!replyMode) {
        // The window thread alone touches Memo2.
        TForm1* form = &form_;
        Queue([form, alive = form_.AliveToken(), text = BytesToHexText(bytes.data(), read)] {
            if (*alive) form->ShowReceivedLine(text);
        });
    }
    form_.ReplyReady.store(1, std::memory_order_release);
}

}  // namespace portscope
