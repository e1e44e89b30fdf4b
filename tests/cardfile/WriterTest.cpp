/*
 * Checks the card file writer by reading its images back with small readers of its own, which walk
 * block chains, offset pages and keyword nodes. Records are stored as chains of blocks, and the
 * card index and the keyword tree are built from such chains, so readChain underlies nearly all
 * the other checks. The tests go from single chains through the fixed front part and the card
 * index to the keyword tree. There, one helper checks the order of the whole tree and another
 * looks words up node by node. Offset 0 means "none" throughout, so images are mostly given some
 * bytes before a chain is written.
 */
#include "cardfile/Writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

#include "base/LinkCommand.h"
#include "cardfile/ByteOrder.h"
#include "cardfile/Format.h"

namespace lv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One block as found in the image. length is the stored byte, which is the block's full size less
// one, and next is 0 in the last block.
struct Block {
    std::int32_t offset;
    std::uint8_t length;
    std::int32_t next;
    std::size_t data;  // data bytes the block carries
};

// Reads a chain back block by block, checking the block heads on the way.
Bytes readChain(const Bytes& image, std::int32_t offset, std::vector<Block>* blocks = nullptr) {
    Bytes record;
    std::size_t total = 0;
    bool first = true;
    // The guard ends the walk after 1000 blocks, so a chain that loops cannot hang the test; the
    // longest valid record needs 263.
    for (int guard = 0; offset != 0 && guard < 1000; ++guard) {
        const auto at = static_cast<std::size_t>(offset);
        // Every block head holds the length byte, the byte 0xFD and the 4-byte offset of the next
        // block. The first adds the 2-byte length of the whole record, hence 8 bytes against 6.
        const std::size_t head = first ? 8 : 6;
        EXPECT_LE(at + head, image.size());
        // EXPECT only records the failure and goes on, so the return is what keeps the reads below
        // inside the image.
        if (at + head > image.size()) return record;
        const std::uint8_t* b = image.data() + at;
        EXPECT_EQ(b[1], 0xFD);
        EXPECT_LE(at + b[0] + 1, image.size());
        EXPECT_GE(b[0] + 1u, head);
        // A full block has length byte 255 and so 256 bytes: 248 of data after the first head, 250
        // after a later one.
        const std::size_t data = b[0] + 1u - head;
        if (first) total = getU16(b + 6);
        record.insert(record.end(), b + head, b + head + data);
        const std::int32_t next = getI32(b + 2);
        if (blocks) blocks->push_back({offset, b[0], next, data});
        offset = next;
        first = false;
    }
    EXPECT_EQ(record.size(), total) << "blocks carry exactly the record";
    return record;
}

// Reads a record as a page of 4-byte offsets, the form shared by the index root and its leaves.
std::vector<std::int32_t> readOffsets(const Bytes& image, std::int32_t chain) {
    const Bytes page = readChain(image, chain);
    EXPECT_EQ(page.size() % 4, 0u);
    std::vector<std::int32_t> out;
    for (std::size_t i = 0; i + 4 <= page.size(); i += 4) out.push_back(getI32(page.data() + i));
    return out;
}

// Because 7 has no factor in common with 256, the values repeat only after 256 bytes, so data that
// is shifted or in the wrong order shows up. The seed sets records apart.
Bytes pattern(std::size_t n, std::uint8_t seed = 0) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + seed);
    return b;
}

struct ChainCase {
    std::size_t length;
    std::vector<std::size_t> blocks;  // data bytes of each block
};

// A short name in test listings instead of the raw bytes of the case.
void PrintTo(const ChainCase& c, std::ostream* os) { *os << "length " << c.length; }

class ChainSplit : public ::testing::TestWithParam<ChainCase> {};

