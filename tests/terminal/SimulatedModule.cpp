#include "SimulatedModule.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace testing_support {

namespace {

// The caller guarantees ten bytes from i on: 0xFF, seven letters, then the CRC with its high byte
// first. The CRC covers the 0xFF as well as the letters.
bool IsHandshakeAt(const Bytes& w, std::size_t i) {
    if (w[i] != 0xFF) return false;
    for (std::size_t k = 1; k <= 7; ++k)
        if (w[i + k] < 'A' || w[i + k] > 'Z') return false;
    const std::uint16_t crc = ReferenceCrc16Xmodem(Bytes(w.begin() + i, w.begin() + i + 8));
    return w[i + 8] == (crc >> 8) && w[i + 9] == (crc & 0xFF);
}

}  // namespace

// Works bit by bit, highest bit first, from a start value of 0. For the single byte 0x01 the first
// seven bits leave crc at 0 and the last one brings in the polynomial, giving 0x1021.
std::uint16_t ReferenceCrc16Xmodem(const Bytes& bytes) {
    std::uint16_t crc = 0;
    for (std::uint8_t b : bytes) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = ((crc >> 15) & 1) != ((b >> bit) & 1);
            crc = static_cast<std::uint16_t>(crc << 1);
            if (top) crc ^= 0x1021;
        }
    }
    return crc;
}

SimulatedModule::SimulatedModule(const std::string& linkFolder, int comNumber) {
    // Non-blocking, so that a full terminal buffer makes write() fail at once and WriteAll() can
    // keep to its deadline.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    char name[256];
    if (ptsname_r(master_, name, sizeof name) != 0)
        throw std::runtime_error("no pseudo-terminal name");
    slavePath_ = name;
    linkPath_ = linkFolder + "/COM" + std::to_string(comNumber);
    // symlink() fails when the name exists, so a leftover link is removed first.
    unlink(linkPath_.c_str());
    if (symlink(slavePath_.c_str(), linkPath_.c_str()) != 0)
        throw std::runtime_error("cannot link " + linkPath_);
    thread_ = std::thread([this] { Run(); });
}

SimulatedModule::~SimulatedModule() {
    stop_ = true;
    // The thread must be joined before the lock is taken: Run() needs the same mutex to finish its
    // round, and holding it here would deadlock.
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    CloseLocked();
    // After HangUp() the descriptor is already -1 and CloseLocked() returns early, so the link it
    // left is removed here.
    if (linkLeft_) unlink(linkPath_.c_str());
}

void SimulatedModule::CloseLocked(bool keepLink) {
    if (master_ < 0) return;
    if (!keepLink) unlink(linkPath_.c_str());
    close(master_);
    master_ = -1;
}

void SimulatedModule::SetPageLength(std::uint16_t length) {
    std::lock_guard lock(mutex_);
    pageLength_ = length;
}

void SimulatedModule::SetHandshakeReply(std::optional<Bytes> reply) {
    std::lock_guard lock(mutex_);
    handshakeReply_ = std::move(reply);
    handshakeReplySet_ = true;
}

void SimulatedModule::SetPageReply(std::optional<Bytes> reply, int fromPage) {
    std::lock_guard lock(mutex_);
    pageReply_ = std::move(reply);
    pageReplyFrom_ = fromPage;
}

void SimulatedModule::VanishAfterPages(int pages) {
    std::lock_guard lock(mutex_);
    vanishAfter_ = pages;
    hangUpInstead_ = false;
}

void SimulatedModule::HangUpAfterPages(int pages) {
    std::lock_guard lock(mutex_);
    vanishAfter_ = pages;
    hangUpInstead_ = true;
}

void SimulatedModule::Send(const Bytes& bytes) {
    std::lock_guard lock(mutex_);
    WriteAll(bytes);
}

void SimulatedModule::Vanish() {
    std::lock_guard lock(mutex_);
    CloseLocked();
}

void SimulatedModule::HangUp() {
    std::lock_guard lock(mutex_);
    CloseLocked(true);
    linkLeft_ = true;
}

// Needs mutex_ held. A full buffer is retried every 5 ms, but for at most five seconds, since
// other callers wait for the lock meanwhile; bytes still unsent then are dropped without a report.
void SimulatedModule::WriteAll(const Bytes& bytes) {
    std::size_t done = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (master_ >= 0 && done < bytes.size() && std::chrono::steady_clock::now() < deadline) {
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else {
            pollfd p{master_, POLLOUT, 0};
            poll(&p, 1, 5);
        }
    }
}

Bytes SimulatedModule::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void SimulatedModule::ClearReceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

std::vector<Bytes> SimulatedModule::Pages() const {
    std::lock_guard lock(mutex_);
    return pages_;
}

int SimulatedModule::CrcErrors() const {
    std::lock_guard lock(mutex_);
    return crcErrors_;
}

int SimulatedModule::Handshakes() const {
    std::lock_guard lock(mutex_);
    return handshakes_;
}

std::string SimulatedModule::HandshakeWord() const {
    std::lock_guard lock(mutex_);
    return word_;
}

