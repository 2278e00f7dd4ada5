// The receive thread: polls the open port about every millisecond and shows
// what arrives (display mode) or stores it for the download (reply mode).
#pragma once

#include "platform/Serial.h"
#include "platform/Thread.h"

namespace portscope {

class TForm1;

class RecvThread : public platform::TThread {
  public:
    explicit RecvThread(TForm1& form) : platform::TThread(true), form_(form) {}
    ~RecvThread() override;

  protected:
    void Execute() override;

  private:
    // One round of the receive loop while a port is open.
    void PollPort();
    // Tells the window thread that the open port's device is lost.
    void ReportLostPort(const platform::TSerialPort* port);
    TForm1& form_;
    // The lost port last reported, until a port answers again.
    const platform::TSerialPort* lostReported_ = nullptr;
};

}  // namespace portscope
