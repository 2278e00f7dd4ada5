#include "terminal/LoopSchedule.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace portscope {

bool IsSendableLoopEntry(const std::u16string& entry) {
    int units = 0;
    for (char16_t unit : entry)
        if (unit >= u'0' && ++units > 2) return true;
    return false;
}

int FindSendableEntry(const std::vector<std::u16string>& entries, int& loopIndex) {
    const int count = static_cast<int>(entries.size());
    if (count == 0 || loopIndex < 0 || loopIndex >= count) return -1;
    for (int tries = 0; tries < kLoopSearchTries; ++tries) {
        if (IsSendableLoopEntry(entries[loopIndex])) return loopIndex;
        loopIndex = NextLoopIndex(loopIndex, count);
    }
    return -1;
}

int ScrollAheadIndex(int found, int count) {
    if (found <= 0 || found % 10 != 0) return -1;
    return std::min(found + 20, count - 1);
}

int NextLoopIndex(int found, int count) { return found + 1 >= count ? 0 : found + 1; }

int LoopPauseMs(std::int32_t loopInterval) { return loopInterval < 0 ? 0 : loopInterval; }

void LoopSnapshotBox::Publish(LoopSnapshot snapshot) {
    auto fresh = std::make_shared<const LoopSnapshot>(std::move(snapshot));
    std::lock_guard<std::mutex> lock(mutex_);
    current_ = std::move(fresh);
}

std::shared_ptr<const LoopSnapshot> LoopSnapshotBox::Read() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return current_;
}

bool RunLoopRound(const LoopRoundContext& context) {
    using std::chrono::milliseconds;
    if (context.looping() && context.portOpen()) {
        const std::shared_ptr<const LoopSnapshot> snapshot = context.snapshot->Read();
        const std::vector<std::u16string>& entries = snapshot->entries;
        const int count = static_cast<int>(entries.size());
        std::int32_t seen = context.loopIndex->load();
        int index = seen;
        const int found = FindSendableEntry(entries, index);
        if (found >= 0) {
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
        context.loopIndex->compare_exchange_strong(seen, index);
        std::this_thread::sleep_for(milliseconds(1));
        context.pause(LoopPauseMs(context.loopInterval()));
    }
    std::this_thread::sleep_for(milliseconds(1));
    return !context.stopRequested();
}

void SleepUnless(int ms, const std::function<bool()>& stop) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        if (stop()) return;
        std::this_thread::sleep_for(
            std::min<Clock::duration>(deadline - now, std::chrono::milliseconds(5)));
    }
}

}  // namespace portscope
