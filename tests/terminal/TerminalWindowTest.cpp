// The terminal window without a port: start state, port name checks,
// "CRC Value" and the notice.
#include <algorithm>
#include <chrono>
#include <fstream>

#include "TerminalFixture.h"
#include "platform/PortList.h"
#include "terminal/NoticeWindow.h"

namespace portscope {
namespace {

using testing_support::TerminalFixture;
using Messages = std::vector<platform::UnicodeString>;

// Starts with a module linked as COM7 but no port opened; tests that need an enabled button or an
// open port arrange that themselves.
class TerminalWindow : public TerminalFixture {};

TEST_F(TerminalWindow, StartsWithItsDefaults) {
    // Captions are compared letter by letter, including their odd spellings and trailing spaces,
    // so tidying a text in the window breaks this test.
    EXPECT_EQ(form->Caption(), u"Portscope V1.6 D0 Unicode");
    EXPECT_EQ(form->CBCom->Items().Count(), 32);
    EXPECT_EQ(form->CBCom->Text(), u"COM1");
    EXPECT_EQ(form->CBBate->ItemIndex(), 9);
    EXPECT_EQ(form->CBBate->Text(), u"115200");
    EXPECT_FALSE(form->CheckBoxCAN->Checked());
    EXPECT_TRUE(form->CheckBoxSE->Checked());
    EXPECT_TRUE(form->CheckBoxDUNI->Checked());
    EXPECT_EQ(form->Edit_Ltime->Text(), u"1000");
    EXPECT_EQ(form->BtnOpenCom->Caption(), u"Open Comm");
    // These four stay disabled as long as no port is open.
    for (platform::TButton* off :
         {form->BtnUpdateInfo, form->BtnSend, form->BtnSLoop, form->BtnSendAllOnce})
        EXPECT_FALSE(off->Enabled()) << platform::UnicodeToUtf8(off->Name());
    EXPECT_EQ(form->ListBox1->Items().ToVector(),
              Messages{u"Please click the listbox you want to input files!"});
    EXPECT_EQ(form->ListBox2->Items().ToVector(), Messages{u" "});
    EXPECT_EQ(form->ListBox1->ItemIndex(), 0);
    EXPECT_EQ(form->SelectedList, -1);
    EXPECT_EQ(form->LoopInterval.load(), 50);
    EXPECT_EQ(form->Button2->Caption(), u"Clear Recive");
    EXPECT_EQ(form->BtnSaveCommand->Caption(), u"Save Commnad List");
    EXPECT_EQ(form->BtnSendAllOnce->Caption(), u"Send All Once ");
    EXPECT_EQ(form->AddtoLoop1->Caption(), u"Add to Loop");
}

TEST_F(TerminalWindow, FirstPortListFillAfterHalfASecondThenOnDeviceChanges) {
    // 200 ms is well before the first fill, so the list must still hold its 32 starting names.
    user.RunFor(200);
    EXPECT_EQ(form->CBCom->Items().Count(), 32);
    // The timer switching itself off is the sign that the first fill has run. COM7 is then listed
    // and COM32 is not, so the fill replaces the starting names instead of adding to them.
    ASSERT_TRUE(user.RunUntil([&] { return !form->Timer1->Enabled(); }, 3000));
    EXPECT_GE(form->CBCom->Items().IndexOf(u"COM7"), 0);
    EXPECT_LT(form->CBCom->Items().IndexOf(u"COM32"), 0);
    // No "\Device\ProlificSerial0" among them: nothing is selected.
    EXPECT_EQ(form->CBCom->Text(), u"");
    // A new link is a device change.
    ASSERT_EQ(symlink(module->DevicePath().c_str(), folder.File("COM9").c_str()), 0);
    EXPECT_TRUE(user.RunUntil([&] { return form->CBCom->Items().IndexOf(u"COM9") >= 0; }, 3000));
}

TEST_F(TerminalWindow, ALinkFolderDeletedAndMadeAgainIsWatchedAgain) {
    ASSERT_TRUE(user.RunUntil([&] { return !form->Timer1->Enabled(); }, 3000));
    // Deleting the folder takes the watched directory itself away, not just the links in it. COM7
    // leaving the list shows that the window has noticed.
    std::filesystem::remove_all(folder.Path());
    ASSERT_TRUE(user.RunUntil([&] { return form->CBCom->Items().IndexOf(u"COM7") < 0; }, 3000));
    ASSERT_TRUE(std::filesystem::create_directory(folder.Path()));
    // Built after the folder exists again, because the constructor places its COM4 link there and
    // throws when it cannot.
    testing_support::SimulatedModule four(folder.Path(), 4);
    EXPECT_TRUE(user.RunUntil([&] { return form->CBCom->Items().IndexOf(u"COM4") >= 0; }, 3000));
    // And once more, now that it is watched again.
    ASSERT_EQ(symlink(four.DevicePath().c_str(), folder.File("COM9").c_str()), 0);
    EXPECT_TRUE(user.RunUntil([&] { return form->CBCom->Items().IndexOf(u"COM9") >= 0; }, 3000));
}

TEST_F(TerminalWindow, KeepsItsSize) {
    form->Show();
    const int width = form->Width(), height = form->Height();
    form->SetWidth(400);
    form->SetHeight(300);
    // The size is compared after the window has processed its messages, so a correction made in
    // response to the resize counts.
    user.RunFor(50);
    EXPECT_EQ(form->Width(), width);
    EXPECT_EQ(form->Height(), height);
}

TEST_F(TerminalWindow, PortNamesThatDoNotOpen) {
    struct Case {
        platform::UnicodeString text;
        platform::UnicodeString message;
    };
    // Each text fails with exactly one message: an empty one and a three-digit number have their
    // own wordings, while COM0 and the unlisted COM8 get the general one.
    const Case cases[] = {
        {u"", u"无效的端口COM"},
        {u"COM123", u"无效端口COM"},
        {u"COM0", u"Can not open the port !"},
        {u"COM8", u"Can not open the port !"},  // not listed
    };
    for (const Case& c : cases) {
        user.ClearRecords();
        EXPECT_FALSE(OpenPort(c.text));
        EXPECT_EQ(user.Messages(), Messages{c.message}) << platform::UnicodeToUtf8(c.text);
        // A refused name must leave nothing behind: no handle, and no thread started.
        EXPECT_FALSE(form->PortHandle);
        EXPECT_EQ(form->ThreadsStarted.load(), 0);
    }
    // A text without any digit: the conversion error goes to the exception box.
    user.ClearRecords();
    EXPECT_FALSE(OpenPort(u"COMX"));
    EXPECT_EQ(user.Exceptions().size(), 1u);
}

TEST_F(TerminalWindow, CrcValueOfTheSelectedMainEntry) {
    // One entry for each outcome: two valid hex bytes, a line starting with a slash, which has
    // nothing to send, and an odd number of hex digits.
    form->ListBox1->Items().Assign({u"80 01", u"/ nothing", u"801"});
    struct Case {
        int index;
        Messages messages;
        int notices;
    };
    const Case cases[] = {
        {0, {u"Crc value : 0x0B 0xB9"}, 0},
        {1, {}, 1},
        {2, {u"Error3 command!"}, 0},
        {-1, {}, 0},
    };
    for (const Case& c : cases) {
        user.ClearRecords();
        // The counter adds up over the life of the window, so it is reset for each case.
        form->NoticesShown = 0;
        form->ListBox1->SetItemIndex(c.index);
        form->Button1->Click();
        EXPECT_EQ(user.Messages(), c.messages) << c.index;
        EXPECT_EQ(form->NoticesShown, c.notices) << c.index;
    }
}

TEST_F(TerminalWindow, TheNoticeIsCentredOverTheWindowForHalfASecond) {
    TForm4 notice;
    // The window reaches the notice through this global pointer. It has to be cleared again before
    // the test ends, because the notice is a local object.
    Form4 = &notice;
    EXPECT_EQ(notice.Label1->Caption(), u"No thing to send!    ");
    EXPECT_EQ(notice.Width(), 423);
    EXPECT_EQ(notice.Height(), 161);
    form->SetBounds(100, 50, 1088, 746);
    bool seenShown = false;
    // ShowNothingToSend() returns only after the notice has closed, so the visible state has to be
    // sampled from inside. This timer fires about 100 ms into the wait, which works because the
    // window's messages keep running.
    auto* probe = new platform::TTimer(form.get(), "probe", 100, true);  // owned by the window
    probe->OnTimer = [&] {
        probe->SetEnabled(false);
        seenShown = notice.Visible();
    };
    const auto start = std::chrono::steady_clock::now();
    form->ShowNothingToSend();
    Form4 = nullptr;
    EXPECT_TRUE(seenShown);
    EXPECT_FALSE(notice.Visible());
    // The bound is 100 ms below the half second, to allow for timer tolerance.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    // Centred by outer sizes: the window's own position plus half the difference of the two
    // widths, and likewise for the heights below.
    EXPECT_EQ(notice.Left(), form->Left() + (form->OuterWidth() - notice.OuterWidth()) / 2);
    EXPECT_EQ(notice.Top(), form->Top() + (form->OuterHeight() - notice.OuterHeight()) / 2);
}

TEST_F(TerminalWindow, SendWithoutPortAsksForIt) {
    // Enabled by hand, since the button is off without a port and the click would not reach the
    // check under test.
    form->BtnSend->SetEnabled(true);
    form->Edit1->SetText(u"80 01");
    form->BtnSend->Click();
    form->ListBox1->DoubleClickItem(0);
    EXPECT_EQ(user.Messages(), (Messages{u"Please open the Comm!", u"Please open the Comm!"}));
    // The direct call has its own check with a different wording, "port" instead of "Comm".
    form->SendCommandWide(u"80 01");
    EXPECT_EQ(user.Messages().back(), u"Please open the port!");
    // A refused send must not leave the lists disabled.
    EXPECT_TRUE(form->ListBox1->Enabled());
    EXPECT_TRUE(form->ListBox2->Enabled());
}

TEST(PortList, RegistryFormFromSysfsAndLinks) {
    testing_support::TempFolder root;
    namespace fs = std::filesystem;
    const std::string sys = root.File("sys"), dev = root.File("dev"), links = root.File("links");
    fs::create_directories(sys);
    fs::create_directories(dev);
    fs::create_directories(links);
    fs::create_directories(root.File("drivers/pl2303"));
    fs::create_directories(root.File("drivers/serial8250"));
    // Builds one entry of an imitated sysfs tree: a device folder with a driver link, a type file
    // if one is given, and a plain file standing in for the device node.
    auto device = [&](const std::string& tty, const std::string& driver, const char* type) {
        fs::create_directories(sys + "/" + tty + "/device");
        fs::create_directory_symlink(root.File("drivers/" + driver),
                                     sys + "/" + tty + "/device/driver");
        if (type != nullptr) std::ofstream(sys + "/" + tty + "/type") << type << "\n";
        std::ofstream(dev + "/" + tty).put('x');
    };
    device("ttyS0", "serial8250", "4");
    device("ttyS1", "serial8250", "0");  // no hardware behind it
    // ttyUSB1 is made before ttyUSB0 to show that the result does not follow the order of
    // creation.
    device("ttyUSB1", "pl2303", nullptr);
    device("ttyUSB0", "pl2303", nullptr);
    fs::create_directories(sys + "/tty0");  // a virtual terminal: no device
    std::ofstream(root.File("pty")).put('x');
    fs::create_symlink(root.File("pty"), links + "/COM3");
    fs::create_symlink(root.File("gone"), links + "/COM4");  // dangling
    fs::create_symlink(root.File("pty"), links + "/COM05");  // not a COM name

    std::vector<platform::TSerialCommValue> values;
    ASSERT_TRUE(platform::ReadSerialComm(values, {sys, dev, links}));
    std::vector<std::string> seen;
    for (const auto& v : values) seen.push_back(v.ValueName + "=" + v.ComName);
    // The value name is built from the link's target: the leading slash goes and the others become
    // backslashes, so /tmp/a/pty turns into tmp\a\pty.
    std::string ptyName = root.File("pty").substr(1);
    std::replace(ptyName.begin(), ptyName.end(), '/', '\\');
    // ttyS1, tty0, the dangling COM4 and COM05 are left out. The name COM4 goes to ttyUSB0, and
    // the linked port comes last although its number is lower.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "\\Device\\Serial0=COM1", "\\Device\\ProlificSerial0=COM4",
                        "\\Device\\ProlificSerial1=COM5", "\\Device\\" + ptyName + "=COM3"}));
    EXPECT_EQ(values[1].DevicePath, dev + "/ttyUSB0");
    EXPECT_EQ(values.back().DevicePath, root.File("pty"));

    std::vector<platform::TSerialCommValue> untouched{{"x", "COM1", "/dev/x"}};
    // With neither the sysfs folder nor the link folder present the call fails and leaves the
    // caller's list as it was, even though the device folder exists.
    EXPECT_FALSE(platform::ReadSerialComm(untouched, {root.File("none"), dev, root.File("none2")}));
    EXPECT_EQ(untouched.size(), 1u);
}

TEST(PortList, ComNumbers) {
    EXPECT_EQ(platform::ComNumberOfName("COM5"), 5);
    EXPECT_EQ(platform::ComNumberOfName("\\\\.\\COM12"), 12);
    EXPECT_EQ(platform::ComNumberOfName("COM"), 0);
    EXPECT_EQ(platform::ComNumberOfName("LPT1"), 0);
    EXPECT_EQ(platform::ComNumberOfName("COM1x"), 0);
}

}  // namespace
}  // namespace portscope
