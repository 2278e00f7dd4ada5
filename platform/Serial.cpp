#include "platform/Serial.h"

// termios2 (any baud rate) comes from the kernel header; it cannot be mixed
// with <termios.h>, so everything here speaks the ioctls directly.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/PortList.h"

namespace platform {

namespace {

// Longest time a write waits for the device to take more bytes before it
// gives up; keeps a stalled line from hanging the window.
constexpr int kWriteStallMs = 2000;

bool GetTermios(int fd, termios2& t) { return ioctl(fd, TCGETS2, &t) == 0; }

void MakeRaw(termios2& t) {
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF | IXANY);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Waits until the descriptor is readable; false on hang-up or error.
// timedOut tells a plain time-out apart.
bool WaitReadable(int fd, int timeoutMs, bool& timedOut) {
    timedOut = false;
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int r = poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) {
            timedOut = true;
            return true;
        }
        if (p.revents & POLLIN) return true;
        return false;  // POLLHUP, POLLERR, POLLNVAL: the device is gone
    }
}

bool HungUp(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool TellsOfLostDevice(int error) { return error == EIO || error == ENXIO || error == ENODEV; }

}  // namespace

std::unique_ptr<TSerialPort> TSerialPort::Open(const AnsiString& portName) {
    const std::string device = DeviceOfComName(portName);
    if (device.empty()) return nullptr;
    return OpenDevice(device);
}

std::unique_ptr<TSerialPort> TSerialPort::OpenDevice(const std::string& devicePath) {
    const int fd = open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // Exclusive: no second open of the tty (TIOCEXCL; root passes it) and no
    // second holder of the lock (flock stops root too).
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
        close(fd);
        return nullptr;
    }
    termios2 t{};
    if (!GetTermios(fd, t)) {
        close(fd);
        return nullptr;
    }
    // Raw from the start, so nothing is echoed or translated before the
    // line settings arrive.
    MakeRaw(t);
    ioctl(fd, TCSETS2, &t);
    return std::unique_ptr<TSerialPort>(new TSerialPort(fd));
}

TSerialPort::~TSerialPort() {
    if (fd_ >= 0) {
        ioctl(fd_, TIOCNXCL);
        close(fd_);
    }
}

bool TSerialPort::GetCommState(TDcb& dcb) const {
    termios2 t{};
    if (!GetTermios(fd_, t)) return false;
    dcb.BaudRate = t.c_ospeed;
    dcb.fParity = (t.c_iflag & INPCK) != 0;
    dcb.Parity =
        (t.c_cflag & PARENB) == 0 ? NOPARITY : ((t.c_cflag & PARODD) ? ODDPARITY : EVENPARITY);
    dcb.StopBits = (t.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
    switch (t.c_cflag & CSIZE) {
        case CS5:
            dcb.ByteSize = 5;
            break;
        case CS6:
            dcb.ByteSize = 6;
            break;
        case CS7:
            dcb.ByteSize = 7;
            break;
        default:
            dcb.ByteSize = 8;
            break;
    }
    dcb.fNull = false;
    int lines = 0;
    if (ioctl(fd_, TIOCMGET, &lines) == 0)
        dcb.fDtrControl = (lines & TIOCM_DTR) ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    return true;
}

bool TSerialPort::SetCommState(const TDcb& dcb) {
    termios2 t{};
    if (!GetTermios(fd_, t) || dcb.BaudRate == 0) return false;
    MakeRaw(t);
    t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = dcb.BaudRate;
    t.c_ospeed = dcb.BaudRate;
    t.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD | CSTOPB | CSIZE);
    if (dcb.Parity == ODDPARITY) t.c_cflag |= PARENB | PARODD;
    if (dcb.Parity == EVENPARITY) t.c_cflag |= PARENB;
    if (dcb.fParity)
        t.c_iflag |= INPCK;
    else
        t.c_iflag &= ~static_cast<tcflag_t>(INPCK);
    if (dcb.StopBits == TWOSTOPBITS) t.c_cflag |= CSTOPB;
    switch (dcb.ByteSize) {
        case 5:
            t.c_cflag |= CS5;
            break;
        case 6:
            t.c_cflag |= CS6;
            break;
        case 7:
            t.c_cflag |= CS7;
            break;
        default:
            t.c_cflag |= CS8;
            break;
    }
    if (ioctl(fd_, TCSETS2, &t) != 0) return false;
    // DTR where the device has modem lines (a pseudo-terminal has none).
    int dtr = TIOCM_DTR;
    ioctl(fd_, dcb.fDtrControl == DTR_CONTROL_DISABLE ? TIOCMBIC : TIOCMBIS, &dtr);
    return true;
}

