// Starting programs: where they are found, that they run without arguments
// and detached, and that a missing program does nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "CoreFixtures.h"
#include "platform/Process.h"

using namespace platform;
using coretest::TempFolder;

namespace {

// A shell script that writes its argument count and its working input into
// `report` and then renames it into place, so a reader never sees half.
void WriteProbe(const std::string& path, const std::string& report) {
    const std::string script = "#!/bin/sh\n{ echo \"args=$#\"; cat; echo end; } > '" + report +
                               ".tmp'\nmv '" + report + ".tmp' '" + report + "'\n";
    coretest::WriteBytes(path, coretest::Bytes(script.begin(), script.end()));
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
}

std::string WaitForReport(const std::string& report) {
    for (int i = 0; i < 500; ++i) {
        const coretest::Bytes bytes = coretest::ReadBytes(report);
        if (!bytes.empty()) return std::string(bytes.begin(), bytes.end());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

class PathGuard {
  public:
    explicit PathGuard(const std::string& first) {
        const char* old = std::getenv("PATH");
        saved_ = old ? old : "";
        setenv("PATH", (first + ":" + saved_).c_str(), 1);
    }
    ~PathGuard() { setenv("PATH", saved_.c_str(), 1); }

  private:
    std::string saved_;
};

TEST(StartProgram, FindsAProgramOnThePathAndDropsExe) {
    TempFolder folder;
    const std::string name = "probe-" + std::to_string(::getpid());
    WriteProbe(folder / name, folder / "report");
    PathGuard path(folder.Path());
    StartProgram(name + ".exe");
    // Started with no arguments and its input on /dev/null (cat ends at once).
    EXPECT_EQ(WaitForReport(folder / "report"), "args=0\nend\n");
}

TEST(StartProgram, PrefersTheProgramBesideTheExecutable) {
    TempFolder folder;
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    std::string beside(self, static_cast<std::size_t>(length));
    beside.resize(beside.rfind('/'));
    const std::string name = "probe-beside-" + std::to_string(::getpid());
    WriteProbe(beside + "/" + name, folder / "beside");
    WriteProbe(folder / name, folder / "onpath");
    PathGuard path(folder.Path());
    StartProgram(name + ".EXE");
    const std::string report = WaitForReport(folder / "beside");
    ::unlink((beside + "/" + name).c_str());
    EXPECT_EQ(report, "args=0\nend\n");
    EXPECT_TRUE(coretest::ReadBytes(folder / "onpath").empty());
}

TEST(StartProgram, DoesNothingWhenTheProgramIsMissingOrNotRunnable) {
    TempFolder folder;
    coretest::WriteBytes(folder / "plain-file", {'x'});  // not executable
    PathGuard path(folder.Path());
    StartProgram("no-such-program-anywhere.exe");
    StartProgram("plain-file");
    StartProgram("");
    StartProgram("bad\x81\x20name");
    SUCCEED();
}

}  // namespace
