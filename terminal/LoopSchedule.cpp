#include "terminal/LoopSchedule.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace portscope {

bool IsSendableLoopEntry(const std::u16string& entry) {
    int units = 0;
    // Blanks, quotes and "/" lie below '0' and do not count: "01 2" has three counting units and
    // is sendable, "01" is not.
    for (char16_t unit : entry)
        if (unit >= u'0' && ++units > 2) return true;
    return false;
}

int FindSendableEntry(const std::vector<std::u16string>& entries, int& loopIndex) {
    const int count = static_cast<int>(entries.size());
    if (count == 0 || loopIndex < 0 || loopIndex >= count) return -1;
    // A short list may be walked several times. In a list longer than the tries, the moved
    // loopIndex lets the next round continue where this one stopped.
    for (int tries = 0; tries < kLoopSearchTries; ++tries) {
        if (IsSendableLoopEntry(entries[loopIndex])) return loopIndex;
        loopIndex = NextLoopIndex(loopIndex, count);
    }
    return -1;
}

int ScrollAheadIndex(int found, int count) {
    if (found <= 0 || found % 10 != 0) return -1;
    // In a list of 25, entry 10 gives min(30, 24) = 24, the last entry.
    return std::min(found + 20, count - 1);
}

int NextLoopIndex(int found, int count) { return found + 1 >= count ? 0 : found + 1; }

int LoopPauseMs(std::int32_t loopInterval) { return loopInterval < 0 ? 0 : loopInterval; }

void LoopSnapshotBox::Publish(LoopSnapshot snapshot) {
    // Allocated before the lock is taken. A reader still holding the previous snapshot keeps it
    // alive through its own pointer.
    auto fresh = std::make_shared<const LoopSnapshot>(std::move(snapshot));
    std::lock_guard<std::mutex> lock(mutex_);
    current_ = std::move(fresh);
}

std::shared_ptr<const LoopSnapshot> LoopSnapshotBox::Read() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return current_;
}

std::uint64_t LoopCursor::Pack(const Reading& reading) {
    // The index goes through 32 unsigned bits first, as the sign of a negative one would otherwise
    // spread into the generation. Generation 2 with index 5 packs to 0x0000000200000005.
    return static_cast<std::uint64_t>(reading.generation) << 32 |
           static_cast<std::uint32_t>(reading.index);
}

LoopCursor::Reading LoopCursor::Read() const {
    const std::uint64_t word = word_.load(std::memory_order_acquire);
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(word)),
            static_cast<std::uint32_t>(word >> 32)};
}

void LoopCursor::Reset() {
    // The window thread alone opens generations, and a move keeps the
    // generation it read: a plain store cannot lose one.
    word_.store(Pack({0, Read().generation + 1}), std::memory_order_release);
}

bool LoopCursor::MoveOn(const Reading& from, std::int32_t index) {
    // The exchange succeeds only while the word still equals the reading, generation included, so
    // a reset to the same index 0 also defeats it.
    std::uint64_t expected = Pack(from);
    return word_.compare_exchange_strong(expected, Pack({index, from.generation}),
                                         std::memory_order_acq_rel);
}

bool RunLoopRound(const LoopRoundContext& context) {
    using std::chrono::milliseconds;
    if (context.looping() && context.portOpen()) {
        const std::shared_ptr<const LoopSnapshot> snapshot = context.snapshot->Read();
        const std::vector<std::u16string>& entries = snapshot->entries;
        const int count = static_cast<int>(entries.size());
        // Read before the search, so that a reset at any later point in the round makes MoveOn
        // fail.
        const LoopCursor::Reading seen = context.loopIndex->Read();
        int index = seen.index;
        const int found = FindSendableEntry(entries, index);
        if (found >= 0) {
            // The far entry is selected first and the found one afterwards by send, so the list
            // has already scrolled when the entry goes out.
            const int ahead = ScrollAheadIndex(found, count);
            if (ahead >= 0) {
                context.scroll(ahead);
                context.pause(5);
            }
            context.send(found, entries[found], snapshot->unicodeSend);
            index = NextLoopIndex(found, count);
        }
        // The window may have reset the index while we searched or sent; its
        // reset wins.
        context.loopIndex->MoveOn(seen, index);
        // Keeps the thread from spinning when the loop time is 0.
        std::this_thread::sleep_for(milliseconds(1));
        context.pause(LoopPauseMs(context.loopInterval()));
    }
    std::this_thread::sleep_for(milliseconds(1));
    return !context.stopRequested();
}

