#include "platform/Thread.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/UserSeam.h"

namespace platform {

namespace {

// Work handed to the window thread waits here. The queue's own mutex orders
// the hand-over (also for the thread sanitizer, which cannot see inside Qt);
// Qt's event queue only wakes the window thread to drain it.
std::mutex handedMutex;
std::deque<std::function<void()>> handedWork;

void DrainHandedWork() {
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(handedMutex);
            if (handedWork.empty()) return;
            work = std::move(handedWork.front());
            handedWork.pop_front();
        }
        Dispatch(work);
    }
}

}  // namespace

void RunOnWindowThread(std::function<void()> work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    {
        std::lock_guard lock(handedMutex);
        handedWork.push_back(std::move(work));
    }
    QMetaObject::invokeMethod(app, &DrainHandedWork, Qt::QueuedConnection);
}

bool IsWindowThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

TThread::TThread(bool createSuspended) {
    if (!createSuspended) Resume();
}

TThread::~TThread() {
    Terminate();
    WaitFor();
}

void TThread::Resume() {
    if (started_) return;
    started_ = true;
    thread_ = std::thread([this] {
        Execute();
        finished_.store(true, std::memory_order_release);
    });
}

void TThread::WaitFor() {
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

namespace {

// A piece of work handed to the window thread, with its outcome.
struct HandedWork {
    std::mutex mutex;
    std::condition_variable done_signal;
    bool done = false;
    bool withdrawn = false;
};

}  // namespace

bool TThread::Synchronize(const std::function<void()>& work) {
    if (IsWindowThread()) {
        Dispatch(work);
        return true;
    }
    auto handed = std::make_shared<HandedWork>();
    RunOnWindowThread([handed, work] {
        std::unique_lock lock(handed->mutex);
        if (handed->withdrawn) return;
        Dispatch(work);
        handed->done = true;
        handed->done_signal.notify_all();
    });
    std::unique_lock lock(handed->mutex);
    while (!handed->done) {
        if (Terminated() || QCoreApplication::instance() == nullptr) {
            handed->withdrawn = true;
            return false;
        }
        handed->done_signal.wait_for(lock, std::chrono::milliseconds(1));
    }
    return true;
}

void TThread::Queue(std::function<void()> work) { RunOnWindowThread(std::move(work)); }

}  // namespace platform
