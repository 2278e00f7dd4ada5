// TThread: a worker created suspended and started by Resume, and the hand-over
// of work to the window thread, which alone touches controls.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace platform {

class TThread {
  public:
    explicit TThread(bool createSuspended = true);
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;
    // Asks the worker to end and waits for it.
    virtual ~TThread();

    // Starts a thread created suspended (again: nothing).
    void Resume();
    void Terminate() { terminated_.store(true, std::memory_order_release); }
    bool Terminated() const { return terminated_.load(std::memory_order_acquire); }
    // Waits until Execute has returned (nothing when never started).
    void WaitFor();
    bool Finished() const { return finished_.load(std::memory_order_acquire); }

  protected:
    virtual void Execute() = 0;
    // Runs work on the window thread and waits for it; returns false without
    // running it when the thread is asked to end first.
    bool Synchronize(const std::function<void()>& work);
    // Hands work to the window thread without waiting.
    void Queue(std::function<void()> work);

  private:
    std::thread thread_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    bool started_ = false;
};

// Hands work to the window thread (runs it there through the event dispatch).
void RunOnWindowThread(std::function<void()> work);
bool IsWindowThread();

}  // namespace platform
