// The timed loop over the loop list, apart from threads and windows: which
// entry comes next, when the list scrolls ahead, how long a round pauses, and
// the snapshot of the list and the send option that the window thread
// publishes for the loop thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace portscope {

// An entry worth sending: more than 2 units from '0' upwards.
bool IsSendableLoopEntry(const std::u16string& entry);

// How many entries one round looks at before it gives up.
constexpr int kLoopSearchTries = 128;

// Looks for the next sendable entry from loopIndex, moving loopIndex past the
// entries it skips (back to 0 at the end). Returns the entry's index, or -1
// when the list is empty, loopIndex is not below the count, or no entry of the
// tries is sendable.
int FindSendableEntry(const std::vector<std::u16string>& entries, int& loopIndex);

// The entry to select first so that the list scrolls ahead of the loop: at a
// positive multiple of 10, the entry 20 further on or the last one; else -1.
int ScrollAheadIndex(int found, int count);

// The index after a sent entry, back to 0 at the end.
int NextLoopIndex(int found, int count);

// The pause after a round: a negative loop time counts as 0.
int LoopPauseMs(std::int32_t loopInterval);

// The least pause after a loop entry that showed a message box (a parse
// error): time for the user, once the box is dismissed, to reach "Stop Loop"
// or "Close". A longer loop time is kept as it is.
constexpr int kPauseAfterLoopMessageMs = 1000;

// What the loop thread reads of the window: the loop list's lines and whether
// entries go out on the Unicode path ("D0-D7 UniCode").
struct LoopSnapshot {
    std::vector<std::u16string> entries;
    bool unicodeSend = true;
};

// The window thread publishes a fresh snapshot whenever the list or the box
// changes; the loop thread takes the latest as a whole.
class LoopSnapshotBox {
  public:
    LoopSnapshotBox() : current_(std::make_shared<const LoopSnapshot>()) {}
    void Publish(LoopSnapshot snapshot);
    std::shared_ptr<const LoopSnapshot> Read() const;

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<const LoopSnapshot> current_;
};

// What the loop thread asks the window thread to do.
struct LoopRequest {
    enum class Kind {
        Scroll,   // select index and redraw
        Send,     // select index, focus the list, send text
        EndLoop,  // end a loop that can no longer run
    };
    Kind kind = Kind::Send;
    int index = 0;
    std::u16string text;
    bool unicode = true;
    // EndLoop: also when a port is open (the workers were told to end).
    bool evenWithPortOpen = false;
};

// Requests of the loop thread, carried out on the window thread, which polls
// with Serve. Everything crosses under one mutex, so the hand-over needs no
// help from the window system's event queue.
class LoopMailbox {
  public:
    // Loop thread: hands the request over and waits until it was carried out
    // (true). Gives up (false) when giveUp() turns true before the window
    // thread took it; one already being carried out is waited for.
    bool Call(LoopRequest request, const std::function<bool()>& giveUp);
    // Loop thread: hands the request over without waiting, unless one of the
    // same kind is still waiting.
    void PostOnce(LoopRequest request);
    // Window thread: carries out the waiting requests in order. A call made
    // while run is under way (from the messages it processes) does nothing.
    // When ready is given, serving stops at the first request it refuses,
    // which stays waiting; ready is asked under the mailbox's lock, so it
    // must be quick and process no messages.
    void Serve(const std::function<void(const LoopRequest&)>& run,
               const std::function<bool(const LoopRequest&)>& ready = {});
    // Window thread: drops the waiting requests; their callers give up.
    void DiscardPending();
    bool Pending() const;

  private:
    enum class Outcome { CarriedOut, Dropped };
    struct Entry {
        std::uint64_t id;
        bool awaited;
        LoopRequest request;
    };
    void Settle(const Entry& entry, Outcome outcome);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Entry> waiting_;
    // How the awaited requests ended, until their callers took note.
    std::map<std::uint64_t, Outcome> settled_;
    std::uint64_t lastId_ = 0;
    bool serving_ = false;
};

// The index of the next loop-list entry to examine. The loop thread moves it
// on after each round; the window thread sets it back to 0 when the loop
// starts and for "Send All Once ". Every reset opens a new generation, and a
// move worked out from a reading of an earlier generation is dropped, so a
// reset always stands, even when the round it cut into had begun at entry 0.
// Index and generation live in one atomic word.
class LoopCursor {
  public:
    struct Reading {
        std::int32_t index = 0;
        std::uint32_t generation = 0;
    };
    std::int32_t Index() const { return Read().index; }
    Reading Read() const;
    // Window thread: back to entry 0.
    void Reset();
    // Loop thread: on to index, unless a reset came after the reading
    // (false then, and the reset's 0 stays).
    bool MoveOn(const Reading& from, std::int32_t index);

  private:
    static std::uint64_t Pack(const Reading& reading);
    std::atomic<std::uint64_t> word_{0};
};

// The shared state one loop round works on, and what it asks of the window
// thread. The hooks run on the loop thread; Scroll and Send hand their work to
// the window thread and return once it is done.
struct LoopRoundContext {
    std::function<bool()> looping;
    std::function<bool()> portOpen;
    std::function<bool()> stopRequested;
    std::function<std::int32_t()> loopInterval;
    // Moved on by the loop thread; a reset made while a round runs is kept.
    LoopCursor* loopIndex = nullptr;
    const LoopSnapshotBox* snapshot = nullptr;

    // Selects the entry and redraws the list.
    std::function<void(int index)> scroll;
    // Selects the entry, focuses the list and sends the text.
    std::function<void(int index, const std::u16string& text, bool unicode)> send;
    // A pause of the loop; may end early when the loop stops.
    std::function<void(int ms)> pause;
};

// One round of the loop thread. Returns false once the thread should end.
bool RunLoopRound(const LoopRoundContext& context);

// Sleeps ms in short steps, ending early when stop() turns true.
void SleepUnless(int ms, const std::function<bool()>& stop);

}  // namespace portscope
