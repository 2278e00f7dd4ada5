// The serial port layer on a pseudo-terminal: time-outs, queued bytes,
// purges and a device that goes away.
#include <chrono>

#include "SimulatedModule.h"
#include "TerminalFixture.h"
#include "platform/Serial.h"

namespace {

using testing_support::Bytes;
using testing_support::SimulatedModule;
using testing_support::TempFolder;
using Clock = std::chrono::steady_clock;

// Opens the pseudo-terminal by its device path, so neither the COM link nor the window takes part.
// A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use port without
// checking it.
class SerialPort : public ::testing::Test {
  protected:
    void SetUp() override {
        port = platform::TSerialPort::OpenDevice(module.DevicePath());
        ASSERT_NE(port, nullptr);
        // With the interval and the multiplier at MAXDWORD, the Win32 rules let a read return at
        // once with queued bytes, or else wait for a first byte up to the constant, here 1000 ms.
        // The 900 ms bounds in the tests rest on this value.
        platform::TCommTimeouts timeouts;
        timeouts.ReadIntervalTimeout = platform::MAXDWORD;
        timeouts.ReadTotalTimeoutMultiplier = platform::MAXDWORD;
        timeouts.ReadTotalTimeoutConstant = 1000;
        ASSERT_TRUE(port->SetCommTimeouts(timeouts));
    }
    // Bytes sent by the module cross the pseudo-terminal with a delay, so this polls the queue
    // count for up to two seconds. A failing ClearCommError counts as "not there yet".
    bool WaitQueued(std::uint32_t count) {
        return module.WaitFor(
            [&] {
                std::uint32_t queued = 0;
                return port->ClearCommError(queued) && queued >= count;
            },
            2000);
    }
    // The order matters: the module needs the folder's path when it is built, and destruction runs
    // backwards, so the port closes before the module and the folder goes last.
    TempFolder folder;
    SimulatedModule module{folder.Path(), 3};
    std::unique_ptr<platform::TSerialPort> port;
};

TEST_F(SerialPort, AReadReturnsAtOnceWithWhatIsQueued) {
    module.Send({1, 2, 3});
    ASSERT_TRUE(WaitQueued(3));
    std::uint8_t buffer[4096];
    std::uint32_t read = 0;
    ASSERT_TRUE(port->ReadFile(buffer, sizeof buffer, read));
    EXPECT_EQ(Bytes(buffer, buffer + read), (Bytes{1, 2, 3}));
}

TEST_F(SerialPort, AnEmptyReadWaitsForAFirstByteUpToItsTimeOut) {
    std::uint8_t buffer[16];
    // The start value 99 shows that ReadFile itself stores the 0. A time-out is a successful read
    // of no bytes.
    std::uint32_t read = 99;
    const auto start = Clock::now();
    ASSERT_TRUE(port->ReadFile(buffer, sizeof buffer, read));
    EXPECT_EQ(read, 0u);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(900));

    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        module.Send({0x42});
    });
    ASSERT_TRUE(port->ReadFile(buffer, sizeof buffer, read));
    later.join();
    EXPECT_EQ(read, 1u);
    EXPECT_EQ(buffer[0], 0x42);
}

TEST_F(SerialPort, PurgeDiscardsQueuedInput) {
    module.Send({1, 2, 3, 4, 5});
    ASSERT_TRUE(WaitQueued(5));
    ASSERT_TRUE(port->PurgeComm(true, true));
    std::uint32_t queued = 99;
    ASSERT_TRUE(port->ClearCommError(queued));
    EXPECT_EQ(queued, 0u);
}

TEST_F(SerialPort, WritesReachTheOtherSide) {
    Bytes bytes(3000);
    // Values stop at 250, so no 0xFF can start a handshake and the module keeps all 3000 as
    // received bytes. The period of 251 also makes a lost or repeated block of 256 visible.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
    std::uint32_t written = 0;
    ASSERT_TRUE(port->WriteFile(bytes.data(), static_cast<std::uint32_t>(bytes.size()), written));
    EXPECT_EQ(written, bytes.size());
    ASSERT_TRUE(module.WaitFor([&] { return module.Received().size() >= bytes.size(); }, 2000));
    EXPECT_EQ(module.Received(), bytes);
}

TEST_F(SerialPort, ADeviceThatGoesAwayEndsAWaitingRead) {
    std::thread gone([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        module.Vanish();
    });
    std::uint8_t buffer[16];
    std::uint32_t read = 0;
    const auto start = Clock::now();
    // The loss of the device after about 100 ms has to end this read; lasting 900 ms would mean it
    // had merely run into its time-out.
    port->ReadFile(buffer, sizeof buffer, read);
    gone.join();
    EXPECT_EQ(read, 0u);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(900));
    std::uint32_t written = 0;
    const std::uint8_t byte = 0;
    port->WriteFile(&byte, 1, written);  // must return, whatever it reports
}

TEST_F(SerialPort, AHungUpDeviceIsLostAndItsCallsFail) {
    std::uint32_t queued = 0;
    EXPECT_FALSE(port->Lost());
    EXPECT_TRUE(port->ClearCommError(queued));
    module.HangUp();
    // The hang-up comes once the module's side is released.
    ASSERT_TRUE(module.WaitFor([&] { return port->Lost(); }, 2000));
    EXPECT_FALSE(port->ClearCommError(queued));
    std::uint8_t buffer[4];
    std::uint32_t read = 0;
    // A time-out on a live port returns true with no bytes; a read on a lost port returns false.
    EXPECT_FALSE(port->ReadFile(buffer, sizeof buffer, read));
    EXPECT_EQ(read, 0u);
}

TEST_F(SerialPort, OnlyOneHolderAtATime) {
    EXPECT_EQ(platform::TSerialPort::OpenDevice(module.DevicePath()), nullptr);
    port.reset();
    EXPECT_NE(platform::TSerialPort::OpenDevice(module.DevicePath()), nullptr);
}

TEST_F(SerialPort, LineSettingsRoundTrip) {
    // 14400 and 56000 have no Bxxx constant in Linux termios, while 1200 and 230400 do, so both
    // kinds of rate are covered.
    for (std::uint32_t rate : {1200u, 14400u, 56000u, 230400u}) {
        platform::TDcb dcb;
        ASSERT_TRUE(port->GetCommState(dcb));
        dcb.BaudRate = rate;
        dcb.ByteSize = 8;
        dcb.Parity = platform::NOPARITY;
        dcb.StopBits = platform::ONESTOPBIT;
        dcb.fDtrControl = platform::DTR_CONTROL_DISABLE;
        ASSERT_TRUE(port->SetCommState(dcb));
        platform::TDcb back;
        ASSERT_TRUE(port->GetCommState(back));
        EXPECT_EQ(back.BaudRate, rate);
        EXPECT_EQ(back.ByteSize, 8);
        EXPECT_EQ(back.Parity, platform::NOPARITY);
    }
}

}  // namespace
