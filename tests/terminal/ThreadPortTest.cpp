// Opening, closing and losing the port while the workers run.
#include <atomic>
#include <chrono>
#include <thread>

#include "TerminalFixture.h"
#include "platform/Serial.h"
#include "terminal/ReceiveThread.h"

namespace portscope {
namespace {

using testing_support::Bytes;
using testing_support::SimulatedModule;
using testing_support::TerminalFixture;
using Messages = std::vector<platform::UnicodeString>;

class ThreadPort : public TerminalFixture {};

TEST_F(ThreadPort, OpensTheLinkedDeviceRaw8N1AtTheChosenRate) {
    form->CBBate->SelectItem(4);
    ASSERT_TRUE(OpenPort());
    EXPECT_EQ(form->PortName, "COM7");
    EXPECT_EQ(form->BtnOpenCom->Caption(), u"Close Comm");
    for (platform::TButton* on :
         {form->BtnUpdateInfo, form->BtnSend, form->BtnSLoop, form->BtnSendAllOnce})
        EXPECT_TRUE(on->Enabled());
    platform::TDcb dcb;
    ASSERT_TRUE(form->PortHandle->GetCommState(dcb));
    EXPECT_EQ(dcb.BaudRate, 14400u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, platform::NOPARITY);
    EXPECT_EQ(dcb.StopBits, platform::ONESTOPBIT);
    // Exclusive: nobody else gets the device while it is open.
    EXPECT_EQ(platform::TSerialPort::OpenDevice(module->DevicePath()), nullptr);
}

TEST_F(ThreadPort, ATypedRateGives115200AndLeadingZerosAreSkipped) {
    form->CBBate->TypeText(u"12345");
    ASSERT_TRUE(OpenPort(u"COM07"));
    EXPECT_EQ(form->PortName, "COM7");
    platform::TDcb dcb;
    ASSERT_TRUE(form->PortHandle->GetCommState(dcb));
    EXPECT_EQ(dcb.BaudRate, 115200u);
}

TEST_F(ThreadPort, PortsFromTenOnUseTheLongName) {
    SimulatedModule twelve(folder.Path(), 12);
    ASSERT_TRUE(OpenPort(u"COM12"));
    EXPECT_EQ(form->PortName, "\\\\.\\COM12");
}

TEST_F(ThreadPort, ADeviceHeldByAnotherDoesNotOpen) {
    auto other = platform::TSerialPort::OpenDevice(module->DevicePath());
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(OpenPort());
    EXPECT_EQ(user.Messages(), Messages{u"Can not open the port !"});
}

TEST_F(ThreadPort, WorkersStartOnceWhateverClosesAndOpensFollow) {
    ASSERT_TRUE(OpenPort());
    RecvThread* receiver = form->Receiver.get();
    ASSERT_NE(receiver, nullptr);
    form->BtnOpenCom->Click();
    EXPECT_EQ(form->PortOpen.load(), 0);
    EXPECT_FALSE(form->PortHandle);
    EXPECT_EQ(form->BtnOpenCom->Caption(), u"Open Comm");
    EXPECT_FALSE(form->BtnSend->Enabled());
    ASSERT_TRUE(OpenPort());
    EXPECT_EQ(form->Receiver.get(), receiver);
    EXPECT_FALSE(receiver->Finished());
}

TEST_F(ThreadPort, AVanishedPortIsClosedAndAListedOneSurvives) {
    ASSERT_TRUE(OpenPort());
    // Another device coming and going is a device change that keeps COM7.
    {
        SimulatedModule other(folder.Path(), 8);
        user.RunFor(100);
    }
    user.RunFor(100);
    EXPECT_EQ(form->PortOpen.load(), 1);
    module->Vanish();
    ASSERT_TRUE(user.RunUntil([&] { return form->PortOpen.load() == 0; }, 3000));
    EXPECT_FALSE(form->PortHandle);
    EXPECT_EQ(form->BtnOpenCom->Caption(), u"Open Comm");
    EXPECT_FALSE(form->BtnSend->Enabled());
    EXPECT_FALSE(form->BtnUpdateInfo->Enabled());
    EXPECT_TRUE(user.Messages().empty());
}

TEST_F(ThreadPort, APortWhoseOtherSideHangsUpIsClosedAndLeavesTheList) {
    ASSERT_TRUE(OpenPort());
    ASSERT_TRUE(user.RunUntil([&] { return !form->Timer1->Enabled(); }, 3000));
    ASSERT_GE(form->CBCom->Items().IndexOf(u"COM7"), 0);
    ASSERT_EQ(form->CBCom->Text(), u"");
    // The link stays: no folder tells of the change, only the port does.
    module->HangUp();
    ASSERT_TRUE(user.RunUntil([&] { return form->PortOpen.load() == 0; }, 3000));
    EXPECT_FALSE(form->PortHandle);
    EXPECT_EQ(form->BtnOpenCom->Caption(), u"Open Comm");
    EXPECT_FALSE(form->BtnSend->Enabled());
    EXPECT_FALSE(form->BtnSLoop->Enabled());
    // The list was read anew: the device has left it, or, while the system
    // still shows the device for a moment after its release, the closed
    // port's name is offered again.
    EXPECT_TRUE(user.RunUntil(
        [&] { return form->CBCom->Items().IndexOf(u"COM7") < 0 || form->CBCom->Text() == u"COM7"; },
        3000));
    EXPECT_TRUE(user.Messages().empty());
}

TEST_F(ThreadPort, ADeviceThatDisappearsUnderTheReadsHangsNothing) {
    ASSERT_TRUE(OpenPort());
    module->Send({0x01, 0x02, 0x03});
    module->Vanish();
    // The send goes to a dead line; the receive thread sees a hang-up.
    form->Edit1->SetText(u"80 01");
    form->BtnSend->Click();
    user.RunFor(100);
    form.reset();  // stops the workers: must not hang
    SUCCEED();
}

TEST_F(ThreadPort, ClosingAndOpeningUnderAStreamOfBytesIsSafe) {
    std::atomic<bool> streaming{true};
    std::thread stream([&] {
        while (streaming) {
            module->Send(Bytes(64, 0x5A));
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    for (int i = 0; i < 25; ++i) {
        ASSERT_TRUE(OpenPort());
        user.RunFor(3);
        form->BtnOpenCom->Click();  // closes while the receive thread polls and reads
        EXPECT_EQ(form->PortOpen.load(), 0);
    }
    streaming = false;
    stream.join();
    EXPECT_TRUE(user.Messages().empty());
}

TEST_F(ThreadPort, CloseWithUnsavedListsWarnsThenEndsOnTheSecondPress) {
    ASSERT_TRUE(OpenPort());
    form->Show();
    form->MainListChanged = 1;
    form->LoopListChanged = 1;
    form->BtnClose->Click();
    EXPECT_EQ(user.Messages(), Messages{u"Command list Repeat list had been changed,please save!"});
    EXPECT_EQ(form->StopThreads.load(), 1);
    EXPECT_TRUE(form->Receiver->Finished());
    EXPECT_EQ(form->PortOpen.load(), 0);
    EXPECT_TRUE(form->Visible());
    // The window stays workable: the port opens again with fresh workers.
    ASSERT_TRUE(OpenPort());
    EXPECT_FALSE(form->Receiver->Finished());
    module->Send({0x4F, 0x4B, 0x02, 0x00});
    EXPECT_TRUE(user.RunUntil([&] { return form->Memo2->Lines().Count() == 1; }, 3000));
    form->BtnClose->Click();
    EXPECT_EQ(user.Messages().size(), 1u);
    EXPECT_FALSE(form->Visible());
}

TEST_F(ThreadPort, CloseWarningBeforeAnyOpenLeavesTheWindowListening) {
    // "Add to Loop", then "Close" warns of the unsaved loop list before any
    // port was ever opened.
    form->ListBox1->Items().Assign({u"A0 01"});
    form->ListBox1->ClickItem(0);
    form->AddtoLoop1->Click();
    form->BtnClose->Click();
    EXPECT_EQ(user.Messages(), Messages{u"Repeat list had been changed,please save!"});
    ASSERT_TRUE(OpenPort());
    user.RunFor(50);  // workers told to end would have ended by now
    // The receive thread shows what arrives...
    module->Send({0x4F, 0x4B, 0x02, 0x00});
    ASSERT_TRUE(user.RunUntil([&] { return form->Memo2->Lines().Count() == 1; }, 3000));
    EXPECT_EQ(form->Memo2->Lines().Strings(0), u"4F 4B 02 00 ");
    // ...and the loop thread sends the loop list.
    form->Edit_Ltime->SetText(u"20");
    form->BtnSLoop->Click();
    const Bytes command{0xA0, 0x01};
    const std::uint16_t crc = testing_support::ReferenceCrc16Xmodem(command);
    const Bytes frame{0xAA,
                      0xA0,
                      0x01,
                      static_cast<std::uint8_t>(crc >> 8),
                      static_cast<std::uint8_t>(crc & 0xFF),
                      0xE4,
                      0x1B,
                      0x11,
                      0xEE};
    ASSERT_TRUE(WaitForReceived(frame.size()));
    form->BtnSLoop->Click();
    const Bytes received = module->Received();
    EXPECT_EQ(Bytes(received.begin(), received.begin() + frame.size()), frame);
    EXPECT_EQ(form->BtnSLoop->Caption(), u"Start Loop");
}

TEST_F(ThreadPort, CloseWithOnlyTheMainListChanged) {
    form->MainListChanged = 1;
    form->BtnClose->Click();
    EXPECT_EQ(user.Messages(), Messages{u"Command list had been changed,please save!"});
    EXPECT_EQ(form->MainListChanged, 0);
}

}  // namespace
}  // namespace portscope
