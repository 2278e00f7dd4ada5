// "Input Command List" with the largest lists the terminal accepts, into the
// real window's loop list on the offscreen platform: the wall time of one
// load (until the list has been laid out and painted), and the memory it
// takes beyond what the window held before (sampled while it loads), beside
// the program's peak resident size.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/Application.h"
#include "platform/ScriptedUser.h"
#include "terminal/CommandListFile.h"
#include "terminal/TerminalWindow.h"

namespace {

double ResidentMiB() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

// Samples the resident size every millisecond until stopped; keeps the peak.
class ResidentPeak {
  public:
    ResidentPeak() : peak_(ResidentMiB()), thread_([this] { Run(); }) {}
    ~ResidentPeak() { Stop(); }
    double Stop() {
        stop_.store(true);
        if (thread_.joinable()) thread_.join();
        return peak_.load();
    }

  private:
    void Run() {
        while (!stop_.load()) {
            const double now = ResidentMiB();
            if (now > peak_.load()) peak_.store(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::atomic<bool> stop_{false};
    std::atomic<double> peak_;
    std::thread thread_;
};

// A list file of lines lines, each line the text followed by CR LF.
std::string WriteListFile(const std::string& folder, std::size_t lines, const std::string& text) {
    const std::string path = folder + "/list-" + std::to_string(lines) + ".txt";
    std::ofstream out(path, std::ios::binary);
    const std::string line = text + "\r\n";
    std::string block;
    for (int i = 0; i < 1000; ++i) block += line;
    for (std::size_t done = 0; done < lines; done += 1000)
        out.write(block.data(), static_cast<std::streamsize>(
                                    line.size() * std::min<std::size_t>(1000, lines - done)));
    return path;
}

void LoadIntoLoopList(benchmark::State& state, std::size_t lines, const std::string& text) {
    char pattern[] = "/tmp/portscope-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string path = WriteListFile(folder, lines, text);
    {
        platform::ScriptedUser user;
        portscope::TForm1 form;
        form.Show();
        user.RunFor(50);
        form.ListBox2->ClickItem(0);
        double peakMiB = 0;
        double seconds = 0;
        for (auto _ : state) {
            form.ListBox2->Items().Clear();
            form.PublishLoopSnapshot();
            user.RunFor(20);
            const double before = ResidentMiB();
            ResidentPeak sampler;
            const auto start = std::chrono::steady_clock::now();
            user.AnswerFile(platform::Utf8ToUnicode(path));
            form.BtnOpenCommand->Click();
            // The list lays itself out and paints in the messages that follow.
            platform::Application->ProcessMessages();
            platform::Application->ProcessMessages();
            const double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            seconds += took;
            state.SetIterationTime(took);
            peakMiB = std::max(peakMiB, sampler.Stop() - before);
            if (form.ListBox2->Items().Count() !=
                static_cast<int>(lines) + portscope::kTrailingBlankEntries)
                state.SkipWithError("the list was not loaded whole");
        }
        state.counters["lines"] = static_cast<double>(lines);
        state.counters["file_MiB"] =
            static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
        state.counters["load_s"] = seconds / static_cast<double>(state.iterations());
        state.counters["load_peak_MiB"] = peakMiB;
        state.counters["process_peak_MiB"] = PeakResidentMiB();
    }
    std::filesystem::remove_all(folder);
}

// The most lines a list may have, each a short command.
void BM_LoadLongestList(benchmark::State& state) {
    LoadIntoLoopList(state, portscope::kMaxListLines, "80 01");
}

BENCHMARK(BM_LoadLongestList)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The largest file accepted, of lines of the most characters a line keeps:
// the costliest entries for the list widget to measure and draw.
void BM_LoadWidestList(benchmark::State& state) {
    std::string wide = "80";
    while (wide.size() + 3 <= portscope::kMaxListLineChars) wide += " 01";
    LoadIntoLoopList(state, portscope::kMaxListFileBytes / (wide.size() + 2), wide);
}

BENCHMARK(BM_LoadWidestList)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
