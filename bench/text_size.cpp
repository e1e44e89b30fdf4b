// How close the stored texts of a card file (cards and button bar) come to the
// order-0 entropy of their symbols, the floor for any code that codes each symbol
// on its own, and where the rest goes: the prefix code itself, the filler that
// realigns every line end to a byte boundary, the filler after each text's last
// code. Prints a table; the figure is stored / entropy, against 1.01.
//
//   cmake --build build --target bench_text_size
//   build/bench/bench_text_size [SOURCE.lvs...]    (default: the 4096-card source
//                                                   and the viewer's help)

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/FourThousandCards.h"
#include "cardfile/Format.h"
#include "codec/Encoder.h"
#include "tools/common/Diagnostics.h"
#include "tools/source/Build.h"
#include "tools/source/SourceParser.h"

namespace {

constexpr double kFloor = 1.01;

struct Sizes {
    double symbols = 0;
    double entropyBits = 0;
    double codeBits = 0;
    double lineFillerBits = 0;   // after line ends
    double endFillerBits = 0;    // after the last code of a text
    double storedBits = 0;
    double lines = 0;
    double optimalCodeBits = 0;  // the code without the deep path, had it one
};

// Adds one text: its code bits line by line, as the encoder realigns them (a line
// end inside a link's target or hidden text is none).
void addText(Sizes& z, const lv::PrefixCode& code, const lv::Symbols& text, std::size_t bytes) {
    enum { symbol, low, high, hidden } expect = symbol;
    double line = 0;
    for (std::uint8_t s : text) {
        const double n = static_cast<double>(code.codes[s].size());
        z.codeBits += n;
        line += n;
        switch (expect) {
        case low: expect = high; continue;
        case high: expect = hidden; continue;
        case hidden:
            if (s >= lv::format::kSymHiddenEnd) expect = symbol;
            continue;
        case symbol: break;
        }
        if (s == lv::format::kSymLinkStart) expect = low;
        if (s == lv::format::kSymLineEnd) {
            const double rest = std::fmod(8 - std::fmod(line, 8), 8);
            z.lineFillerBits += rest;
            ++z.lines;
            line = 0;
        }
    }
    z.endFillerBits += std::fmod(8 - std::fmod(line, 8), 8);
    z.storedBits += 8.0 * static_cast<double>(bytes);
}

bool measure(const std::string& name, const std::string& source) {
    lv::tool::Diagnostics diag(name);
    const auto built = lv::tool::buildCardFile(source, name, diag);
    if (!built) {
        std::fprintf(stderr, "%s: does not build\n", name.c_str());
        return false;
    }
    lv::tool::Diagnostics again(name);
    const auto parsed = lv::tool::parseSource(source, name, again);
    const auto& texts = parsed.fileDraft;
    lv::SymbolCounts counts{};
    for (const auto& c : texts.cards) lv::symbolsCount(counts, c.text);
    if (texts.hasBar) lv::symbolsCount(counts, texts.barText);

    Sizes z;
    for (std::size_t i = 0; i < texts.cards.size(); ++i)
        addText(z, built->code, texts.cards[i].text, built->cards[i].bytes.size());
    if (texts.hasBar) addText(z, built->code, texts.barText, built->bar.bytes.size());
    const lv::PrefixCode optimal = lv::codeBuild(counts);
    for (std::size_t s = 0; s < counts.size(); ++s) {
        const auto n = static_cast<double>(counts[s]);
        z.symbols += n;
        z.optimalCodeBits += n * static_cast<double>(optimal.codes[s].size());
    }
    for (const auto n : counts) {
        if (n == 0) continue;
        z.entropyBits -= static_cast<double>(n) * std::log2(static_cast<double>(n) / z.symbols);
    }

    const double e = z.entropyBits;
    std::printf("%s: %.0f symbols, %.0f lines, %zu texts\n", name.c_str(), z.symbols, z.lines,
                texts.cards.size() + (texts.hasBar ? 1 : 0));
    std::printf("  entropy                         %10.0f bytes\n", e / 8);
    std::printf("  prefix code                     %10.0f bytes  %.4f x entropy\n",
                z.codeBits / 8, z.codeBits / e);
    std::printf("    of which the deep path        %10.0f bytes\n",
                (z.codeBits - z.optimalCodeBits) / 8);
    std::printf("  filler after line ends          %10.0f bytes  %.4f x  (%.2f bits a line)\n",
                z.lineFillerBits / 8, z.lineFillerBits / e, z.lineFillerBits / z.lines);
    std::printf("  filler after each text's end    %10.0f bytes  %.4f x\n", z.endFillerBits / 8,
                z.endFillerBits / e);
    std::printf("  stored                          %10.0f bytes  %.4f x entropy   floor %.2f  %s\n",
                z.storedBits / 8, z.storedBits / e, kFloor,
                z.storedBits / e <= kFloor ? "within" : "above");
    std::printf("  without the line-end filler     %10.0f bytes  %.4f x  (not this format)\n",
                (z.storedBits - z.lineFillerBits) / 8, (z.storedBits - z.lineFillerBits) / e);
    return true;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    bool ok = true;
    if (argc < 2) {
        ok = measure("4096 cards", lv::bench::fourThousandCards()) && ok;
        ok = measure("the help", readFile(std::string(LV_SOURCE_DIR) + "/examples/lanternview.lvs")) && ok;
    }
    for (int i = 1; i < argc; ++i) ok = measure(argv[i], readFile(argv[i])) && ok;
    return ok ? 0 : 1;
}