// The chain is appended at the end of the image, here at 100. The length byte is data plus head
// less one, so 248 gives 255 and a single byte in a second block gives 6.
TEST_P(ChainSplit, FirstBlock248ThenBlocksOf250) {
    const ChainCase& c = GetParam();
    Bytes image(100, 0);
    const Bytes data = pattern(c.length);
    const std::int32_t at = chainWrite(image, data.data(), data.size());
    EXPECT_EQ(at, 100);
    std::vector<Block> blocks;
    EXPECT_EQ(readChain(image, at, &blocks), data);
    ASSERT_EQ(blocks.size(), c.blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].data, c.blocks[i]) << "block " << i;
        EXPECT_EQ(blocks[i].length, c.blocks[i] + (i == 0 ? 7 : 5));
    }
    EXPECT_EQ(blocks.back().next, 0);
    // The last block ends exactly where the image ends: blocks are not padded to full size.
    EXPECT_EQ(static_cast<std::size_t>(blocks.back().offset) + blocks.back().length + 1, image.size());
}

// The lengths lie on both sides of each block boundary: 498 = 248 + 250 fills two blocks, and 499
// needs a third for one byte. Length 0 still gives one block.
INSTANTIATE_TEST_SUITE_P(Lengths, ChainSplit,
                         ::testing::Values(ChainCase{0, {0}}, ChainCase{1, {1}}, ChainCase{248, {248}},
                                           ChainCase{249, {248, 1}}, ChainCase{498, {248, 250}},
                                           ChainCase{499, {248, 250, 1}}, ChainCase{748, {248, 250, 250}}));

// The record length is stored in 16 bits, so 65535 is the limit. After the first 248 bytes, 65287
// remain and take 262 blocks, 263 in all.
TEST(ChainWrite, LongestRecordFitsAndOneMoreByteIsRefused) {
    Bytes image(8, 0);
    const Bytes data = pattern(65535, 3);
    std::vector<Block> blocks;
    // chainWrite runs before readChain begins, and both use the same image by reference, so the
    // reader sees the finished chain.
    EXPECT_EQ(readChain(image, chainWrite(image, data.data(), data.size()), &blocks), data);
    EXPECT_EQ(blocks.size(), 1 + (65535 - 248 + 249) / 250);
    const Bytes more(65536);
    EXPECT_THROW(chainWrite(image, more.data(), more.size()), std::length_error);
}

// Card i has i % 300 bytes, so card 0 is empty and cards from 249 to 299 need two blocks. The seed
// makes cards of equal length differ for nearby numbers.
CardFileParts someParts(std::size_t cards) {
    CardFileParts p;
    p.fallbackLink = cmdFirstCard;
    p.outerWidth = 42;
    p.outerHeight = 14;
    p.textWidth = 40;
    p.textHeight = 10;
    p.title = "Help";
    for (std::size_t i = 0; i < cards; ++i) p.cards.push_back(pattern(i % 300, static_cast<std::uint8_t>(i)));
    p.bar = {1, 0x17, 0xAA};
    p.tree = {0x41, 0x01, 0x42, 0x01};
    return p;
}

TEST(CardFileWrite, FrontPartCarriesBothHeadersAndTheTree) {
    const CardFileParts p = someParts(3);
    const CardFileLayout out = cardFileWrite(p);
    const Bytes& f = out.image;
    EXPECT_EQ(getI32(f.data() + 0), 1184);
    EXPECT_EQ(getI32(f.data() + 4), static_cast<std::int32_t>(f.size()));
    EXPECT_EQ(getI32(f.data() + 8), out.indexRoot);
    EXPECT_EQ(getI32(f.data() + 16), 0);  // no keywords
    EXPECT_EQ(getU16(f.data() + 28), 200);
    EXPECT_EQ(getU16(f.data() + 30), 0);
    // The second header begins at byte 32, so its title at h + 22 lies at byte 54 of the file. The
    // tree's length follows at 160, the tree itself at 162, and records begin at 1184.
    const std::uint8_t* h = f.data() + 32;
    EXPECT_EQ(getI16(h + 0), 3);
    EXPECT_EQ(getI16(h + 2), -2);
    EXPECT_EQ(getI16(h + 4), 42);
    EXPECT_EQ(getI16(h + 6), 14);
    EXPECT_EQ(getI16(h + 8), 40);
    EXPECT_EQ(getI16(h + 10), 10);
    EXPECT_EQ(getI32(h + 18), out.barOffset);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h + 22)), "Help");
    EXPECT_EQ(getU16(f.data() + 160), 4);
    EXPECT_EQ(Bytes(f.begin() + 162, f.begin() + 166), p.tree);
    // Everything the headers do not name is zero up to the record area.
    for (std::size_t i : {12, 13, 14, 15, 20, 27, 44, 49, 134, 159, 166, 1183}) EXPECT_EQ(f[i], 0) << i;
    // The title field runs from 22 to 102, which is 80 bytes with the closing zero; what the four
    // letters leave over must be zero.
    for (std::size_t i = 22 + 4; i < 102; ++i) EXPECT_EQ(h[i], 0) << "title byte " << i;
    EXPECT_EQ(out.cardOffsets.front(), 1184);
    EXPECT_EQ(readChain(f, out.barOffset), p.bar);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(readChain(f, out.cardOffsets[i]), p.cards[i]);
}

