// lvtool import info of the manuals installed on this machine: coreutils read,
// laid out and compiled in memory, the whole command for it (written and
// checked), and every manual of INFOPATH into a fresh library in parallel.
//
//   cmake --build build --target bench_import_info && build/bench/bench_import_info

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <sstream>
#include <string>

#include "pc/HostFiles.h"
#include "tools/import/common/CardLayout.h"
#include "tools/import/info/InfoDocument.h"
#include "tools/import/info/InfoFiles.h"
#include "tools/import/info/InfoImport.h"
#include "tools/import/info/InfoManual.h"

namespace {

using namespace lv::import;

// The name must be a writable array, since mkdtemp replaces its six X's in place with the
// characters that make the directory unique. The result is empty when no directory could be made.
std::string scratchDir() {
    char name[] = "/tmp/lv-bench-import-XXXXXX";
    return ::mkdtemp(name) ? name : "";
}

// The single quotes keep a path with spaces as one word for the shell; a path that itself holds a
// single quote would end the quoting early. A failed removal is only reported, and the run goes
// on.
void removeDir(const std::string& dir) {
    const std::string command = "rm -rf '" + dir + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir.c_str());
}

void BM_CoreutilsInMemory(benchmark::State& state) {
    const std::string path = info::findManual("coreutils", info::infoPath());
    if (path.empty()) return state.SkipWithError("coreutils is not installed");
    std::size_t cards = 0;
    for (auto _ : state) {
        info::Manual m;
        std::string reason;
        if (!info::readManual(path, m, reason)) return state.SkipWithError(reason.c_str());
        // Made anew in each pass, so its construction is part of the time measured.
        info::Catalog catalog(info::infoPath());
        const auto laid = layOut(info::infoDocument(m, catalog, {}));
        cards = laid.stats.cards;
        benchmark::DoNotOptimize(laid.layout.image.data());
    }
    state.counters["cards"] = static_cast<double>(cards);
}
BENCHMARK(BM_CoreutilsInMemory)->Unit(benchmark::kMillisecond);

void BM_CoreutilsCommand(benchmark::State& state) {
    // One directory serves all passes, so from the second pass on the command finds the
    // coreutils.lvc of the pass before.
    const std::string dir = scratchDir();
    for (auto _ : state) {
        std::ostringstream out, err;
        if (info::importInfoCommand({"coreutils", "-o", dir + "/coreutils.lvc"}, out, err) != 0)
            return state.SkipWithError(err.str().c_str());
    }
    removeDir(dir);
}
BENCHMARK(BM_CoreutilsCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeLibrary(benchmark::State& state) {
    std::size_t manuals = info::listManuals(info::infoPath()).size();
    for (auto _ : state) {
        // Making and removing the directory stay outside the measured time, and a new one each
        // pass keeps an earlier library out of the import.
        state.PauseTiming();
        const std::string dir = scratchDir();
        state.ResumeTiming();
        std::ostringstream out, err;
        if (info::importInfoCommand({"--all", "--into", dir}, out, err) != 0)
            return state.SkipWithError(err.str().c_str());
        state.PauseTiming();
        removeDir(dir);
        state.ResumeTiming();
    }
    state.counters["manuals"] = static_cast<double>(manuals);
}
// Wall-clock time, because the main thread's CPU time would leave out work done on other threads.
BENCHMARK(BM_WholeLibrary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

// Written out instead of BENCHMARK_MAIN because the host files have to be installed before any
// benchmark runs; files lives until main returns, after the last of them.
int main(int argc, char** argv) {
    lv::HostFiles files;
    lv::installFiles(files);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
