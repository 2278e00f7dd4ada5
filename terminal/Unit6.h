// The loop thread: walks the loop list and times the loop's sends.
#pragma once

#include <atomic>
#include <memory>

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
    // Asks the window thread once to end the loop and give its controls back.
    void EndLoopOnWindowThread(bool evenWithPortOpen);

    TForm1& form_;
    // Shared with the queued work, which may run after this thread is gone.
    std::shared_ptr<std::atomic<bool>> endQueued_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace portscope
