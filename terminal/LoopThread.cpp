// The terminal's loop thread (SendThread).
#include "terminal/LoopThread.h"

#include "terminal/LoopSchedule.h"
#include "terminal/TerminalWindow.h"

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
    // A request not yet taken by the window thread is taken back when the
    // loop stops or the thread is to end.
    const auto giveUp = [&] { return stopRequested() || !looping(); };

    LoopRoundContext context;
    context.looping = looping;
    context.portOpen = portOpen;
    context.stopRequested = stopRequested;
    context.loopInterval = [&form] { return form.LoopInterval.load(); };
    context.loopIndex = &form.LoopIndex;
    context.snapshot = &form.LoopList;
    context.scroll = [&](int index) {
        LoopRequest request;
        request.kind = LoopRequest::Kind::Scroll;
        request.index = index;
        form.LoopRequests.Call(std::move(request), giveUp);
    };
    context.send = [&](int index, const std::u16string& text, bool unicode) {
        LoopRequest request;
        request.kind = LoopRequest::Kind::Send;
        request.index = index;
        request.text = text;
        request.unicode = unicode;
        form.LoopRequests.Call(std::move(request), giveUp);
    };
    context.pause = [&](int ms) { SleepUnless(ms, giveUp); };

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
    LoopRequest request;
    request.kind = LoopRequest::Kind::EndLoop;
    request.evenWithPortOpen = evenWithPortOpen;
    form_.LoopRequests.PostOnce(std::move(request));
}

}  // namespace portscope
