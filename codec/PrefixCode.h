#pragma once
// The prefix code of a card file: built from the symbol frequencies of all its
// texts, with its decoding tree in the stored form.

#include <array>
#include <cstdint>
#include <vector>

namespace lv {

// Decoded text as the viewer reads it: visible characters, and the markup
// symbols link start (1, target low, target high, hidden text, one symbol >= 128),
// link end (3) and line end (10).
using Symbols = std::vector<std::uint8_t>;

using SymbolCounts = std::array<std::uint64_t, 256>;

// Adds the symbols of one text to the counts.
void symbolsCount(SymbolCounts& counts, const Symbols& text);

struct PrefixCode {
    // Code of each symbol, one 0/1 entry a bit, first bit first; empty when the
    // symbol has no code.
    std::array<std::vector<std::uint8_t>, 256> codes;
    // The same codes as numbers, first bit highest, for writing them a code at a
    // time; a code longer than 64 bits (only possible for counts near 2^44) is
    // written from its bits instead.
    std::array<std::uint64_t, 256> values{};
    // The decoding tree as stored in the card file: 4 bytes a node, node 0 the
    // root, at most 255 nodes.
    std::vector<std::uint8_t> tree;
    // A code of maximal length; the filler after a text is a proper prefix of it.
    std::uint8_t longest = 0;
};

// Optimal prefix code (minimal total of count x code length) over the symbols
// whose count is not 0. Fewer than two such symbols still give a tree of two
// leaves. With deepPath set, a code that would have no code of 8 bits or more
// gets one: a path of spare symbols (values no text uses) under the leaf of the
// rarest symbol, costing that symbol one more bit, so that any filler of up to
// 7 bits can be a proper prefix of a code.
PrefixCode codeBuild(const SymbolCounts& counts, bool deepPath = false);

}  // namespace lv
