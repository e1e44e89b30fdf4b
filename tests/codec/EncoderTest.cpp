/*
 * Checks building a prefix code from symbol counts, encoding card text with it and compiling whole
 * card files. Most tests follow one path: countsOf tallies texts, codeBuild makes the codes and
 * the stored tree, encodeText packs the symbols, and a decoder reads them back. Code lengths are
 * held against an optimum computed separately, and the tree is checked by walking each code
 * through it. Many cases turn on the unused bits of a last byte, which must not decode as symbols;
 * the second argument of codeBuild asks for a code deep enough for that.
 */
#include "codec/Encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <ostream>
#include <queue>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

#include "base/LinkCommand.h"
#include "cardfile/ByteOrder.h"
#include "codec/Compile.h"
#include "codec/Decoder.h"
#include "support/codec/TestCards.h"

namespace lv {
namespace {

SymbolCounts countsOf(const std::vector<Symbols>& texts) {
    SymbolCounts c{};
    for (const auto& t : texts) symbolsCount(c, t);
    return c;
}

Symbols sym(const std::string& s) { return Symbols(s.begin(), s.end()); }

// Size in bits, without the padding that brings lines to whole bytes, so it compares directly with
// optimalCost.
std::uint64_t cost(const PrefixCode& code, const SymbolCounts& counts) {
    std::uint64_t total = 0;
    for (std::size_t s = 0; s < 256; ++s) total += counts[s] * code.codes[s].size();
    return total;
}

// The cost of an optimal code computed another way: the sum of the weights of
// all merges of Huffman's construction (each merge adds one bit to every
// symbol below it). A lone symbol still needs one bit.
std::uint64_t optimalCost(const SymbolCounts& counts) {
    // A min-heap, so each round merges the two lightest weights. Counts 50, 30, 9 and 3 merge as 3
    // + 9 = 12, 12 + 30 = 42 and 42 + 50 = 92, in total 146 bits, as do code lengths 1, 2, 3 and
    // 3.
    std::priority_queue<std::uint64_t, std::vector<std::uint64_t>, std::greater<>> q;
    for (std::uint64_t c : counts)
        if (c != 0) q.push(c);
    if (q.size() == 1) return q.top();
    std::uint64_t total = 0;
    while (q.size() > 1) {
        const std::uint64_t a = q.top();
        q.pop();
        const std::uint64_t b = q.top();
        q.pop();
        total += a + b;
        q.push(a + b);
    }
    return total;
}

std::size_t longestLength(const PrefixCode& code) {
    std::size_t n = 0;
    for (const auto& c : code.codes) n = std::max(n, c.size());
    return n;
}

// The stored tree is a proper tree over exactly the coded symbols: every code
// walks to its own leaf, every node is reached once, and the code is complete.
void expectSoundTree(const PrefixCode& code) {
    // A node is two 16-bit words, one for bit 0 and one for bit 1. A word with 0x100 set is a leaf
    // with the symbol in its low byte; otherwise it is the index of a child node. A failed ASSERT
    // returns only from this helper, so the calling test goes on.
    const auto& t = code.tree;
    ASSERT_EQ(t.size() % 4, 0u);
    const std::size_t nodes = t.size() / 4;
    ASSERT_GE(nodes, 1u);
    ASSERT_LE(nodes, 255u);
    std::vector<int> reached(nodes, 0);
    std::size_t leaves = 0;
    std::set<int> leafSymbols;
    for (std::size_t k = 0; k < nodes; ++k)
        for (int bit = 0; bit < 2; ++bit) {
            const std::uint16_t v = getU16(t.data() + 4 * k + 2 * bit);
            if (v & 0x100) {
                ++leaves;
                EXPECT_TRUE(leafSymbols.insert(v & 0xFF).second) << "symbol twice in the tree";
                EXPECT_EQ(v & 0xFE00, 0);
            } else {
                // Fatal, because v indexes reached below.
                ASSERT_LT(v, nodes);
                EXPECT_GT(v, k) << "children come after their parent";
                ++reached[v];
            }
        }
    // The nodes have 2 * nodes words, and nodes - 1 of them lead to the nodes other than the root,
    // so nodes + 1 remain as leaves.
    EXPECT_EQ(leaves, nodes + 1);
    for (std::size_t k = 1; k < nodes; ++k) EXPECT_EQ(reached[k], 1) << "node " << k;
    std::size_t coded = 0;
    for (int s = 0; s < 256; ++s) {
        const auto& bits = code.codes[static_cast<std::size_t>(s)];
        if (bits.empty()) {
            EXPECT_EQ(leafSymbols.count(s), 0u);
            continue;
        }
        ++coded;
        std::uint16_t node = 0;
        for (std::size_t i = 0; i < bits.size(); ++i) {
            // Node 3 with bit 1 is read at byte 4 * 3 + 2 * 1 = 14. Meeting a leaf before the last
            // bit would mean that another code is a prefix of this one.
            const std::uint16_t v = getU16(t.data() + 4 * node + 2 * bits[i]);
            if (i + 1 == bits.size()) {
                EXPECT_EQ(v, 0x100 | s) << "code of " << s;
            } else {
                ASSERT_EQ(v & 0x100, 0) << "code of " << s << " ends early";
                node = v;
            }
        }
    }
    EXPECT_EQ(coded, leaves);
    // longest is a symbol, not a length: its code must be as long as any other.
    EXPECT_EQ(code.codes[code.longest].size(), longestLength(code));
}

struct CountsCase {
    const char* name;
    std::function<SymbolCounts()> make;
};

// A short name in test listings instead of the raw bytes of the case.
void PrintTo(const CountsCase& c, std::ostream* os) { *os << c.name; }

class OptimalCode : public ::testing::TestWithParam<CountsCase> {};

TEST_P(OptimalCode, CostsWhatAnOptimalCodeCostsInASoundTree) {
    const SymbolCounts counts = GetParam().make();
    const PrefixCode code = codeBuild(counts);
    expectSoundTree(code);
    EXPECT_EQ(cost(code, counts), optimalCost(counts));
    for (std::size_t s = 0; s < 256; ++s) {
        // A symbol with count 0 may still have a code, as a spare leaf, so only counted symbols
        // are checked.
        if (counts[s] != 0) {
            EXPECT_FALSE(code.codes[s].empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Distributions, OptimalCode,
    ::testing::Values(
        CountsCase{"AllSymbolsEqually",
                   [] {
                       SymbolCounts c;
                       c.fill(7);
                       return c;
                   }},
        CountsCase{"Random",
                   [] {
                       std::mt19937 rng(42);
                       SymbolCounts c{};
                       for (auto& x : c) x = rng() % 3 == 0 ? 0 : rng() % 10000;
                       return c;
                   }},
        CountsCase{"Fibonacci",
                   [] {
                       SymbolCounts c{};
                       std::uint64_t a = 1, b = 1;
                       // Stores a, then moves the pair on: 1, 1, 2, 3, 5 and so forth at symbols
                       // 0, 5, 10 up to 195. Such weights turn Huffman's tree into a single chain,
                       // here with codes of up to 39 bits.
                       for (std::size_t s = 0; s < 40; ++s) c[s * 5] = a, b = a + b, a = b - a;
                       return c;
                   }},
        CountsCase{"EnglishLike",
                   [] {
                       return countsOf({sym("The quick brown fox jumps over the lazy dog.\n"
                                           "Pack my box with five dozen liquor jugs!\n")});
                   }},
        CountsCase{"TwoSymbols",
                   [] {
                       SymbolCounts c{};
                       c['a'] = 1000, c['b'] = 1;
                       return c;
                   }}),
    [](const auto& test) { return test.param.name; });

TEST(PrefixCode, AllSymbolsMakeAFullTreeOf255Nodes) {
    SymbolCounts c;
    c.fill(1);
    const PrefixCode code = codeBuild(c);
    EXPECT_EQ(code.tree.size(), 1020u);
    for (const auto& bits : code.codes) EXPECT_EQ(bits.size(), 8u);
}

TEST(PrefixCode, FewerThanTwoSymbolsStillGetTwoLeaves) {
    SymbolCounts one{};
    one[0] = 5;
    const PrefixCode single = codeBuild(one);
    // One node with two leaves, the counted symbol and a spare one, so even a lone symbol has a
    // code of one bit.
    EXPECT_EQ(single.tree.size(), 4u);
    EXPECT_EQ(single.codes[0].size(), 1u);
    expectSoundTree(single);

    const PrefixCode none = codeBuild(SymbolCounts{});
    EXPECT_EQ(none.tree.size(), 4u);
    expectSoundTree(none);
}

TEST(PrefixCode, DeepPathCostsTheRarestSymbolOneBitAndLeavesDeepCodesAlone) {
    SymbolCounts shallow{};
    shallow['a'] = 50, shallow['b'] = 30, shallow['c'] = 3, shallow['\n'] = 9;
    const PrefixCode deep = codeBuild(shallow, true);
    expectSoundTree(deep);
    // A last byte has at most 7 unused bits, so the start of a code of 8 bits or more can fill
    // them without completing a symbol.
    EXPECT_GE(longestLength(deep), 8u);
    // The plain code takes 146 bits; the deep one takes 149, since 'c' with its count of 3 moves
    // down one level. Further leaves on the long path have count 0 and add nothing.
    EXPECT_EQ(cost(deep, shallow), optimalCost(shallow) + 3);

    SymbolCounts one{};
    one['x'] = 4;  // the spare leaf beside it is the rarest: no cost at all
    EXPECT_EQ(cost(codeBuild(one, true), one), 4u);

    SymbolCounts wide;
    wide.fill(1);
    // Equal counts already give every symbol 8 bits, so asking for depth changes nothing.
    EXPECT_EQ(codeBuild(wide, true).tree, codeBuild(wide).tree);
}

// Encoding, then decoding, gives back the symbols
// exactly (nothing from the filler) and the line table the viewer builds.
void expectRoundTrip(const PrefixCode& code, const Symbols& text) {
    const EncodedText e = encodeText(code, text);
    EXPECT_TRUE(e.fillerSafe);
    // The decoder gets no symbol count, so filler that decoded would show up as extra symbols.
    const auto back = test::decodeText(e.bytes.data(), e.bytes.size(), code.tree);
    EXPECT_EQ(back.symbols, text);
    EXPECT_EQ(back.lines, e.lines);
}

Symbols allSymbols() {
    Symbols s;
    for (int i = 0; i < 256; ++i) s.push_back(static_cast<std::uint8_t>(i));
    return s;
}

Symbols randomText(std::mt19937& rng, std::size_t n) {
    const std::string alphabet = "eeeeetttaaoinshrdlu  \n\n.,ZQ";
    Symbols t;
    for (std::size_t i = 0; i < n; ++i) t.push_back(static_cast<std::uint8_t>(alphabet[rng() % alphabet.size()]));
    return t;
}

TEST(EncodeText, RoundTripsVariedTexts) {
    std::mt19937 rng(7);
    std::vector<Symbols> texts{
        {},
        sym("a"),
        sym("aaaaaaaaaaaaaaaaaaaaa"),
        sym("\n\n\n"),
        allSymbols(),
        TextBuilder().text("See ").link(10, "card ten", "a\nb").text(" and ").link(cmdOtherFile, "x", "LIB,K=printf").lineEnd().text("end").symbols(),
    };
    for (int i = 0; i < 20; ++i) texts.push_back(randomText(rng, 1 + rng() % 400));
    for (bool deep : {false, true}) {
        // One code serves all texts. allSymbols is among them, so each of the 256 values has a
        // count and no text meets a symbol without a code.
        const PrefixCode code = codeBuild(countsOf(texts), deep);
        for (const auto& t : texts) expectRoundTrip(code, t);
    }
}

TEST(EncodeText, EveryFillerLengthDecodesToNothing) {
    // Two symbols of one bit each: a text of n symbols leaves 8 - n % 8 filler bits.
    SymbolCounts c{};
    c['a'] = 10, c['b'] = 1;
    const PrefixCode shallow = codeBuild(c);
    const PrefixCode deep = codeBuild(c, true);
    Symbols text;
    for (int n = 1; n <= 16; ++n) {
        text.push_back(n % 3 ? 'a' : 'b');
        SCOPED_TRACE(n);
        expectRoundTrip(deep, text);
        // Without the deep path, a filler bit completes a code: the check catches it.
        const EncodedText e = encodeText(shallow, text);
        // With one-bit codes, 3 symbols leave 5 bits and each of these is a whole code; only 8 and
        // 16 symbols fill their bytes exactly.
        EXPECT_EQ(e.fillerSafe, n % 8 == 0);
        if (!e.fillerSafe) {
            const auto back = test::decodeText(e.bytes.data(), e.bytes.size(), shallow.tree);
            EXPECT_GT(back.symbols.size(), text.size());
        }
    }
}

// A file compiled a card at a time: the deep path only where a filler of a
// card or of the bar would decode, each card shown once as written, and the
// same file as compiled from all its cards at once.
TEST(CompileCardFile, CardsMadeOneAtATimeTakeTheDeepPathOnlyWhenAFillerWouldDecode) {
    struct Case {
        const char* what;
        std::vector<std::string> cards;
        std::string bar;  // empty: none
        bool deep;
    };
    // Only 'a' and 'b' occur, so the plain code has one bit a symbol and a text of 8 symbols fills
    // its byte. The card "aaaab" leaves 3 bits, the bar "ab" leaves 6.
    const Case cases[] = {
        {"every text ends on a byte", {"aaaaaaab", "abaaaaaa"}, "", false},
        {"the second card leaves 3 bits", {"aaaaaaab", "aaaab"}, "", true},
        {"only the bar leaves a filler", {"aaaaaaab"}, "ab", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CardFileDraft draft;
        draft.title = "t";
        for (const auto& t : c.cards) draft.cards.push_back({"c", 0, sym(t)});
        draft.hasBar = !c.bar.empty();
        draft.barText = sym(c.bar);
        SymbolCounts counts{};
        std::vector<std::size_t> shown;
        const CompiledCardFile out = compileCardFileFrom(
            draft, draft.cards.size(),
            [&](std::size_t n) -> const CardDraft& { return draft.cards[n]; },
            [&](std::size_t n, const CardDraft&, const EncodedText& text) {
                shown.push_back(n);
                EXPECT_TRUE(text.fillerSafe);
            },
            &counts);
        // The compile hands back its counts, from which the expected tree is rebuilt. The plain
        // tree is a single node here and the deep one is larger, so equality tells which path was
        // taken.
        EXPECT_EQ(out.code.tree, codeBuild(counts, c.deep).tree);
        std::vector<std::size_t> each(draft.cards.size());
        std::iota(each.begin(), each.end(), 0);
        EXPECT_EQ(shown, each);
        EXPECT_EQ(out.layout.image, compileCardFile(draft));
    }
}

TEST(EncodeText, LinesEndOnEveryBitPositionAndStartOnAByte) {
    std::mt19937 rng(3);
    Symbols text;
    std::vector<Symbols> lines;
    for (int i = 0; i < 60; ++i) {
        Symbols line = randomText(rng, rng() % 12);
        // randomText can put line ends inside; without them the one added below is the only one,
        // and lines matches the line table.
        std::erase(line, '\n');
        lines.push_back(line);
        text.insert(text.end(), line.begin(), line.end());
        text.push_back('\n');
    }
    const PrefixCode code = codeBuild(countsOf({text}));
    const EncodedText e = encodeText(code, text);
    // The last line end opens one more line, which starts where the bytes end. Fatal, because the
    // loop reads entry i + 1.
    ASSERT_EQ(e.lines.size(), lines.size() + 1);
    std::set<std::size_t> endBits;
    Decoder decoder;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::size_t bits = 0;
        for (std::uint8_t s : lines[i]) bits += code.codes[s].size();
        bits += code.codes['\n'].size();
        endBits.insert(bits % 8);
        // Rounded up to whole bytes, line end included: 17 bits take (17 + 7) / 8 = 3 bytes.
        EXPECT_EQ(e.lines[i + 1] - e.lines[i], (bits + 7) / 8) << "line " << i;
        // Each line decodes from its own start, as the viewer draws it.
        decodeStart(decoder, e.bytes.data() + e.lines[i], code.tree.data(), static_cast<std::uint16_t>(code.tree.size()),
                    static_cast<std::uint16_t>(e.bytes.size() - e.lines[i]));
        Symbols got;
        // Symbols are 0 to 255, so a negative result can mark the end of the text; the signed
        // 16-bit type keeps the two apart.
        for (std::int16_t s; (s = decodeNext(decoder)) >= 0 && s != '\n';) got.push_back(static_cast<std::uint8_t>(s));
        EXPECT_EQ(got, lines[i]);
    }
    EXPECT_EQ(endBits.size(), 8u) << "some bit position never ends a line";
    EXPECT_EQ(e.lines.back(), e.bytes.size());
    expectRoundTrip(code, text);
}

// lines is the size of the line table, lineCount the number of lines without an empty one after a
// final line end: "abc\nde\n" has 3 and 2, the empty text 1 and 0. width is that of the widest
// line in shown columns.
struct LayoutCase {
    const char* name;
    Symbols text;
    std::size_t lines;
    std::int16_t width;
    std::int16_t lineCount;
    std::vector<TextLink> links;
};

// A short name in test listings instead of the raw bytes of the case.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class TextLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TextLayout, IsWhatTheViewerComputes) {
    const LayoutCase& c = GetParam();
    const PrefixCode code = codeBuild(countsOf({c.text}));
    const EncodedText e = encodeText(code, c.text);
    EXPECT_EQ(e.lines.size(), c.lines);
    EXPECT_EQ(e.width, c.width);
    EXPECT_EQ(e.lineCount, c.lineCount);
    EXPECT_EQ(e.links, c.links);
}

// Links are expected as column, line, shown width and target: after "a" the link "bc" stands at
// column 1, is 2 wide and has target 5. Byte 10 within a target or hidden text must not count as a
// line end, so the layout cannot simply scan for it.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextLayout,
    ::testing::Values(
        LayoutCase{"Empty", {}, 1, 0, 0, {}},
        LayoutCase{"OneLine", sym("abc"), 1, 3, 1, {}},
        LayoutCase{"FinalLineEndOpensNoLine", sym("abc\nde\n"), 3, 3, 2, {}},
        LayoutCase{"BlankLinesCount", sym("\n\nabcd"), 3, 4, 3, {}},
        LayoutCase{"LinkTakesOnlyItsShownColumns",
                   TextBuilder().text("a").link(5, "bc", "xyz").symbols(), 1, 3, 1, {{1, 0, 2, 5}}},
        LayoutCase{"EmptyLinkAndNegativeTarget",
                   TextBuilder().text("ab").lineEnd().text("c").link(cmdOtherFile, "", "F,K=x").symbols(), 2, 2, 2,
                   {{1, 1, 0, -9}}},
        LayoutCase{"TenAsTargetOrHiddenTextIsNoLineEnd",
                   TextBuilder().link(10, "x", "\n").link(0x0A0A, "y").symbols(), 1, 2, 1,
                   {{0, 0, 0, 10}, {1, 0, 1, 0x0A0A}}},
        LayoutCase{"LinkEndWithoutStartIsIgnored", Symbols{'a', 3, 'b'}, 1, 2, 1, {}}),
    [](const auto& test) { return test.param.name; });

TEST(EncodeText, RefusesASymbolWithoutCode) {
    // Two counted symbols need no spare leaf, so 'c' is left without a code.
    const PrefixCode code = codeBuild(countsOf({sym("ab")}));
    EXPECT_THROW(encodeText(code, sym("abc")), std::invalid_argument);
}

}  // namespace
}  // namespace lv
