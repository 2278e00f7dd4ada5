// A terminal window with a simulated module behind a COM link, for tests.
//
// The fixture makes a temporary folder, points PORTSCOPE_COM_DIR at it, puts
// a SimulatedModule there as COM7 and creates the terminal window. OpenPort()
// opens COM7 through the window as the user does.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SimulatedModule.h"
#include "platform/ScriptedUser.h"
#include "terminal/TerminalWindow.h"

namespace testing_support {

class TempFolder {
  public:
    TempFolder() {
        char pattern[] = "/tmp/portscope-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made != nullptr ? made : "/tmp";
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

class TerminalFixture : public ::testing::Test {
  protected:
    TerminalFixture() { setenv("PORTSCOPE_COM_DIR", folder.Path().c_str(), 1); }

    void SetUp() override {
        module = std::make_unique<SimulatedModule>(folder.Path(), 7);
        form = std::make_unique<portscope::TForm1>();
    }
    void TearDown() override {
        form.reset();
        module.reset();
    }

    // Opens COM7 through the window; true when it is open.
    bool OpenPort(const platform::UnicodeString& comText = u"COM7") {
        form->CBCom->SetText(comText);
        form->BtnOpenCom->Click();
        return form->PortOpen.load() == 1;
    }

    // Lets the window run until the module has received count bytes.
    bool WaitForReceived(std::size_t count, int timeoutMs = 3000) {
        return user.RunUntil([&] { return module->Received().size() >= count; }, timeoutMs);
    }

    platform::ScriptedUser user;
    TempFolder folder;
    std::unique_ptr<SimulatedModule> module;
    std::unique_ptr<portscope::TForm1> form;
};

}  // namespace testing_support