// An empty bar still gets a block of its own, just the 8-byte head with length byte 7, so the
// header's bar offset leads to a readable chain.
TEST(CardFileWrite, EmptyButtonBarIsAnEmptyChain) {
    CardFileParts p = someParts(1);
    p.bar.clear();
    const CardFileLayout out = cardFileWrite(p);
    std::vector<Block> blocks;
    EXPECT_TRUE(readChain(out.image, out.barOffset, &blocks).empty());
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].length, 7);
}

// Each limit is tried on fresh parts, so only one thing is wrong at a time. A title may have 79
// bytes, as the 80th is needed for its zero; 4097 cards are one more than the index holds.
TEST(CardFileWrite, RefusesWhatTheFormatCannotHold) {
    CardFileParts p = someParts(1);
    p.title = std::string(79, 'T');
    EXPECT_NO_THROW(cardFileWrite(p));
    p.title.push_back('T');
    EXPECT_THROW(cardFileWrite(p), std::invalid_argument);
    p = someParts(1);
    p.tree.assign(1024, 0);
    EXPECT_THROW(cardFileWrite(p), std::invalid_argument);
    p = someParts(4097);
    EXPECT_THROW(cardFileWrite(p), std::invalid_argument);
}

class CardIndexPages : public ::testing::TestWithParam<std::size_t> {};

// The index has two levels: card n is at place n % 64 of leaf n / 64. With 130 cards the leaves
// hold 64, 64 and 2 offsets, and with no cards the root page is empty.
TEST_P(CardIndexPages, RootListsLeavesOf64Cards) {
    const std::size_t cards = GetParam();
    const CardFileParts p = someParts(cards);
    const CardFileLayout out = cardFileWrite(p);
    const auto leaves = readOffsets(out.image, getI32(out.image.data() + 8));
    EXPECT_EQ(leaves, out.leafOffsets);
    ASSERT_EQ(leaves.size(), (cards + 63) / 64);
    for (std::size_t n = 0; n < cards; ++n) {
        const auto leaf = readOffsets(out.image, leaves[n / 64]);
        EXPECT_EQ(leaf.size(), std::min<std::size_t>(64, cards - n / 64 * 64));
        ASSERT_LT(n % 64, leaf.size());
        EXPECT_EQ(leaf[n % 64], out.cardOffsets[n]);
        // Offsets are compared for every card, the contents only for every 97th and the last.
        if (n % 97 == 0 || n + 1 == cards) {
            EXPECT_EQ(readChain(out.image, leaf[n % 64]), p.cards[n]) << n;
        }
    }
}

// The counts cover an empty index, a full first leaf, the step to a second leaf and the largest
// index, 64 leaves of 64 cards.
INSTANTIATE_TEST_SUITE_P(CardCounts, CardIndexPages, ::testing::Values(0, 1, 64, 65, 130, 4096));

