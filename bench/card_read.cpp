// Reading and decoding cards as the viewer does, on the largest card file (4096
// cards) or on the card file LV_BENCH_CARDS names:
// - loading every card (card index, chain, line and link tables): the file calls a
//   card takes, against the floor of one positioned read;
// - decoding every card's text: the time a symbol takes and the table steps it
//   takes, against the floor of one step a symbol (a walk a bit at a time takes
//   bits_per_symbol steps).
//
//   cmake --build build --target bench_card_read && build/bench/bench_card_read
//   LV_BENCH_CARDS=/tmp/manual202.lvc build/bench/bench_card_read

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/LoadedViewer.h"
#include "cardfile/ByteOrder.h"
#include "cardfile/Format.h"
#include "cardview/CardLoad.h"
#include "codec/Decoder.h"
#include "pc/MemoryPc.h"
#include "shell/Main.h"
#include "viewer/FileLoad.h"
#include "viewer/Viewer.h"

namespace {

// Counts the file calls that reach the platform: each is a system call on a real PC.
struct CountingPc : lv::MemoryPc {
    unsigned long calls = 0;
    std::int32_t fileRead(int handle, void* buf, std::uint16_t count) override {
        ++calls;
        return MemoryPc::fileRead(handle, buf, count);
    }
    std::int32_t fileSeek(int handle, std::int32_t offset, lv::SeekOrigin origin) override {
        ++calls;
        return MemoryPc::fileSeek(handle, offset, origin);
    }
    std::int32_t fileReadAt(int handle, void* buf, std::size_t count, std::int32_t offset) override {
        ++calls;
        return MemoryPc::fileReadAt(handle, buf, count, offset);
    }
};

using LoadedViewer = lv::bench::LoadedViewer<CountingPc>;

LoadedViewer& loaded() {
    static LoadedViewer v;
    return v;
}

void BM_LoadEveryCard(benchmark::State& state) {
    LoadedViewer& l = loaded();
    if (!l.ok) {
        state.SkipWithError("the card file does not load");
        return;
    }
    const int cards = lv::viewer.hdr.cardCount;
    unsigned long calls = 0;
    for (auto _ : state) {
        const unsigned long before = l.machine.calls;
        for (int c = 0; c < cards; ++c) {
            lv::viewer.pos.card = static_cast<std::uint16_t>(c);
            if (lv::cardLoad(lv::viewer) < 0) state.SkipWithError("a card does not load");
        }
        calls = l.machine.calls - before;
    }
    state.counters["cards"] = cards;
    state.counters["file_calls_per_card"] = static_cast<double>(calls) / cards;
    state.counters["floor"] = 1;  // one positioned read of the record
    state.counters["time_per_card"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * cards,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadEveryCard)->Unit(benchmark::kMillisecond);

// Every card's encoded text, read once.
const std::vector<std::vector<std::uint8_t>>& texts() {
    static const std::vector<std::vector<std::uint8_t>> all = [] {
        std::vector<std::vector<std::uint8_t>> out;
        for (int c = 0; c < lv::viewer.hdr.cardCount; ++c) {
            lv::viewer.pos.card = static_cast<std::uint16_t>(c);
            if (lv::cardLoad(lv::viewer) < 0) continue;
            out.emplace_back(lv::viewer.cardData.data, lv::viewer.cardData.data + lv::viewer.cardData.count);
        }
        return out;
    }();
    return all;
}

// Code length of every symbol, from the tree (depth of its leaf).
std::vector<int> codeLengths() {
    std::vector<int> len(256, 0);
    const std::uint16_t nodes = static_cast<std::uint16_t>(lv::viewer.treeBytes / 4);
    std::vector<std::pair<std::uint16_t, int>> todo{{0, 0}};
    while (!todo.empty()) {
        const auto [node, depth] = todo.back();
        todo.pop_back();
        if (node >= nodes || depth > 255) continue;
        for (int bit = 0; bit < 2; ++bit) {
            const std::uint16_t v = lv::getU16(lv::viewer.tree + 4 * node + 2 * bit);
            if (v & lv::format::kTreeLeafBit) len[v & 0xFF] = depth + 1;
            else todo.push_back({v, depth + 1});
        }
    }
    return len;
}

// Symbols of every text and the table steps and bits their codes take.
struct TextCounts {
    double symbols = 0;
    double steps = 0;
    double bits = 0;
};

TextCounts countTexts() {
    const std::vector<int> len = codeLengths();
    TextCounts n;
    for (const auto& t : texts()) {
        lv::decodeStart(lv::decoder, t.data(), lv::viewer.tree, lv::viewer.treeBytes,
                        static_cast<std::uint16_t>(t.size()));
        for (std::int16_t s; (s = lv::decodeNext(lv::decoder)) >= 0;) {
            const int l = len[static_cast<std::size_t>(s)];
            ++n.symbols;
            n.steps += (l + 7) / 8;
            n.bits += l;
            if (s == lv::format::kSymLineEnd) lv::decodeAlign(lv::decoder);
        }
    }
    return n;
}

void BM_DecodeEveryCard(benchmark::State& state) {
    if (!loaded().ok) {
        state.SkipWithError("the card file does not load");
        return;
    }
    const auto& all = texts();
    const TextCounts n = countTexts();
    for (auto _ : state) {
        unsigned sum = 0;
        for (const auto& t : all) {
            lv::decodeStart(lv::decoder, t.data(), lv::viewer.tree, lv::viewer.treeBytes,
                            static_cast<std::uint16_t>(t.size()));
            for (std::int16_t s; (s = lv::decodeNext(lv::decoder)) >= 0;) {
                sum += static_cast<unsigned>(s);
                if (s == lv::format::kSymLineEnd) lv::decodeAlign(lv::decoder);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["symbols"] = n.symbols;
    state.counters["steps_per_symbol"] = n.steps / n.symbols;
    state.counters["floor"] = 1;                             // one table step a symbol
    state.counters["bits_per_symbol"] = n.bits / n.symbols;  // steps of a walk a bit at a time
    state.counters["time_per_symbol"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n.symbols,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeEveryCard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
