#include "codec/Decoder.h"

#include <array>
#include <cstring>
#include <vector>

#include "cardfile/ByteOrder.h"
#include "cardfile/Format.h"

namespace lv {

Decoder decoder;

namespace {

// A table entry: bits 0-7 the symbol or the next table, bits 8-11 the bits the
// step takes (1 to 8), bits 12-13 what the step is.
enum : std::uint16_t { kLeaf = 0x0000, kDown = 0x1000, kOutside = 0x2000, kKindMask = 0x3000 };

constexpr std::uint16_t entry(std::uint16_t kind, unsigned bits, unsigned value) {
    return static_cast<std::uint16_t>(kind | bits << 8 | value);
}

using Table = std::array<std::uint16_t, 256>;

// The tables of one tree: one for the root and one for every node that a walk
// reaches after a multiple of 8 bits, and one for a node outside the tree reached
// so (the next bit ends the text). At most 256 tables: 255 nodes and the outside.
class Tables {
public:
    // Whether these are the tables of the tree of nodes nodes at tree.
    bool areFor(const std::uint8_t* tree, std::uint16_t nodes) const {
        return built_ && nodes == nodes_ &&
               (nodes == 0 || std::memcmp(tree, tree_.data(), 4u * nodes) == 0);
    }

    void build(const std::uint8_t* tree, std::uint16_t nodes) {
        built_ = true;
        nodes_ = nodes;
        if (nodes) std::memcpy(tree_.data(), tree, 4u * nodes);
        tables_.clear();
        owner_.clear();
        tableOf_.fill(kNone);
        outside_ = kNone;
        tableFor(0);
        // Tables made for the nodes that earlier tables lead down to, in turn.
        for (std::size_t t = 0; t < tables_.size(); ++t) fill(t);
    }

    const Table& root() const { return tables_[0]; }
    const Table& at(unsigned index) const { return tables_[index]; }

    void reset() { *this = Tables{}; }

private:
    static constexpr std::uint16_t kNone = 0xFFFF;

    // The index of the table of node (one past the tree: outside), made empty
    // when new; fill completes it.
    std::uint16_t tableFor(std::uint16_t node) {
        std::uint16_t& slot = node < nodes_ ? tableOf_[node] : outside_;
        if (slot == kNone) {
            slot = static_cast<std::uint16_t>(tables_.size());
            tables_.emplace_back();
            owner_.push_back(node < nodes_ ? node : nodes_);
        }
        return slot;
    }

    // Walks 8 bits from the table's node for each value of those bits, as the bit
    // walk does: a bit is taken, then a node outside the tree ends the text, else
    // the bit's child is a leaf or the next node.
    void fill(std::size_t t) {
        const std::uint16_t start = owner_[t];
        for (unsigned bits = 0; bits < 256; ++bits) {
            std::uint16_t node = start;
            std::uint16_t e = 0;
            for (unsigned i = 0; i < 8; ++i) {
                if (node >= nodes_) {
                    e = entry(kOutside, i + 1, 0);
                    break;
                }
                const unsigned bit = bits >> (7 - i) & 1;
                const std::uint16_t v = getU16(tree_.data() + 4 * node + 2 * bit);
                if (v & format::kTreeLeafBit) {
                    e = entry(kLeaf, i + 1, v & 0xFF);
                    break;
                }
                node = v;
            }
            if (e == 0) e = entry(kDown, 8, tableFor(node < nodes_ ? node : nodes_));
            tables_[t][bits] = e;
        }
    }

    bool built_ = false;
    std::uint16_t nodes_ = 0;
    std::array<std::uint8_t, format::kTreeMaxBytes> tree_{};
    std::vector<Table> tables_;
    std::vector<std::uint16_t> owner_;  // the node of each table; nodes_: outside
    std::array<std::uint16_t, format::kTreeMaxNodes> tableOf_{};
    std::uint16_t outside_ = kNone;
};

Tables tables;

std::uint16_t nodesOf(const std::uint8_t* tree, std::uint16_t treeBytes) {
    const std::size_t nodes = tree ? treeBytes / 4 : 0;
    return static_cast<std::uint16_t>(nodes < format::kTreeMaxNodes ? nodes : format::kTreeMaxNodes);
}

// The next 8 bits of the stream, zeros past its end; avail says how many are real.
unsigned peek(const Decoder& d, unsigned& avail) {
    const unsigned have = static_cast<unsigned>(d.bitPos + 1);  // unread bits of curByte
    if (have == 8) {
        avail = 8;
        return d.curByte;
    }
    const unsigned rest = d.curByte & ((1u << have) - 1);
    if (d.bytesLeft == 0) {
        avail = have;
        return rest << (8 - have) & 0xFF;
    }
    avail = 8;
    return (rest << (8 - have) | static_cast<unsigned>(d.src[0]) >> have) & 0xFF;
}

// Takes n bits (at most those peek made available), loading a byte exactly when
// the bit walk would.
void take(Decoder& d, unsigned n) {
    const unsigned have = static_cast<unsigned>(d.bitPos + 1);
    if (n <= have) {
        d.bitPos = static_cast<std::int16_t>(d.bitPos - static_cast<int>(n));
        return;
    }
    d.curByte = *d.src++;
    --d.bytesLeft;
    d.bitPos = static_cast<std::int16_t>(7 - static_cast<int>(n - have));
}

// The text ends and stays ended; atEnd: the rest of the data is used up.
std::int16_t end(Decoder& d, bool atEnd) {
    if (atEnd) d.src += d.bytesLeft;
    d.bytesLeft = 0;
    d.bitPos = -1;
    d.curByte = 0;
    return -1;
}

}  // namespace

void decodeStart(const std::uint8_t* data, const std::uint8_t* tree, std::uint16_t treeBytes,
                 std::uint16_t length) {
    const std::uint16_t nodes = nodesOf(tree, treeBytes);
    if (!tables.areFor(tree, nodes)) tables.build(tree, nodes);
    decoder.src = data;
    decoder.bytesLeft = data ? length : 0;
    decoder.curByte = 0;
    decoder.bitPos = -1;
}

void decodeAlign() {
    decoder.bitPos = -1;
    decoder.curByte = 0;
}

std::int16_t decodeNext() {
    Decoder& d = decoder;
    const Table* t = &tables.root();
    for (;;) {
        unsigned avail = 0;
        const unsigned bits = peek(d, avail);
        if (avail == 0) return end(d, true);
        const std::uint16_t e = (*t)[bits];
        const unsigned n = e >> 8 & 0xF;
        // A code cut off by the end of the data.
        if (n > avail) return end(d, true);
        take(d, n);
        switch (e & kKindMask) {
        case kLeaf: return static_cast<std::int16_t>(e & 0xFF);
        case kDown: t = &tables.at(e & 0xFF); break;
        default: return end(d, false);  // a child outside the tree
        }
    }
}

void decodeReset() {
    decoder = Decoder{};
    tables.reset();
}

}  // namespace lv
