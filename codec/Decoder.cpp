#include "codec/Decoder.h"

#include <array>
#include <cstring>
#include <vector>

#include "cardfile/ByteOrder.h"
#include "cardfile/Format.h"

namespace lv {

namespace {

enum : std::uint16_t { kLeaf = 0x0000, kDown = 0x1000, kOutside = 0x2000, kKindMask = 0x3000 };
constexpr std::uint16_t kNoTable = 0xFFFF;

constexpr std::uint16_t entry(std::uint16_t kind, unsigned bits, unsigned value) {
    return static_cast<std::uint16_t>(kind | bits << 8 | value);
}

// Whether t are the tables of the tree of nodes nodes at tree.
bool tablesAreFor(const DecodeTables& t, const std::uint8_t* tree, std::uint16_t nodes) {
    return t.built && nodes == t.nodes &&
           (nodes == 0 || std::memcmp(tree, t.tree.data(), 4u * nodes) == 0);
}

// The index of the table of node (one past the tree: outside), made empty when
// new; tableFill completes it.
std::uint16_t tableFor(DecodeTables& t, std::uint16_t node) {
    std::uint16_t& slot = node < t.nodes ? t.tableOf[node] : t.outside;
    if (slot == kNoTable) {
        slot = static_cast<std::uint16_t>(t.tables.size());
        t.tables.emplace_back();
        t.owner.push_back(node < t.nodes ? node : t.nodes);
    }
    return slot;
}

// Walks 8 bits from the node of table k for each value of those bits, as the
// bit walk does: a bit is taken, then a node outside the tree ends the text,
// else the bit's child is a leaf or the next node.
void tableFill(DecodeTables& t, std::size_t k) {
    const std::uint16_t start = t.owner[k];
    for (unsigned bits = 0; bits < 256; ++bits) {
        std::uint16_t node = start;
        std::uint16_t e = 0;
        for (unsigned i = 0; i < 8; ++i) {
            if (node >= t.nodes) {
                e = entry(kOutside, i + 1, 0);
                break;
            }
            const unsigned bit = bits >> (7 - i) & 1;
            const std::uint16_t v = getU16(t.tree.data() + 4 * node + 2 * bit);
            if (v & format::kTreeLeafBit) {
                e = entry(kLeaf, i + 1, v & 0xFF);
                break;
            }
            node = v;
        }
        if (e == 0) e = entry(kDown, 8, tableFor(t, node < t.nodes ? node : t.nodes));
        t.tables[k][bits] = e;
    }
}

void tablesBuild(DecodeTables& t, const std::uint8_t* tree, std::uint16_t nodes) {
    t.built = true;
    t.nodes = nodes;
    if (nodes) std::memcpy(t.tree.data(), tree, 4u * nodes);
    t.tables.clear();
    t.owner.clear();
    t.tableOf.fill(kNoTable);
    t.outside = kNoTable;
    tableFor(t, 0);
    // Tables made for the nodes that earlier tables lead down to, in turn.
    for (std::size_t k = 0; k < t.tables.size(); ++k) tableFill(t, k);
}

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

void decodeStart(Decoder& d, const std::uint8_t* data, const std::uint8_t* tree,
                 std::uint16_t treeBytes, std::uint16_t length) {
    const std::uint16_t nodes = nodesOf(tree, treeBytes);
    if (!tablesAreFor(d.tables, tree, nodes)) tablesBuild(d.tables, tree, nodes);
    d.src = data;
    d.bytesLeft = data ? length : 0;
    d.curByte = 0;
    d.bitPos = -1;
}

void decodeAlign(Decoder& d) {
    d.bitPos = -1;
    d.curByte = 0;
}

std::int16_t decodeNext(Decoder& d) {
    std::uint16_t table = 0;  // the root's
    for (;;) {
        unsigned avail = 0;
        const unsigned bits = peek(d, avail);
        if (avail == 0) return end(d, true);
        const std::uint16_t e = d.tables.tables[table][bits];
        const unsigned n = e >> 8 & 0xF;
        // A code cut off by the end of the data.
        if (n > avail) return end(d, true);
        take(d, n);
        switch (e & kKindMask) {
        case kLeaf: return static_cast<std::int16_t>(e & 0xFF);
        case kDown: table = e & 0xFF; break;
        default: return end(d, false);  // a child outside the tree
        }
    }
}

}  // namespace lv