// --- keyword tree -----------------------------------------------------------

unsigned fold(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32u : c; }

// The lookup's order, written out again as the reader states it.
bool before(const std::string& a, const std::string& b) {
    for (std::size_t i = 0;; ++i) {
        // The end of b is tested first, so equal words give false and the order is strict, as
        // std::set needs. A word that begins another comes before it: "DELT" before "Delta".
        if (i == b.size()) return false;
        if (i == a.size()) return true;
        if (fold(a[i]) != fold(b[i])) return fold(a[i]) < fold(b[i]);
    }
}

// words, cards and children run in parallel. children[i] leads to the words between words[i] and
// words[i + 1], or is 0 if there are none.
struct Node {
    std::size_t bytes;
    std::vector<std::string> words;
    std::vector<std::uint16_t> cards;
    std::vector<std::int32_t> children;
};

Node readNode(const Bytes& image, std::int32_t offset) {
    const Bytes rec = readChain(image, offset);
    Node n{rec.size(), {}, {}, {}};
    EXPECT_GE(rec.size(), 2u);
    if (rec.size() < 2) return n;
    const std::size_t count = getU16(rec.data());
    // A node is a 2-byte count, then 8 bytes for each entry, then the words, each closed by a
    // zero. An entry holds the word's offset within the word area, its card and its child.
    const std::size_t area = 2 + 8 * count;
    EXPECT_LE(area, rec.size());
    // The second condition keeps a damaged count from leading the loop past the end of the record.
    for (std::size_t i = 0; i < count && area <= rec.size(); ++i) {
        const std::uint8_t* e = rec.data() + 2 + 8 * i;
        const std::size_t at = area + getU16(e);
        EXPECT_LT(at, rec.size());
        std::string w;
        for (std::size_t k = at; k < rec.size() && rec[k] != 0; ++k) w.push_back(static_cast<char>(rec[k]));
        n.words.push_back(w);
        n.cards.push_back(getU16(e + 2));
        n.children.push_back(getI32(e + 4));
    }
    return n;
}

// The lookup exactly as the viewer does it. Nodes are parsed once per image.
std::optional<std::uint16_t> lookup(const Bytes& image, std::int32_t root, const std::string& word,
                                    int* nodesRead = nullptr) {
    static std::map<std::int32_t, Node> parsed;
    static Bytes parsedFrom;
    // The cache is keyed by offset alone, so it must be emptied for another image, or nodes of the
    // previous one would be returned.
    if (parsedFrom != image) parsed.clear(), parsedFrom = image;
    std::int32_t at = root;
    for (int depth = 0; at != 0 && depth < 64; ++depth) {
        if (nodesRead) ++*nodesRead;
        auto it = parsed.find(at);
        if (it == parsed.end()) it = parsed.emplace(at, readNode(image, at)).first;
        const Node& n = it->second;
        std::size_t i = 0;
        for (; i < n.words.size(); ++i) {
            // Two words are the same when neither comes before the other, which ignores ASCII
            // case.
            if (!before(n.words[i], word) && !before(word, n.words[i])) return n.cards[i];
            if (before(word, n.words[i])) break;
        }
        // The first entry is the smallest of its whole subtree, so a word before it cannot be
        // further down and the search ends here.
        if (i == 0) return std::nullopt;
        // The word lies after entry i - 1 and before entry i, if there is one, and that range
        // belongs to the child of entry i - 1.
        at = n.children[i - 1];
    }
    return std::nullopt;
}

