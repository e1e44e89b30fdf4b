// Building the prefix code of a card file and its stored decoding tree.

#include <algorithm>
#include <cstddef>
#include <deque>
#include <utility>

#include "cardfile/ByteOrder.h"
#include "cardfile/Format.h"
#include "codec/PrefixCode.h"

namespace lv {

void symbolsCount(SymbolCounts& counts, const Symbols& text) {
    for (std::uint8_t s : text) ++counts[s];
}

namespace {

constexpr std::size_t kDeepCode = 8;  // longer than any filler within a byte

struct BuildNode {
    std::uint64_t weight = 0;
    int symbol = -1;           // leaf: the symbol; inner node: -1
    int child[2] = {-1, -1};
};

class CodeTree {
public:
    int leaf(std::uint64_t weight, int symbol) {
        nodes_.push_back(BuildNode{weight, symbol, {-1, -1}});
        return static_cast<int>(nodes_.size()) - 1;
    }
    int join(int a, int b) {
        nodes_.push_back(BuildNode{nodes_[a].weight + nodes_[b].weight, -1, {a, b}});
        return static_cast<int>(nodes_.size()) - 1;
    }
    BuildNode& operator[](int i) { return nodes_[static_cast<std::size_t>(i)]; }

private:
    std::vector<BuildNode> nodes_;
};

// Huffman's construction with two queues: leaves sorted by (weight, symbol),
// joined nodes in the order made, which is also ascending. Ties take the leaf,
// so the result is fully determined by the counts.
int huffman(CodeTree& t, const std::vector<int>& sortedLeaves) {
    std::deque<int> leaves(sortedLeaves.begin(), sortedLeaves.end());
    std::deque<int> joined;
    auto takeLightest = [&]() {
        std::deque<int>* q = &leaves;
        if (leaves.empty() || (!joined.empty() && t[joined.front()].weight < t[leaves.front()].weight))
            q = &joined;
        const int n = q->front();
        q->pop_front();
        return n;
    };
    while (leaves.size() + joined.size() > 1) {
        const int a = takeLightest();
        const int b = takeLightest();
        joined.push_back(t.join(a, b));
    }
    return joined.empty() ? leaves.front() : joined.front();
}

void assignCodes(CodeTree& t, int node, std::vector<std::uint8_t>& path, PrefixCode& code,
                 std::size_t& maxDepth, int& deepest) {
    if (t[node].symbol >= 0) {
        const auto s = static_cast<std::size_t>(t[node].symbol);
        code.codes[s] = path;
        code.values[s] = 0;
        for (std::uint8_t bit : path) code.values[s] = code.values[s] << 1 | bit;
        if (path.size() > maxDepth) {
            maxDepth = path.size();
            deepest = node;
        }
        return;
    }
    for (std::uint8_t bit = 0; bit < 2; ++bit) {
        path.push_back(bit);
        assignCodes(t, t[node].child[bit], path, code, maxDepth, deepest);
        path.pop_back();
    }
}

// Stored form: inner nodes numbered breadth first from the root.
std::vector<std::uint8_t> storeTree(CodeTree& t, int root) {
    std::vector<int> order{root};
    for (std::size_t i = 0; i < order.size(); ++i)
        for (int c : t[order[i]].child)
            if (t[c].symbol < 0) order.push_back(c);
    std::vector<std::uint8_t> bytes(order.size() * 4);
    std::size_t next = 1;
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (int bit = 0; bit < 2; ++bit) {
            const BuildNode& c = t[t[order[i]].child[bit]];
            const auto v = c.symbol >= 0
                               ? static_cast<std::uint16_t>(format::kTreeLeafBit | c.symbol)
                               : static_cast<std::uint16_t>(next++);
            putU16(bytes.data() + 4 * i + 2 * bit, v);
        }
    }
    return bytes;
}

}  // namespace

PrefixCode codeBuild(const SymbolCounts& counts, bool deepPath) {
    CodeTree t;
    std::vector<bool> inTree(256, false);
    std::vector<int> leaves;
    for (int s = 0; s < 256; ++s)
        if (counts[static_cast<std::size_t>(s)] != 0) inTree[static_cast<std::size_t>(s)] = true;
    // Spare symbols (no text uses them) fill a tree that would have fewer than
    // two leaves, and make the deep path.
    auto spare = [&]() {
        const auto it = std::find(inTree.begin(), inTree.end(), false);
        const int s = static_cast<int>(it - inTree.begin());
        *it = true;
        return s;
    };
    std::size_t used = static_cast<std::size_t>(std::count(inTree.begin(), inTree.end(), true));
    std::vector<int> spares;
    while (used + spares.size() < 2) spares.push_back(spare());
    for (int s : spares) leaves.push_back(t.leaf(0, s));
    for (int s = 0; s < 256; ++s) {
        const std::uint64_t w = counts[static_cast<std::size_t>(s)];
        if (w != 0) leaves.push_back(t.leaf(w, s));
    }
    std::stable_sort(leaves.begin(), leaves.end(), [&](int a, int b) {
        return t[a].weight != t[b].weight ? t[a].weight < t[b].weight : t[a].symbol < t[b].symbol;
    });
    int root = huffman(t, leaves);

    PrefixCode code;
    std::vector<std::uint8_t> path;
    std::size_t maxDepth = 0;
    int deepest = root;
    assignCodes(t, root, path, code, maxDepth, deepest);

    if (deepPath && maxDepth < kDeepCode) {
        // The rarest leaf x makes way for a node (x, chain of spares) so that
        // the chain's deepest leaf lies kDeepCode bits down.
        const int x = leaves.front();
        const std::size_t depth = code.codes[static_cast<std::size_t>(t[x].symbol)].size();
        const std::size_t chainDepth = kDeepCode - 1 - std::min(depth, kDeepCode - 1);
        int chain = t.leaf(0, spare());
        for (std::size_t i = 0; i < chainDepth; ++i) chain = t.join(chain, t.leaf(0, spare()));
        const int moved = t.leaf(t[x].weight, t[x].symbol);
        const int top = t.join(moved, chain);
        t[x] = t[top];  // x's place in the tree now holds the new node
        code = PrefixCode{};
        maxDepth = 0;
        deepest = root;
        assignCodes(t, root, path, code, maxDepth, deepest);
    }
    code.tree = storeTree(t, root);
    code.longest = static_cast<std::uint8_t>(t[deepest].symbol);
    return code;
}

}  // namespace lv
