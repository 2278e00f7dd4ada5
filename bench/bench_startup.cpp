// Launch to first paint of Pixmodo_Tool beside a minimal Qt Widgets window,
// both on the offscreen platform: each iteration starts the program and
// times it until it reports its first paint on standard output (the
// iteration's time), and until it reports that it is ready, with every
// window built (the counter ready_ms), then waits for it to end (untimed).
// The ratio of the two rows is the start-up overhead of the tool's windows.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct StartupTimes {
    double firstPaint;  // seconds from launch
    double ready;
};

// Starts program with stdout on a pipe; returns the seconds until its lines
// "first paint" and "ready", or nothing when it ended without them.
std::optional<StartupTimes> TimeStartup(const char* program) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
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
    std::optional<StartupTimes> times;
    if (spawned == 0) {
        std::string line;
        std::optional<double> firstPaint;
        char byte = 0;
        while (read(pipeEnds[0], &byte, 1) == 1) {
            if (byte != '\n') {
                line += byte;
                continue;
            }
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (line == "first paint") firstPaint = seconds;
            if (line == "ready" && firstPaint) {
                times = StartupTimes{*firstPaint, seconds};
                break;
            }
            line.clear();
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    close(pipeEnds[0]);
    return times;
}

void LaunchToFirstPaint(benchmark::State& state, const char* program) {
    double readySeconds = 0;
    for (auto _ : state) {
        const std::optional<StartupTimes> times = TimeStartup(program);
        if (!times) {
            state.SkipWithError("the program ended without its first paint and ready lines");
            return;
        }
        state.SetIterationTime(times->firstPaint);
        readySeconds += times->ready;
    }
    state.counters["ready_ms"] =
        benchmark::Counter(readySeconds * 1000, benchmark::Counter::kAvgIterations);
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
