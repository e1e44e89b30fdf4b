// The index prompt over a card file of 10,000 keywords, or the one LV_BENCH_CARDS
// names: reading the keywords when the prompt opens, narrowing them for what was
// typed, and a key typed in the prompt as the user sees it (the list narrowed, the
// choice placed, the list and the prompt line drawn).
//
//   cmake --build build --target bench_index && build/bench/bench_index

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "base/KeyCodes.h"
#include "bench/LoadedViewer.h"
#include "bench/TenThousandKeywords.h"
#include "cardfile/CardWindow.h"
#include "cardfile/Keyword.h"
#include "cardview/CardLoad.h"
#include "cardview/CardShow.h"
#include "setup/ConfigBlock.h"
#include "shell/internal/IndexPrompt.h"
#include "viewer/Viewer.h"

namespace {

// Notes when each key is read: the prompt handles a key between reading it and
// reading the next.
struct KeyTimingPc : lv::MemoryPc {
    std::vector<std::chrono::steady_clock::time_point> reads;
    std::uint16_t readKey() override {
        reads.push_back(std::chrono::steady_clock::now());
        return MemoryPc::readKey();
    }
};

using LoadedViewer = lv::bench::LoadedViewer<KeyTimingPc>;

// The file loaded and its first card shown, as the prompt finds the viewer.
struct ShownViewer : LoadedViewer {
    ShownViewer() : LoadedViewer(lv::bench::tenThousandKeywords()) {
        using namespace lv;
        ok = ok && cardLoad(viewer) >= 0 &&
             cardShow(viewer, {config.winFlags, config.colours}, viewer.winX, viewer.winY,
                      cardOuterWidth(viewer.hdr.textWidth),
                      cardOuterHeight(viewer.hdr.textHeight, viewer.barRows), true) >= 0;
    }
};

ShownViewer& loaded() {
    static ShownViewer v;
    return v;
}

bool skipUnloaded(benchmark::State& state) {
    if (loaded().ok) return false;
    state.SkipWithError("the card file does not load");
    return true;
}

void BM_IndexReadKeywords(benchmark::State& state) {
    if (skipUnloaded(state)) return;
    std::vector<std::string> words;
    for (auto _ : state) {
        if (lv::keywordList(lv::viewer.file, words) < 0)
            state.SkipWithError("the index does not read");
    }
    state.counters["keywords"] = static_cast<double>(words.size());
}
BENCHMARK(BM_IndexReadKeywords)->Unit(benchmark::kMillisecond);

// What each key of typing "sort", then "sort n", narrows the list to: a prefix of some
// keywords and a word of many ("s" is in most of them), then two words.
const char* const kTyped[] = {"s", "so", "sort", "sort n", "zzz"};

void BM_IndexNarrow(benchmark::State& state) {
    if (skipUnloaded(state)) return;
    std::vector<std::string> words;
    lv::keywordList(lv::viewer.file, words);
    const lv::IndexKeywords keywords(words);
    const char* typed = kTyped[state.range(0)];
    std::vector<int> matches;
    for (auto _ : state) {
        lv::indexNarrow(keywords, typed, matches);
        benchmark::DoNotOptimize(matches.data());
    }
    state.SetLabel(std::string("\"") + typed + "\"");
    state.counters["matches"] = static_cast<double>(matches.size());
    state.counters["keywords"] = static_cast<double>(words.size());
}
BENCHMARK(BM_IndexNarrow)->DenseRange(0, std::size(kTyped) - 1)->Unit(benchmark::kMicrosecond);

// One run of the prompt: opened over the card window, keys typed, left with Esc.
void runPrompt(const std::vector<std::uint16_t>& keys) {
    KeyTimingPc& pc = loaded().machine;
    pc.reads.clear();
    for (const std::uint16_t k : keys) pc.pushKey(k);
    pc.pushKey(lv::kKeyEsc);
    std::string keyword;
    std::string file;
    lv::indexPrompt(lv::viewer, keyword, file);
}

// A key in the prompt: "sort" typed and rubbed out again, five times; the time from
// reading the first key to reading the Esc after the last (key_us: per key).
void BM_IndexPromptKey(benchmark::State& state) {
    if (skipUnloaded(state)) return;
    std::vector<std::uint16_t> keys;
    for (int round = 0; round < 5; ++round) {
        for (const char c : std::string("sort")) keys.push_back(lv::asciiKey(c));
        keys.insert(keys.end(), 4, lv::kKeyBackspace);
    }
    const auto& reads = loaded().machine.reads;
    double seconds = 0;
    for (auto _ : state) {
        runPrompt(keys);
        if (reads.size() != keys.size() + 1) {
            state.SkipWithError("the prompt did not read each key once");
            return;
        }
        const double typing = std::chrono::duration<double>(reads.back() - reads.front()).count();
        state.SetIterationTime(typing);
        seconds += typing;
    }
    state.counters["key_us"] =
        seconds * 1e6 / static_cast<double>(keys.size()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IndexPromptKey)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Opening the prompt and leaving it at once: the keywords read, the list drawn.
void BM_IndexPromptOpen(benchmark::State& state) {
    if (skipUnloaded(state)) return;
    for (auto _ : state) runPrompt({});
}
BENCHMARK(BM_IndexPromptOpen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