bool TSerialPort::SetupComm(std::uint32_t inputQueue, std::uint32_t outputQueue) {
    // The tty layer keeps its own buffers (4096 bytes for the line
    // discipline); there is no size to set.
    return inputQueue > 0 && outputQueue > 0;
}

bool TSerialPort::SetCommTimeouts(const TCommTimeouts& timeouts) {
    timeouts_ = timeouts;
    return true;
}

bool TSerialPort::PurgeComm(bool input, bool output) {
    if (!input && !output) return true;
    const int which = input && output ? TCIOFLUSH : (input ? TCIFLUSH : TCOFLUSH);
    return ioctl(fd_, TCFLSH, which) == 0;
}

void TSerialPort::NoteFailure(int error) const {
    if (TellsOfLostDevice(error)) lost_.store(true, std::memory_order_release);
}

bool TSerialPort::Lost() const {
    if (lost_.load(std::memory_order_acquire)) return true;
    if (!HungUp(fd_)) return false;
    lost_.store(true, std::memory_order_release);
    return true;
}

bool TSerialPort::ClearCommError(std::uint32_t& queuedInput) {
    queuedInput = 0;
    if (Lost()) return false;
    int queued = 0;
    if (ioctl(fd_, FIONREAD, &queued) != 0) {
        NoteFailure(errno);
        return false;
    }
    queuedInput = queued > 0 ? static_cast<std::uint32_t>(queued) : 0;
    return true;
}

bool TSerialPort::ReadFile(void* buffer, std::uint32_t count, std::uint32_t& read) {
    read = 0;
    if (Lost()) return false;
    if (count == 0) return true;
    auto* out = static_cast<std::uint8_t*>(buffer);
    const TCommTimeouts& to = timeouts_;
    const bool returnAtOnce = to.ReadIntervalTimeout == MAXDWORD &&
                              to.ReadTotalTimeoutMultiplier == 0 &&
                              to.ReadTotalTimeoutConstant == 0;
    const bool firstByteWait =
        to.ReadIntervalTimeout == MAXDWORD && to.ReadTotalTimeoutMultiplier == MAXDWORD &&
        to.ReadTotalTimeoutConstant > 0 && to.ReadTotalTimeoutConstant < MAXDWORD;
    const bool noTimeout = to.ReadIntervalTimeout == 0 && to.ReadTotalTimeoutMultiplier == 0 &&
                           to.ReadTotalTimeoutConstant == 0;
    const std::uint64_t totalMs =
        firstByteWait ? to.ReadTotalTimeoutConstant
                      : static_cast<std::uint64_t>(to.ReadTotalTimeoutMultiplier) * count +
                            to.ReadTotalTimeoutConstant;
    const auto deadline = Clock::now() + std::chrono::milliseconds(totalMs);

    for (;;) {
        const ssize_t n = ::read(fd_, out + read, count - read);
        if (n > 0) {
            read += static_cast<std::uint32_t>(n);
            if (read == count || returnAtOnce || firstByteWait) return true;
            continue;
        }
        if (n == 0) {
            // A raw tty reads 0 both when nothing is queued and after a
            // hang-up; only the second ends the read.
            if (Lost()) return read > 0;
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            NoteFailure(errno);
            return false;
        }
        // Nothing queued.
        if (returnAtOnce) return true;
        if (read > 0 && firstByteWait) return true;
        const int wait = noTimeout ? -1 : RemainingMs(deadline);
        if (!noTimeout && wait == 0) return true;
        bool timedOut = false;
        if (!WaitReadable(fd_, wait, timedOut)) {
            Lost();  // a hang-up ended the wait: noted for the callers
            return false;
        }
        if (timedOut) return true;
    }
}

bool TSerialPort::WriteFile(const void* buffer, std::uint32_t count, std::uint32_t& written) {
    written = 0;
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    while (written < count) {
        const ssize_t n = ::write(fd_, in + written, count - written);
        if (n > 0) {
            written += static_cast<std::uint32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) NoteFailure(errno);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd_, POLLOUT, 0};
            const int r = poll(&p, 1, kWriteStallMs);
            if (r > 0 && (p.revents & POLLOUT)) continue;
            if (r < 0 && errno == EINTR) continue;
        }
        return false;  // failed, stalled or wrote nothing
    }
    return true;
}

}  // namespace platform
