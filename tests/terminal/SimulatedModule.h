// A display module simulated on a pseudo-terminal, for tests of the terminal.
//
// The module opens a pseudo-terminal and links its device as COMn in a
// folder (the terminal's PORTSCOPE_COM_DIR), so the terminal opens it by its
// COM name. A thread of the module reads what the terminal writes:
//
// - the update handshake (0xFF, seven upper-case letters and their CRC, in
//   any framing) is answered with HandshakeReply(), by default "OK" and the
//   page length (high byte first); then the module takes pages of
//   min(page length, 4096) bytes plus their CRC, checks the CRC and answers
//   each page with the page reply, by default "OK" 00 00 ("CRC!" for a page
//   whose CRC is wrong), until a new handshake request starts a new download;
// - every other byte is kept as a received command byte.
//
// Answers can be changed to a wrong one, a too short one or none at all
// (std::nullopt), from a given page on. Everything is thread-safe.
//
//   SimulatedModule module(dir, 7);           // COM7 in dir
//   module.SetPageLength(1000);
//   module.SetPageReply({{'E', 'R', 0, 0}}, 2);  // pages 2.. answered wrongly
//   ... terminal opens COM7, downloads ...
//   EXPECT_EQ(module.Pages().size(), 3u);
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

class SimulatedModule {
  public:
    // Opens the pseudo-terminal and creates the link folder/COM<comNumber>.
    SimulatedModule(const std::string& linkFolder, int comNumber);
    // Stops the thread, closes the pseudo-terminal and removes the link.
    ~SimulatedModule();
    SimulatedModule(const SimulatedModule&) = delete;
    SimulatedModule& operator=(const SimulatedModule&) = delete;

    std::string LinkPath() const { return linkPath_; }
    std::string DevicePath() const { return slavePath_; }

    // The page length of the default handshake answer.
    void SetPageLength(std::uint16_t length);
    // The handshake answer (nothing: no answer at all).
    void SetHandshakeReply(std::optional<Bytes> reply);
    // The answer to pages from fromPage on (earlier pages keep "OK" 00 00).
    void SetPageReply(std::optional<Bytes> reply, int fromPage = 0);
    // On receiving page number `pages` (counted from 1) the device
    // disappears instead of answering it (link removed, closed).
    void VanishAfterPages(int pages);
    // The same, but the module hangs up (HangUp) and its link stays.
    void HangUpAfterPages(int pages);

    // Writes bytes to the terminal.
    void Send(const Bytes& bytes);
    // Removes the link and closes the pseudo-terminal: the device is gone.
    void Vanish();
    // Closes the module's side of the pseudo-terminal and keeps the link:
    // the terminal's side hangs up while the folder shows no change.
    void HangUp();

    // Bytes received outside the handshake and the pages.
    Bytes Received() const;
    void ClearReceived();
    // Pages received, without their CRC, and how many had a wrong CRC.
    std::vector<Bytes> Pages() const;
    int CrcErrors() const;
    int Handshakes() const;
    // The letters of the last handshake request.
    std::string HandshakeWord() const;

    // Waits (on the calling thread, without running the window's messages)
    // until the condition on the module holds; false after the time limit.
    bool WaitFor(const std::function<bool()>& condition, int timeoutMs) const;

  private:
    void Run();
    void Take(const std::uint8_t* bytes, std::size_t count);
    void AnswerHandshake(const std::uint8_t* request, bool startIndex);
    void WriteAll(const Bytes& bytes);
    void CloseLocked(bool keepLink = false);

    std::string linkPath_;
    std::string slavePath_;
    int master_ = -1;
    bool linkLeft_ = false;  // hung up: the link is removed at the end

    mutable std::mutex mutex_;
    std::uint16_t pageLength_ = 4096;
    std::optional<Bytes> handshakeReply_;
    bool handshakeReplySet_ = false;
    std::optional<Bytes> pageReply_ = Bytes{'O', 'K', 0, 0};
    int pageReplyFrom_ = 0;
    int vanishAfter_ = -1;
    bool hangUpInstead_ = false;

    Bytes pending_;  // the last bytes, searched for a handshake request
    Bytes page_;     // the page being received
    int skipTrailer_ = 0;
    bool inPages_ = false;
    int effectivePage_ = 0;
    Bytes received_;
    std::vector<Bytes> pages_;
    int crcErrors_ = 0;
    int handshakes_ = 0;
    std::string word_;

    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// CRC-16/XMODEM written out independently of the terminal's code.
std::uint16_t ReferenceCrc16Xmodem(const Bytes& bytes);

}  // namespace testing_support
