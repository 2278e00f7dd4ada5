// Launch to first paint of Pixmodo_Tool beside a minimal Qt Widgets window,
// both on the offscreen platform: each iteration starts the program, times
// it until it reports its first paint on standard output, then waits for it
// to end (untimed). The ratio of the two rows is the start-up overhead of
// the tool's windows.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Starts program with stdout on a pipe; returns the seconds until its first
// line, or a negative value when it ended without one.
double SecondsToFirstPaint(const char* program) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> settings = {"QT_QPA_PLATFORM=offscreen",
                                         "PIXMODO_QUIT_AFTER_FIRST_PAINT=1"};
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0) settings.push_back(entry);
    }
    std::vector<char*> env;
    for (std::string& s : settings) env.push_back(s.data());
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    double seconds = -1;
    if (spawned == 0) {
        char byte = 0;
        while (read(pipeEnds[0], &byte, 1) == 1) {
            if (byte == '\n') {
                seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                break;
            }
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    close(pipeEnds[0]);
    return seconds;
}

void LaunchToFirstPaint(benchmark::State& state, const char* program) {
    for (auto _ : state) {
        const double seconds = SecondsToFirstPaint(program);
        if (seconds < 0) {
            state.SkipWithError("the program ended without a first paint");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

BENCHMARK_CAPTURE(LaunchToFirstPaint, Pixmodo_Tool, PIXMODO_TOOL_PATH)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(LaunchToFirstPaint, MinimalQtWindow, MINIMAL_QT_WINDOW_PATH)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
