#include "codec/Decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <initializer_list>
#include <vector>

namespace lv {
namespace {

// The decoder of these tests; each test leaves it as new.
Decoder decoder;

// Tree bytes from (child0, child1) pairs.
std::vector<std::uint8_t> tree(std::initializer_list<std::pair<std::uint16_t, std::uint16_t>> nodes) {
    std::vector<std::uint8_t> t;
    for (auto [c0, c1] : nodes)
        for (std::uint16_t v : {c0, c1}) {
            t.push_back(static_cast<std::uint8_t>(v));
            t.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    return t;
}

// A = 0, B = 10, C = 110, D = 111
const std::vector<std::uint8_t> kAbcd = tree({{0x141, 1}, {0x142, 2}, {0x143, 0x144}});

std::vector<int> decodeAll(const std::vector<std::uint8_t>& data, const std::vector<std::uint8_t>& t,
                           int extraCalls = 2) {
    decodeStart(decoder, data.data(), t.data(), static_cast<std::uint16_t>(t.size()),
                static_cast<std::uint16_t>(data.size()));
    std::vector<int> out;
    for (int guard = 0; guard < 10000; ++guard) {
        const int s = decodeNext(decoder);
        out.push_back(s);
        if (s < 0 && --extraCalls < 0) break;
    }
    return out;
}

class DecoderTest : public ::testing::Test {
protected:
    void TearDown() override { decoder = Decoder{}; }
};

TEST_F(DecoderTest, EmptyStreamEndsAtOnceAndStaysEnded) {
    const auto t = tree({{0x141, 0x142}});
    decodeStart(decoder, nullptr, t.data(), 4, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(decodeNext(decoder), -1);
}

TEST_F(DecoderTest, BitsGoMostSignificantFirstAndTheLastByteIsDecodedToItsEnd) {
    const auto t = tree({{0x141, 0x142}});
    EXPECT_EQ(decodeAll({0xA5}, t),
              (std::vector<int>{0x42, 0x41, 0x42, 0x41, 0x41, 0x42, 0x41, 0x42, -1, -1, -1}));
}

TEST_F(DecoderTest, AlignDropsTheRestOfTheCurrentByte) {
    const auto t = tree({{0x141, 0x142}});
    const std::vector<std::uint8_t> data{0xA5, 0x80};
    decodeStart(decoder, data.data(), t.data(), 4, 2);
    EXPECT_EQ(decodeNext(decoder), 0x42);
    EXPECT_EQ(decodeNext(decoder), 0x41);
    EXPECT_EQ(decodeNext(decoder), 0x42);
    decodeAlign(decoder);
    EXPECT_EQ(decoder.bitPos, -1);
    EXPECT_EQ(decodeNext(decoder), 0x42);  // bit 7 of the second byte
    for (int i = 0; i < 7; ++i) EXPECT_EQ(decodeNext(decoder), 0x41);
    EXPECT_EQ(decodeNext(decoder), -1);
}

TEST_F(DecoderTest, CodesStraddleBytes) {
    // Seven A, then C = 110 from bit 0 of the first byte and bits 7, 6 of the next.
    EXPECT_EQ(decodeAll({0x01, 0x80}, kAbcd),
              (std::vector<int>{'A', 'A', 'A', 'A', 'A', 'A', 'A', 'C', 'A', 'A', 'A', 'A', 'A', 'A',
                                -1, -1, -1}));
}

TEST_F(DecoderTest, CodeCutOffByTheEndGivesEndNotASymbol) {
    // 111 111 11: two D, then an incomplete code.
    EXPECT_EQ(decodeAll({0xFF}, kAbcd), (std::vector<int>{'D', 'D', -1, -1, -1}));
}

TEST_F(DecoderTest, LeafIsBitEightAloneAndTheSymbolItsLowByte) {
    const auto t = tree({{0x100, 0x1FF}});
    EXPECT_EQ(decodeAll({0x80}, t, 0), (std::vector<int>{255, 0, 0, 0, 0, 0, 0, 0, -1}));
}


// Decoders are independent: two over different trees, stepped in turn (each
// start building its own tables), give what each gives alone, so readers on
// other threads need no lock around them.
TEST_F(DecoderTest, TwoDecodersSteppedInTurnGiveWhatEachGivesAlone) {
    const auto binary = tree({{0x141, 0x142}});
    const std::vector<std::uint8_t> first{0x01, 0x80}, second{0xA5, 0x3C};
    const auto alone = [](const std::vector<std::uint8_t>& data, const std::vector<std::uint8_t>& t) {
        Decoder d;
        decodeStart(d, data.data(), t.data(), static_cast<std::uint16_t>(t.size()),
                    static_cast<std::uint16_t>(data.size()));
        std::vector<int> out;
        for (int s; (s = decodeNext(d)) >= 0;) out.push_back(s);
        return out;
    };
    Decoder a, b;
    decodeStart(a, first.data(), kAbcd.data(), static_cast<std::uint16_t>(kAbcd.size()), 2);
    decodeStart(b, second.data(), binary.data(), static_cast<std::uint16_t>(binary.size()), 2);
    std::vector<int> gotA, gotB;
    for (bool more = true; more;) {
        const int sa = decodeNext(a), sb = decodeNext(b);
        if (sa >= 0) gotA.push_back(sa);
        if (sb >= 0) gotB.push_back(sb);
        more = sa >= 0 || sb >= 0;
    }
    EXPECT_EQ(gotA, alone(first, kAbcd));
    EXPECT_EQ(gotB, alone(second, binary));
    EXPECT_EQ(gotB.size(), 16u);
}
struct OutsideCase {
    const char* name;
    std::vector<std::uint8_t> tree;
    std::uint16_t treeBytes;
};

// A short name in test listings instead of the raw bytes of the case.
void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.name; }

class DecoderOutsideTree : public DecoderTest, public ::testing::WithParamInterface<OutsideCase> {};

// A child that names a node the tree does not have ends the text, and the
// text stays ended although data is left.
TEST_P(DecoderOutsideTree, EndsTheText) {
    const OutsideCase& c = GetParam();
    const std::vector<std::uint8_t> data{0x7F, 0xFF, 0x00};  // A, then bit 1 into the missing node
    decodeStart(decoder, data.data(), c.tree.data(), c.treeBytes, 3);
    EXPECT_EQ(decodeNext(decoder), 'A');
    EXPECT_EQ(decodeNext(decoder), -1);
    EXPECT_EQ(decodeNext(decoder), -1);
    EXPECT_EQ(decoder.bytesLeft, 0);
}

std::vector<std::uint8_t> fullTreeWithChild(std::uint16_t child) {
    std::vector<std::uint8_t> t(1024, 0);
    for (std::size_t k = 0; k < 256; ++k) t[4 * k + 1] = 1, t[4 * k + 3] = 1;  // leaves 0x100
    t[0] = 0x41;                     // node 0: child0 = 'A'
    t[2] = static_cast<std::uint8_t>(child), t[3] = static_cast<std::uint8_t>(child >> 8);
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Children, DecoderOutsideTree,
    ::testing::Values(
        OutsideCase{"BeyondTheNodesGiven", tree({{0x141, 1}}), 4},
        OutsideCase{"BeyondAPartialNode", tree({{0x141, 1}, {0x142, 0x143}}), 7},
        OutsideCase{"Node255OfAFullBuffer", fullTreeWithChild(255), 1020},
        OutsideCase{"Node255EvenWhenMoreBytesAreClaimed", fullTreeWithChild(255), 1024},
        OutsideCase{"NodeIndexAbove255", fullTreeWithChild(0xFEFF), 1020}),
    [](const auto& test) { return test.param.name; });

TEST_F(DecoderTest, EmptyTreeDecodesNothing) {
    const std::vector<std::uint8_t> data{0x00};
    decodeStart(decoder, data.data(), nullptr, 0, 1);
    EXPECT_EQ(decodeNext(decoder), -1);
}

TEST_F(DecoderTest, TreeThatLoopsEndsWithTheData) {
    const auto t = tree({{0, 0}});
    EXPECT_EQ(decodeAll({0x12, 0x34, 0x56}, t, 0), (std::vector<int>{-1}));
}

}  // namespace
}  // namespace lv

namespace lv {
namespace {

// The tree walked a bit at a time, as the format describes it: the reference the
// table-driven decoder must match symbol for symbol and byte for byte.
struct BitWalk {
    const std::uint8_t* tree;
    std::uint16_t nodes;
    const std::uint8_t* src;
    std::size_t left;
    int bitPos = -1;
    unsigned cur = 0;
    bool ended = false;

