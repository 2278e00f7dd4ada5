// A serial port opened by its COM name, with the operations of the Windows
// communications calls that the terminal uses: line settings (DCB), driver
// queue sizes, read time-outs, purges, the queued-byte count with line-error
// clearing, reads and writes.
//
// A COM name ("COM5", "\\.\COM12") opens the device it maps to in the port
// list (platform/PortList.h). The device is opened exclusively (TIOCEXCL and
// an exclusive non-blocking flock), set raw, and its line is 8 data bits.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/Strings.h"

namespace platform {

constexpr std::uint8_t NOPARITY = 0;
constexpr std::uint8_t ODDPARITY = 1;
constexpr std::uint8_t EVENPARITY = 2;
constexpr std::uint8_t ONESTOPBIT = 0;
constexpr std::uint8_t TWOSTOPBITS = 2;
constexpr std::uint8_t DTR_CONTROL_DISABLE = 0;
constexpr std::uint8_t DTR_CONTROL_ENABLE = 1;
constexpr std::uint32_t MAXDWORD = 0xFFFFFFFFu;

// Line settings of a port.
struct TDcb {
    std::uint32_t BaudRate = 9600;
    bool fParity = false;
    std::uint8_t Parity = NOPARITY;
    std::uint8_t StopBits = ONESTOPBIT;
    std::uint8_t ByteSize = 8;
    bool fNull = false;
    std::uint8_t fDtrControl = DTR_CONTROL_ENABLE;
};

// Read and write time-outs. Supported read forms: all zero (a read waits for
// the full count), interval MAXDWORD with multiplier and constant zero (a read
// returns at once), and interval and multiplier MAXDWORD with a constant (a
// read returns at once with what is queued, else waits up to the constant
// for a first byte).
struct TCommTimeouts {
    std::uint32_t ReadIntervalTimeout = 0;
    std::uint32_t ReadTotalTimeoutMultiplier = 0;
    std::uint32_t ReadTotalTimeoutConstant = 0;
    std::uint32_t WriteTotalTimeoutMultiplier = 0;
    std::uint32_t WriteTotalTimeoutConstant = 0;
};

class TSerialPort {
  public:
    // Opens the device that the COM name maps to; nullptr when the name maps
    // to nothing or the device cannot be opened (or another holder has it).
    static std::unique_ptr<TSerialPort> Open(const AnsiString& portName);
    // Opens a device by its path (the same rules as Open).
    static std::unique_ptr<TSerialPort> OpenDevice(const std::string& devicePath);

    TSerialPort(const TSerialPort&) = delete;
    TSerialPort& operator=(const TSerialPort&) = delete;
    // Closes the device.
    ~TSerialPort();

    bool GetCommState(TDcb& dcb) const;
    bool SetCommState(const TDcb& dcb);
    // Asks for driver queues of these sizes; the device keeps its own where
    // it has no such setting.
    bool SetupComm(std::uint32_t inputQueue, std::uint32_t outputQueue);
    bool SetCommTimeouts(const TCommTimeouts& timeouts);
    // Discards queued input and/or output.
    bool PurgeComm(bool input, bool output);
    // Clears a pending line error and gives the number of queued input
    // bytes; fails once the device is lost.
    bool ClearCommError(std::uint32_t& queuedInput);
    // Reads up to count bytes by the time-outs set; fails once the device is
    // lost.
    bool ReadFile(void* buffer, std::uint32_t count, std::uint32_t& read);
    // Writes count bytes; written tells how many went out.
    bool WriteFile(const void* buffer, std::uint32_t count, std::uint32_t& written);
    // True once the device hung up or went away (an adapter unplugged, the
    // other side of a pseudo-terminal closed): the descriptor reports
    // POLLHUP, POLLERR or POLLNVAL, or a call on it failed with EIO, ENXIO
    // or ENODEV. The line is local (CLOCAL), so a modem hang-up is none.
    bool Lost() const;

    int Descriptor() const { return fd_; }

  private:
    explicit TSerialPort(int fd) : fd_(fd) {}
    // Notes a failed call's errno when it tells of a lost device.
    void NoteFailure(int error) const;
    int fd_;
    TCommTimeouts timeouts_{};
    // Set by whichever thread first sees the device lost.
    mutable std::atomic<bool> lost_{false};
};

}  // namespace platform
