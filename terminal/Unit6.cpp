#include "terminal/Unit6.h"

#include "terminal/LoopSchedule.h"
#include "terminal/Unit1.h"

namespace portscope {

SendThread::~SendThread() {
    Terminate();
    WaitFor();
}

void SendThread::Execute() {
    TForm1& form = form_;
    const auto looping = [&form] { return form.Looping.load() == 1; };
    const auto portOpen = [&form] { return form.PortOpen.load() == 1; };
    const auto stopRequested = [this, &form] {
        return form.StopThreads.load(std::memory_order_acquire) == 1 || Terminated();
    };

    LoopRoundContext context;
    context.looping = looping;
    context.portOpen = portOpen;
    context.stopRequested = stopRequested;
    context.loopInterval = [&form] { return form.LoopInterval.load(); };
    context.loopIndex = &form.LoopIndex;
    context.snapshot = &form.LoopList;
    context.scroll = [this, &form](int index) {
        Synchronize([&form, index] { form.ScrollLoopList(index); });
    };
    context.send = [this, &form](int index, const std::u16string& text, bool unicode) {
        Synchronize([&form, index, &text, unicode] { form.SendLoopEntry(index, text, unicode); });
    };
    context.pause = [&](int ms) { SleepUnless(ms, [&] { return stopRequested() || !looping(); }); };

    while (RunLoopRound(context)) {
        // The port closed under the running loop (it vanished from the port
        // list): end the loop so that its controls come back.
        if (looping() && !portOpen()) EndLoopOnWindowThread(false);
    }
    // The workers were told to end: a loop still marked running can no
    // longer run, so its controls come back too.
    if (looping()) EndLoopOnWindowThread(true);
}

void SendThread::EndLoopOnWindowThread(bool evenWithPortOpen) {
    if (endQueued_->exchange(true)) return;
    std::shared_ptr<bool> alive = form_.AliveToken();
    std::shared_ptr<std::atomic<bool>> queued = endQueued_;
    TForm1* form = &form_;
    Queue([alive, queued, form, evenWithPortOpen] {
        queued->store(false);
        if (!*alive) return;  // the window is gone
        if (evenWithPortOpen || form->PortOpen.load() != 1) form->EndLoop();
    });
}

}  // namespace portscope
