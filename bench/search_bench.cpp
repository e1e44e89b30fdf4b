// Searching the largest card file (4096 cards), or the one LV_BENCH_CARDS names, for
// a text it does not hold, so every card is searched: the first search in the file,
// which decodes its text, and those after it. The index prompt: bench/index_bench.cpp.
//
//   cmake --build build --target bench_search && build/bench/bench_search

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/LoadedViewer.h"
#include "cardview/SearchPattern.h"
#include "pc/MemoryPc.h"
#include "shell/Main.h"
#include "shell/internal/Search.h"
#include "shell/internal/SearchText.h"
#include "viewer/FileLoad.h"
#include "viewer/Viewer.h"

namespace {

using LoadedViewer = lv::bench::LoadedViewer<>;

LoadedViewer& loaded() {
    static LoadedViewer v;
    return v;
}

void BM_SearchEveryCard(benchmark::State& state) {
    if (!loaded().ok) {
        state.SkipWithError("the card file does not load");
        return;
    }
    // Text ignoring case, text as typed, an expression.
    const char* texts[] = {"nowhere", "Nowhere", "no+where[0-9]"};
    std::string error;
    const auto pattern = lv::SearchPattern::compile(texts[state.range(0)], state.range(0) == 2, error);
    if (!pattern) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        const auto r = lv::searchFile(lv::viewer, *pattern, {}, false);
        if (r.match || r.tooComplex) state.SkipWithError("found a text the file does not hold");
    }
    state.counters["cards"] = lv::viewer.hdr.cardCount;
}
BENCHMARK(BM_SearchEveryCard)->Arg(0)->ArgName("ignoring_case")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEveryCard)->Arg(1)->ArgName("exact_case")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEveryCard)->Arg(2)->ArgName("expression")->Unit(benchmark::kMillisecond);

// The first search in the file: its text decoded, then searched, ignoring case.
void BM_SearchFirstInFile(benchmark::State& state) {
    if (!loaded().ok) {
        state.SkipWithError("the card file does not load");
        return;
    }
    std::string error;
    const auto pattern = lv::SearchPattern::compile("nowhere", false, error);
    for (auto _ : state) {
        lv::searchLinesReset();
        const auto r = lv::searchFile(lv::viewer, *pattern, {}, false);
        if (r.match || r.tooComplex) state.SkipWithError("found a text the file does not hold");
    }
}
BENCHMARK(BM_SearchFirstInFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
