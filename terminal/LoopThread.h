// The loop thread: walks the loop list and times the loop's sends.
#pragma once

#include "platform/Thread.h"

namespace portscope {

class TForm1;

class SendThread : public platform::TThread {
  public:
    explicit SendThread(TForm1& form) : platform::TThread(true), form_(form) {}
    ~SendThread() override;

  protected:
    void Execute() override;

  private:
    // Asks the window thread to end the loop and give its controls back.
    void EndLoopOnWindowThread(bool evenWithPortOpen);

    TForm1& form_;
};

}  // namespace portscope