// Runs the condition without holding mutex_, so it may call Received() or Pages(), which lock it.
// The condition is tested before the time, so it gets one try even with a limit of 0.
bool SimulatedModule::WaitFor(const std::function<bool()>& condition, int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void SimulatedModule::Run() {
    std::uint8_t buffer[8192];
    while (!stop_) {
        int fd;
        {
            std::lock_guard lock(mutex_);
            fd = master_;
        }
        if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // Only this thread closes the descriptor (Vanish and Send take the
        // lock and are done with it before it is closed here or there).
        pollfd p{fd, POLLIN, 0};
        // The short time-out lets the loop notice stop_ and a closed descriptor within a few
        // milliseconds.
        const int r = poll(&p, 1, 5);
        if (r <= 0) continue;
        if (!(p.revents & POLLIN)) {  // nobody has the terminal side open
            // A hang-up makes poll() return immediately, so without this pause the loop would
            // spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        std::lock_guard lock(mutex_);
        // The poll ran without the lock, so the descriptor may have been closed in the meantime.
        if (master_ != fd) continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) Take(buffer, static_cast<std::size_t>(n));
    }
}

// request points at the 0xFF. Collected page bytes are dropped, but pages_ is kept, so page
// numbers run on over several downloads to the same module.
void SimulatedModule::AnswerHandshake(const std::uint8_t* request, bool startIndex) {
    ++handshakes_;
    word_.assign(request + 1, request + 8);
    inPages_ = false;
    page_.clear();
    pending_.clear();
    const Bytes okReply = {'O', 'K', static_cast<std::uint8_t>(pageLength_ >> 8),
                           static_cast<std::uint8_t>(pageLength_ & 0xFF)};
    // The flag tells "never set", which gives the default OK, from "set to nothing", which gives
    // silence.
    const std::optional<Bytes> answer =
        handshakeReplySet_ ? handshakeReply_ : std::optional<Bytes>(okReply);
    if (!answer) return;
    WriteAll(*answer);
    if (answer->size() >= 4 && (*answer)[0] == 'O' && (*answer)[1] == 'K') {
        // The bytes 0x03 0xE8 give 1000; 0x20 0x00 give 8192, which is cut to 4096. A length of 0
        // leaves the module outside the page state.
        effectivePage_ = std::min(((*answer)[2] << 8) | (*answer)[3], 4096);
        inPages_ = effectivePage_ > 0;
        // The start-index trailer of the request is skipped.
        skipTrailer_ = startIndex ? 4 : 0;
    }
}

void SimulatedModule::Take(const std::uint8_t* bytes, std::size_t count) {
    static const Bytes kTrailer{0xE4, 0x1B, 0x11, 0xEE};
    for (std::size_t i = 0; i < count && master_ >= 0; ++i) {
        const std::uint8_t b = bytes[i];
        if (!inPages_) {
            received_.push_back(b);
            pending_.push_back(b);
            if (pending_.size() > 16) pending_.erase(pending_.begin());
            if (pending_.size() < 10 || !IsHandshakeAt(pending_, pending_.size() - 10)) continue;
            const bool startIndex = pending_.size() >= 11 && pending_[pending_.size() - 11] == 0xAA;
            const Bytes request(pending_.end() - 10, pending_.end());
            AnswerHandshake(request.data(), startIndex);
            continue;
        }
        if (skipTrailer_ > 0) {
            if (b == kTrailer[4 - skipTrailer_]) {
                --skipTrailer_;
                continue;
            }
            skipTrailer_ = 0;
        }
        page_.push_back(b);
        // A new download: a handshake request where a page would begin.
        const std::size_t n = page_.size();
        if ((n == 10 && IsHandshakeAt(page_, 0)) ||
            (n == 11 && page_[0] == 0xAA && IsHandshakeAt(page_, 1)) ||
            (n == 12 && page_[0] == 0x0A && page_[1] == 0x00 && IsHandshakeAt(page_, 2))) {
            const Bytes request(page_.end() - 10, page_.end());
            AnswerHandshake(request.data(), n == 11);
            continue;
        }
        if (page_.size() < static_cast<std::size_t>(effectivePage_) + 2) continue;
        Bytes data(page_.begin(), page_.begin() + effectivePage_);
        const std::uint16_t crc = ReferenceCrc16Xmodem(data);
        const bool crcOk =
            page_[effectivePage_] == (crc >> 8) && page_[effectivePage_ + 1] == (crc & 0xFF);
        if (!crcOk) ++crcErrors_;
        pages_.push_back(std::move(data));
        page_.clear();
        const int index = static_cast<int>(pages_.size()) - 1;
        std::optional<Bytes> answer =
            index >= pageReplyFrom_ ? pageReply_ : std::optional<Bytes>(Bytes{'O', 'K', 0, 0});
        if (!crcOk) answer = Bytes{'C', 'R', 'C', '!'};
        if (vanishAfter_ >= 0 && static_cast<int>(pages_.size()) >= vanishAfter_) {
            // Gone instead of answering; a hang-up leaves the link.
            CloseLocked(hangUpInstead_);
            if (hangUpInstead_) linkLeft_ = true;
            return;
        }
        if (answer) WriteAll(*answer);
    }
}

}  // namespace testing_support