// Checks every node: size, order, first entry smallest, children between their
// entries; returns the keywords of the subtree in order and its depth.
std::vector<std::string> checkSubtree(const Bytes& image, std::int32_t at, const std::string* low,
                                      const std::string* high, int& depth) {
    // low and high are limits the words must lie strictly between; a null pointer means no limit
    // on that side.
    const Node n = readNode(image, at);
    EXPECT_LE(n.bytes, 1024u);
    EXPECT_FALSE(n.words.empty());
    std::vector<std::string> all;
    int deepest = 0;
    for (std::size_t i = 0; i < n.words.size(); ++i) {
        EXPECT_TRUE(!low || before(*low, n.words[i]));
        EXPECT_TRUE(!high || before(n.words[i], *high));
        EXPECT_TRUE(i == 0 || before(n.words[i - 1], n.words[i]));
        all.push_back(n.words[i]);
        if (n.children[i] != 0) {
            // Words under an entry must come before the next entry; under the last one, the limit
            // inherited from above applies.
            const std::string* next = i + 1 < n.words.size() ? &n.words[i + 1] : high;
            int d = 0;
            const auto sub = checkSubtree(image, n.children[i], &n.words[i], next, d);
            all.insert(all.end(), sub.begin(), sub.end());
            deepest = std::max(deepest, d);
        }
    }
    EXPECT_EQ(*std::min_element(all.begin(), all.end(), before), n.words.front());
    depth = deepest + 1;
    return all;
}

// The fixed seed gives the same words in each run. Words differing only in case count as equal and
// are drawn again, so the length range must offer n different words or the loop would not end. A
// keyword's card is its position in the list.
std::vector<WriterKeyword> randomKeywords(std::size_t n, std::size_t minLen, std::size_t maxLen,
                                          unsigned seed) {
    std::mt19937 rng(seed);
    const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.\x80\xE9\xFF";
    std::vector<WriterKeyword> out;
    std::set<std::string, bool (*)(const std::string&, const std::string&)> seen(before);
    while (out.size() < n) {
        std::string w;
        const std::size_t len = minLen + rng() % (maxLen - minLen + 1);
        for (std::size_t i = 0; i < len; ++i) w.push_back(chars[rng() % chars.size()]);
        if (seen.insert(w).second) out.push_back({w, static_cast<std::uint16_t>(out.size())});
    }
    return out;
}

// Only ASCII letters are turned round, matching what the lookup ignores; other bytes must be
// looked up as they are.
std::string flipCase(std::string w) {
    for (char& c : w) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return w;
}

struct TreeCase {
    const char* name;
    std::vector<WriterKeyword> keywords;
    int depth;  // 0: not checked
};

// A short name in test listings instead of the raw bytes of the case.
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class KeywordTree : public ::testing::TestWithParam<TreeCase> {};

// A node stores its children's offsets, so children are written before their parent and the root
// comes last in nodes. The 1184 leading bytes keep any node from offset 0, which would read as "no
// child".
TEST_P(KeywordTree, EveryKeywordIsFoundAndTheTreeKeepsItsOrder) {
    const auto& kws = GetParam().keywords;
    Bytes image(1184, 0);
    std::vector<std::int32_t> nodes;
    const std::int32_t root = keywordTreeWrite(image, kws, &nodes);
    EXPECT_EQ(nodes.back(), root);
    int depth = 0;
    const auto all = checkSubtree(image, root, nullptr, nullptr, depth);
    EXPECT_EQ(all.size(), kws.size());
    std::set<std::string, bool (*)(const std::string&, const std::string&)> words(before);
    for (const auto& k : kws) words.insert(k.word);
    if (GetParam().depth != 0) {
        EXPECT_EQ(depth, GetParam().depth);
    }
    for (const auto& k : kws) {
        int read = 0;
        EXPECT_EQ(lookup(image, root, flipCase(k.word), &read), k.card) << k.word;
        // A lookup reads at most one node on each level.
        EXPECT_LE(read, depth);
        // None of the keywords contains "~", so the longer word must be missing.
        EXPECT_FALSE(lookup(image, root, k.word + "~"));
        if (k.word.size() > 1) {
            const std::string shorter = k.word.substr(0, k.word.size() - 1);
            // A shortened word may itself be a keyword: "delta" without its last letter finds
            // "DELT". The set therefore tells whether a hit is expected.
            EXPECT_EQ(lookup(image, root, shorter).has_value(), words.count(shorter) == 1) << shorter;
        }
    }
}

