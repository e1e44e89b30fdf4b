// lvtool build of a source of 4096 cards (the most a card file holds), each with
// a keyword and a few lines of text with links, and of the viewer's own help;
// and how close the compressed texts come to the order-0 entropy of their
// symbols.
//
//   cmake --build build --target bench_tool_build && build/bench/bench_tool_build

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdlib.h>
#include <string>

#include "bench/FourThousandCards.h"
#include "codec/Encoder.h"
#include "tools/common/Diagnostics.h"
#include "tools/source/Build.h"
#include "tools/source/SourceParser.h"

namespace {

const std::string& source(int which) {
    static const std::string many = lv::bench::fourThousandCards();
    static const std::string help = [] {
        std::ifstream in(std::string(LV_SOURCE_DIR) + "/examples/lanternview.lvs", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return which == 0 ? many : help;
}

// Sizes of the compressed texts against the order-0 entropy of their symbols.
void sizeCounters(benchmark::State& state, const std::string& text,
                  const lv::CompiledCardFile& built) {
    lv::tool::Diagnostics diag("bench");
    const lv::tool::ParsedSource parsed = lv::tool::parseSource(text, "bench", diag);
    lv::SymbolCounts counts{};
    for (const auto& c : parsed.fileDraft.cards) lv::symbolsCount(counts, c.text);
    if (parsed.fileDraft.hasBar) lv::symbolsCount(counts, parsed.fileDraft.barText);
    double symbols = 0;
    double codeBits = 0;
    for (std::size_t s = 0; s < counts.size(); ++s) {
        symbols += static_cast<double>(counts[s]);
        codeBits += static_cast<double>(counts[s]) * static_cast<double>(built.code.codes[s].size());
    }
    double entropyBits = 0;
    for (const auto n : counts) {
        if (n == 0) continue;
        const double p = static_cast<double>(n) / symbols;
        entropyBits -= static_cast<double>(n) * std::log2(p);
    }
    double stored = static_cast<double>(built.bar.bytes.size());
    for (const auto& t : built.cards) stored += static_cast<double>(t.bytes.size());
    state.counters["symbols"] = symbols;
    state.counters["entropy_bytes"] = entropyBits / 8;
    state.counters["code_bytes"] = codeBits / 8;      // the prefix code alone
    state.counters["text_bytes"] = stored;            // with line ends on byte boundaries
    state.counters["text_vs_entropy"] = stored / (entropyBits / 8);
    state.counters["file_bytes"] = static_cast<double>(built.layout.image.size());
}

void BM_BuildSource(benchmark::State& state) {
    const std::string& text = source(static_cast<int>(state.range(0)));
    lv::CompiledCardFile last;
    for (auto _ : state) {
        lv::tool::Diagnostics diag("bench");
        auto built = lv::tool::buildCardFile(text, "bench", diag);
        if (!built) {
            state.SkipWithError("the source does not build");
            return;
        }
        benchmark::DoNotOptimize(built->layout.image.data());
        last = std::move(*built);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    sizeCounters(state, text, last);
}
BENCHMARK(BM_BuildSource)->Arg(0)->ArgName("4096cards")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildSource)->Arg(1)->ArgName("help")->Unit(benchmark::kMillisecond);

// The whole command: read the source, build, write beside and rename.
void BM_BuildCommand(benchmark::State& state) {
    char dir[] = "/tmp/lv-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string src = std::string(dir) + "/cards.lvs";
    const std::string out = std::string(dir) + "/cards.lvc";
    std::ofstream(src, std::ios::binary) << source(0);
    std::ostringstream err;
    for (auto _ : state) {
        if (lv::tool::buildCommand(src, out, false, err) != 0) {
            state.SkipWithError("build failed");
            break;
        }
    }
    std::remove(out.c_str());
    std::remove(src.c_str());
    std::remove(dir);
}
BENCHMARK(BM_BuildCommand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
