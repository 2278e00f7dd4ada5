// The timed loop over the loop list, apart from threads and windows: which
// entry comes next, when the list scrolls ahead, how long a round pauses, and
// the snapshot of the list and the send option that the window thread
// publishes for the loop thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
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

// The shared state one loop round works on, and what it asks of the window
// thread. The hooks run on the loop thread; Scroll and Send hand their work to
// the window thread and return once it is done.
struct LoopRoundContext {
    std::function<bool()> looping;
    std::function<bool()> portOpen;
    std::function<bool()> stopRequested;
    std::function<std::int32_t()> loopInterval;
    // Written by the loop thread; the window thread resets it to 0, and a
    // reset made while a round runs is kept.
    std::atomic<std::int32_t>* loopIndex = nullptr;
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