void SleepUnless(int ms, const std::function<bool()>& stop) {
    using Clock = std::chrono::steady_clock;
    // A steady clock keeps the wait independent of changes to the system time; the steps of at
    // most 5 ms bound how late a stop is noticed.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        if (stop()) return;
        std::this_thread::sleep_for(
            std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(5)));
    }
}

bool LoopMailbox::Call(LoopRequest request, const std::function<bool()>& giveUp) {
    std::unique_lock lock(mutex_);
    const std::uint64_t id = ++lastId_;
    waiting_.push_back({id, true, std::move(request)});
    const auto isOurs = [id](const Entry& entry) { return entry.id == id; };
    for (;;) {
        // Looked up before giveUp is asked, so a request already carried out reports true even if
        // the loop has stopped meanwhile.
        if (const auto done = settled_.find(id); done != settled_.end()) {
            const bool carriedOut = done->second == Outcome::CarriedOut;
            settled_.erase(done);
            return carriedOut;
        }
        // Only a request still waiting can be taken back.
        if (std::any_of(waiting_.begin(), waiting_.end(), isOurs)) {
            // giveUp is foreign code and runs without the mutex. Serve may take the request in
            // that gap, hence the second search before erasing.
            lock.unlock();
            const bool stop = giveUp();
            lock.lock();
            const auto still = std::find_if(waiting_.begin(), waiting_.end(), isOurs);
            if (stop && still != waiting_.end()) {
                waiting_.erase(still);
                return false;
            }
        }
        // The wait is timed because nothing notifies changed_ when giveUp's answer changes.
        changed_.wait_for(lock, std::chrono::milliseconds(1));
    }
}

void LoopMailbox::PostOnce(LoopRequest request) {
    std::lock_guard lock(mutex_);
    for (const Entry& entry : waiting_)
        if (entry.request.kind == request.kind) return;
    waiting_.push_back({++lastId_, false, std::move(request)});
}

void LoopMailbox::Settle(const Entry& entry, Outcome outcome) {
    // Outcomes are kept for awaited entries alone; no caller would ever remove the others from the
    // map.
    if (entry.awaited) settled_[entry.id] = outcome;
    changed_.notify_all();
}

void LoopMailbox::Serve(const std::function<void(const LoopRequest&)>& run,
                        const std::function<bool(const LoopRequest&)>& ready) {
    std::unique_lock lock(mutex_);
    if (serving_) return;
    serving_ = true;
    while (!waiting_.empty()) {
        if (ready && !ready(waiting_.front().request)) break;
        Entry entry = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        try {
            run(entry.request);
        } catch (...) {
            lock.lock();
            Settle(entry, Outcome::CarriedOut);
            serving_ = false;
            throw;
        }
        lock.lock();
        Settle(entry, Outcome::CarriedOut);
    }
    serving_ = false;
}

void LoopMailbox::DiscardPending() {
    std::lock_guard lock(mutex_);
    // Settling before the clear wakes the callers with Dropped, which Call returns as false.
    for (const Entry& entry : waiting_) Settle(entry, Outcome::Dropped);
    waiting_.clear();
}

bool LoopMailbox::Pending() const {
    std::lock_guard lock(mutex_);
    return !waiting_.empty();
}

}  // namespace portscope
