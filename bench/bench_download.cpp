// The UserInfo download of a 0x20000-byte image to the simulated module,
// which answers every page at once: the wall time of one download, the time
// a page costs beyond its bytes, and the time the bytes alone would need on
// a line at 115200 and 921600 baud (10 bits a byte, 8N1).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>

#include "platform/ScriptedUser.h"
#include "terminal/InfoImage.h"
#include "terminal/TerminalWindow.h"
#include "tests/terminal/SimulatedModule.cpp"  // the tests' module, built into this program

namespace {

double WireMs(double bytes, double baud) { return bytes * 10.0 * 1000.0 / baud; }

void BM_DownloadLargeImage(benchmark::State& state) {
    const int pageLength = static_cast<int>(state.range(0));
    char pattern[] = "/tmp/portscope-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    setenv("PORTSCOPE_COM_DIR", folder.c_str(), 1);
    {
        platform::ScriptedUser user;
        testing_support::SimulatedModule module(folder, 7);
        module.SetPageLength(static_cast<std::uint16_t>(pageLength));
        portscope::TForm1 form;
        form.CBCom->SetText(u"COM7");
        form.BtnOpenCom->Click();
        if (form.PortOpen.load() != 1) {
            state.SkipWithError("port did not open");
            return;
        }
        for (int i = 0; i < portscope::kLargeInfoSize; ++i)
            form.InfoBuffer[i] = static_cast<std::uint8_t>(i * 31);
        form.InfoSize = portscope::kLargeInfoSize;

        const int pages = (portscope::kLargeInfoSize + pageLength - 1) / pageLength;
        const double wireBytes = pages * (pageLength + 2.0) + 15.0 + 4.0 * (pages + 1);
        double totalMs = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            form.BtnUpdateInfo->Click();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            totalMs += ms;
            state.SetIterationTime(ms / 1000.0);
            if (form.Memo2->Lines().Count() == 0 ||
                form.Memo2->Lines().Strings(form.Memo2->Lines().Count() - 1) != u"Down load  OK")
                state.SkipWithError("download failed");
        }
        const double meanMs = totalMs / static_cast<double>(state.iterations());
        state.counters["pages"] = pages;
        state.counters["download_ms"] = meanMs;
        // The handshake waits a fixed 100 ms before it looks at the reply.
        state.counters["ms_per_page"] = (meanMs - 100.0) / pages;
        state.counters["wire_ms_115200"] = WireMs(wireBytes, 115200);
        state.counters["wire_ms_921600"] = WireMs(wireBytes, 921600);
        state.counters["wire_ms_per_page_115200"] = WireMs(pageLength + 6.0, 115200);
        state.counters["wire_ms_per_page_921600"] = WireMs(pageLength + 6.0, 921600);
    }
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_DownloadLargeImage)
    ->Arg(4096)
    ->Arg(1000)
    ->Arg(128)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