// A 79-byte keyword takes 8 + 79 + 1 = 88 bytes, so 11 of them need 2 + 968 = 970 bytes, and a
// twelfth would pass the node limit of 1024.
INSTANTIATE_TEST_SUITE_P(
    Sets, KeywordTree,
    ::testing::Values(
        TreeCase{"One", {{"index", 4}}, 1},
        TreeCase{"CaseAndBytes",
                 {{"delta", 1}, {"BETA", 2}, {"DELT", 3}, {"Z", 4}, {"_under", 5}, {"\xE9t\xE9", 6}, {"a", 7}},
                 1},
        TreeCase{"ShortWordsFillWideNodes", randomKeywords(3000, 1, 6, 1), 2},
        // 79-byte keywords: 11 a node, so 11 + 121 + 1331 < 3000 needs four levels.
        TreeCase{"LongestWordsFourLevels", randomKeywords(3000, 79, 79, 2), 4},
        TreeCase{"MixedLengths", randomKeywords(2000, 1, 79, 3), 3}),
    [](const auto& test) { return test.param.name; });

// Letters are compared as capitals, which puts "_" (0x5F) after "Z" (0x5A) and bytes such as 0xC0
// after both. Cards move with their words, and with all six in one node every child is 0.
TEST(KeywordTreeOrder, IsTheLookupsOrder) {
    std::vector<WriterKeyword> kws{{"zeta", 0}, {"_x", 1}, {"Delta", 2}, {"DELT", 3}, {"\xC0", 4}, {"alpha", 5}};
    Bytes image(8, 0);
    const std::int32_t at = keywordTreeWrite(image, kws);
    const Node root = readNode(image, at);
    EXPECT_EQ(root.words, (std::vector<std::string>{"alpha", "DELT", "Delta", "zeta", "_x", "\xC0"}));
    EXPECT_EQ(root.cards, (std::vector<std::uint16_t>{5, 3, 2, 0, 1, 4}));
    EXPECT_EQ(root.children, std::vector<std::int32_t>(6, 0));
    EXPECT_LT(keywordCompare("DELT", "delta"), 0);
    EXPECT_EQ(keywordCompare("Index", "INDEX"), 0);
    // Folding to small letters instead would turn this result round, since "_" comes before "z"
    // (0x7A).
    EXPECT_GT(keywordCompare("_", "z"), 0);
}

// Words equal but for case could not be told apart by the lookup, and a zero inside a word would
// end it early when read back. The limits are 1 and 79 bytes.
TEST(KeywordTreeOrder, RefusesKeywordsItCannotStoreOrFind) {
    Bytes image;
    EXPECT_THROW(keywordTreeWrite(image, {{"Index", 0}, {"INDEX", 1}}), std::invalid_argument);
    EXPECT_THROW(keywordTreeWrite(image, {{"", 0}}), std::invalid_argument);
    EXPECT_THROW(keywordTreeWrite(image, {{std::string(80, 'k'), 0}}), std::invalid_argument);
    EXPECT_THROW(keywordTreeWrite(image, {{std::string("a\0b", 3), 0}}), std::invalid_argument);
    EXPECT_NO_THROW(keywordTreeWrite(image, {{std::string(79, 'k'), 0}}));
}

// The keywords are given out of order, so the writer has to sort them itself.
TEST(CardFileWrite, KeywordRootGoesIntoTheFileHeader) {
    CardFileParts p = someParts(2);
    p.keywords = {{"second", 1}, {"first", 0}};
    const CardFileLayout out = cardFileWrite(p);
    EXPECT_NE(out.keywordRoot, 0);
    EXPECT_EQ(getI32(out.image.data() + 16), out.keywordRoot);
    EXPECT_EQ(lookup(out.image, out.keywordRoot, "SECOND"), 1);
    // The stored file length must include the keyword tree as well.
    EXPECT_EQ(getI32(out.image.data() + 4), static_cast<std::int32_t>(out.image.size()));
}

}  // namespace
}  // namespace lv
