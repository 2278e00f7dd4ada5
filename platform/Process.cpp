#include "platform/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>

extern char** environ;

namespace platform {
namespace {

bool IsProgram(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string ExecutableFolder() {
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return {};
    const std::string self(buffer, static_cast<size_t>(length));
    const auto slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash);
}

// The program file for a bare name: beside the running executable first,
// then along PATH. A name with a folder part is taken as it stands.
std::string FindProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return IsProgram(name) ? name : std::string();
    const std::string beside = ExecutableFolder();
    if (!beside.empty() && IsProgram(beside + "/" + name)) return beside + "/" + name;
    const char* path = std::getenv("PATH");
    if (path == nullptr) return {};
    const std::string folders(path);
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        // An empty PATH element means the current folder.
        const std::string folder =
            end > start ? folders.substr(start, end - start) : std::string(".");
        if (IsProgram(folder + "/" + name)) return folder + "/" + name;
        start = end + 1;
    }
    return {};
}

std::string WithoutExe(std::string name) {
    if (name.size() > 4) {
        std::string tail = name.substr(name.size() - 4);
        for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (tail == ".exe") name.resize(name.size() - 4);
    }
    return name;
}

}  // namespace

void StartProgram(const AnsiString& name) {
    std::string diskName;
    if (!AnsiPathToUtf8(name, diskName)) return;
    const std::string program = FindProgram(WithoutExe(diskName));
    if (program.empty()) return;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Its own session, so it outlives a terminal that closes; signals reset
    // because the window thread may have masked some.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string argv0 = program;
    char* argv[] = {argv0.data(), nullptr};
    pid_t child = 0;
    const int failed = ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) return;
    // Reap the child when it ends so it leaves no zombie; nobody waits for it.
    std::thread([child] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace platform
