#include "terminal/Unit6.h"

#include <chrono>
#include <thread>

#include "terminal/Unit1.h"

namespace portscope {

SendThread::~SendThread() {
    Terminate();
    WaitFor();
}

void SendThread::Execute() {
    while (form_.StopThreads.load(std::memory_order_acquire) != 1 && !Terminated())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace portscope