    int next() {
        if (ended) return -1;
        std::uint16_t node = 0;
        for (;;) {
            if (bitPos < 0) {
                if (left == 0) return stop();
                cur = *src++;
                --left;
                bitPos = 7;
            }
            const unsigned bit = cur >> bitPos & 1;
            --bitPos;
            if (node >= nodes) return stop();
            const std::uint16_t v =
                static_cast<std::uint16_t>(tree[4 * node + 2 * bit] | tree[4 * node + 2 * bit + 1] << 8);
            if (v & 0x100) return v & 0xFF;
            node = v;
        }
    }
    int stop() {
        ended = true;
        return -1;
    }
    void align() { bitPos = -1; }
};

// Symbol and byte reached after each step, aligning after every 10 as readers do.
template <typename Next, typename Align, typename Src>
std::vector<long> steps(std::size_t bytes, Next next, Align align, Src src) {
    std::vector<long> out;
    for (std::size_t step = 0; step < 8 * bytes + 4; ++step) {
        const int s = next();
        out.push_back(s);
        out.push_back(src());
        if (s == 10) align();
        if (s < 0) break;
    }
    return out;
}

std::vector<long> tableTrace(const std::vector<std::uint8_t>& data, const std::vector<std::uint8_t>& t) {
    decodeStart(decoder, data.data(), t.data(), static_cast<std::uint16_t>(t.size()),
                static_cast<std::uint16_t>(data.size()));
    return steps(data.size(), [] { return decodeNext(decoder); }, [] { decodeAlign(decoder); },
                 [&] { return static_cast<long>(decoder.src - data.data()); });
}

std::vector<long> walkTrace(const std::vector<std::uint8_t>& data, const std::vector<std::uint8_t>& t) {
    const std::size_t nodes = std::min<std::size_t>(t.size() / 4, 255);
    BitWalk w{t.data(), static_cast<std::uint16_t>(nodes), data.data(), data.size()};
    return steps(data.size(), [&] { return w.next(); }, [&] { w.align(); },
                 [&] { return static_cast<long>(w.src - data.data()); });
}

// Random trees, damaged ones among them (children outside the tree, loops, codes
// longer than a byte), and random data: the tables give what the bit walk gives,
// also where the text ends.
TEST(DecoderTablesTest, GiveExactlyWhatTheBitWalkGives) {
    std::uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int round = 0; round < 600; ++round) {
        const int nodes = 1 + static_cast<int>(next() % 40);
        std::vector<std::uint8_t> t;
        for (int n = 0; n < 2 * nodes; ++n) {
            const unsigned r = next();
            // Mostly a leaf or a deeper node; now and then a node outside the tree.
            std::uint16_t v = r % 3 == 0 ? static_cast<std::uint16_t>(0x100 | (r >> 4 & 0xFF))
                                         : static_cast<std::uint16_t>((r >> 4) % (nodes + 2));
            if (round % 5 == 0 && v < 0x100) v = static_cast<std::uint16_t>(n / 2 + 1);  // deep chains
            t.push_back(static_cast<std::uint8_t>(v));
            t.push_back(static_cast<std::uint8_t>(v >> 8));
        }
        if (round % 7 == 0) t.push_back(0x41);  // a partial node
        std::vector<std::uint8_t> data(next() % 24);
        for (auto& b : data) b = static_cast<std::uint8_t>(next());
        ASSERT_EQ(tableTrace(data, t), walkTrace(data, t)) << "round " << round;
    }
}

// A chain of nodes: symbol k is k ones and a zero (k + 1 bits), symbol 20 twenty
// ones. Codes of 7, 8, 9, 16, 17 bits and more, after 0 to 7 bits of one-bit
// codes, so that every code starts at every place within a byte; then the same
// with the text cut off one bit and one byte short.
TEST(DecoderTablesTest, CodesAroundTheStepsOf8BitsStartAnywhereInAByte) {
    std::vector<std::uint8_t> t;
    for (std::uint16_t k = 0; k < 20; ++k) {
        const std::uint16_t one = k == 19 ? 0x100 | 20 : k + 1;
        for (std::uint16_t v : {static_cast<std::uint16_t>(0x100 | k), one}) {
            t.push_back(static_cast<std::uint8_t>(v));
            t.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    }
    const std::vector<int> lengths{7, 8, 9, 15, 16, 17, 20, 1, 8};
    for (int lead = 0; lead < 8; ++lead) {
        std::vector<int> symbols(static_cast<std::size_t>(lead), 0);
        for (int n : lengths) symbols.push_back(n == 20 ? 20 : n - 1);
        std::vector<bool> bits;
        for (int s : symbols) {
            for (int i = 0; i < s; ++i) bits.push_back(true);
            if (s < 20) bits.push_back(false);
        }
        std::vector<std::uint8_t> data((bits.size() + 7) / 8, 0);
        for (std::size_t i = 0; i < bits.size(); ++i)
            if (bits[i]) data[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
        const std::size_t pad = data.size() * 8 - bits.size();
        // Filler of ones: a proper prefix of the 20-bit code, never a symbol.
        for (std::size_t i = bits.size(); i < data.size() * 8; ++i)
            data[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
        decodeStart(decoder, data.data(), t.data(), static_cast<std::uint16_t>(t.size()),
                    static_cast<std::uint16_t>(data.size()));
        std::vector<int> got;
        for (int s; (s = decodeNext(decoder)) >= 0;) got.push_back(s);
        EXPECT_EQ(got, symbols) << "lead " << lead << ", filler " << pad;
        ASSERT_EQ(tableTrace(data, t), walkTrace(data, t)) << "lead " << lead;
        for (std::size_t cut = 1; cut < data.size(); cut += data.size() - 2) {
            const std::vector<std::uint8_t> shorter(data.begin(), data.end() - static_cast<long>(cut));
            ASSERT_EQ(tableTrace(shorter, t), walkTrace(shorter, t)) << "lead " << lead << " cut " << cut;
        }
    }
}

}  // namespace
}  // namespace lv
