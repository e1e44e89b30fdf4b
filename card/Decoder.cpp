/*
 * Turns a bit stream into symbols through one shared decoder state. A start call sets the tree,
 * the data and a cleared position, and decodeNext then tries the 8-bit table, if one is set,
 * before walking the tree from node 0. Both routes leave the same state behind, so they can
 * alternate from symbol to symbol and decodeAlign works after either.
 */
#include "card/Decoder.h"

#include "cardfile/ByteOrder.h"
#include "cardfile/Format.h"

namespace lv {

Decoder decoder;

namespace {

std::uint16_t nodesOf(const std::uint8_t* tree, std::uint16_t treeBytes) {
    // A null tree counts as no nodes, which makes the walk end at its first bit; a tail shorter
    // than 4 bytes is not counted.
    const std::size_t nodes = tree ? treeBytes / 4 : 0;
    return static_cast<std::uint16_t>(nodes < format::kTreeMaxNodes ? nodes : format::kTreeMaxNodes);
}

// The next 8 bits, when the stream holds them.
bool peekByte(const Decoder& d, unsigned& bits) {
    if (d.bitPos == 7) {
        bits = d.curByte;
        return true;
    }
    if (d.bytesLeft == 0) return false;
    // With bitPos 2, the three bits left in curByte move up by 5 and the top five of the next byte
    // fill in; the mask drops bits already taken.
    bits = (static_cast<unsigned>(d.curByte) << (7 - d.bitPos) | d.src[0] >> (d.bitPos + 1)) & 0xFF;
    return true;
}

// Takes n bits (at most 8, all present), loading a byte exactly when the walk would.
void skipBits(Decoder& d, int n) {
    const int have = d.bitPos + 1;
    if (n <= have) {
        d.bitPos = static_cast<std::int16_t>(d.bitPos - n);
        return;
    }
    d.curByte = *d.src++;
    --d.bytesLeft;
    d.bitPos = static_cast<std::int16_t>(7 - (n - have));
}

}  // namespace

void decodeTableBuild(DecodeTable& table, const std::uint8_t* tree, std::uint16_t treeBytes) {
    const std::uint16_t nodes = nodesOf(tree, treeBytes);
    for (unsigned bits = 0; bits < 256; ++bits) {
        std::uint16_t entry = 0;
        std::uint16_t node = 0;
        for (int i = 0; i < 8 && node < nodes; ++i) {
            const unsigned bit = bits >> (7 - i) & 1;
            const std::uint16_t v = getU16(tree + 4 * node + 2 * bit);
            if (v & format::kTreeLeafBit) {
                // The length is at least 1, so even symbol 0 gives a nonzero entry. A 3-bit code
                // for 0x41 gives 0x0341 in all 32 entries that begin with it.
                entry = static_cast<std::uint16_t>((v & 0xFF) | (i + 1) << 8);
                break;
            }
            node = v;
        }
        table.entries[bits] = entry;
    }
}

void decodeStartTable(const std::uint8_t* data, const std::uint8_t* tree, std::uint16_t treeBytes,
                      std::uint16_t length, const DecodeTable& table) {
    decodeStart(data, tree, treeBytes, length);
    // Set after decodeStart, which clears the table so that one built from another tree is not
    // used.
    decoder.table = &table;
}

void decodeStart(const std::uint8_t* data, const std::uint8_t* tree, std::uint16_t treeBytes,
                 std::uint16_t length) {
    decoder.table = nullptr;
    decoder.tree = tree;
    decoder.src = data;
    decoder.bytesLeft = data ? length : 0;
    decoder.curByte = 0;
    decoder.bitPos = -1;
    decoder.treeNodes = nodesOf(tree, treeBytes);
}

void decodeAlign() {
    decoder.bitPos = -1;
    decoder.curByte = 0;
}

std::int16_t decodeNext() {
    Decoder& d = decoder;
    unsigned bits = 0;
    if (d.table && peekByte(d, bits)) {
        const std::uint16_t entry = d.table->entries[bits];
        if (entry != 0) {
            skipBits(d, entry >> 8);
            return static_cast<std::int16_t>(entry & 0xFF);
        }
    }
    std::uint16_t node = 0;
    // Every step takes one bit, so even a tree that loops ends with the data.
    for (;;) {
        if (d.bitPos < 0) {
            if (d.bytesLeft == 0) return -1;
            d.curByte = *d.src++;
            --d.bytesLeft;
            d.bitPos = 7;
        }
        const int bit = (d.curByte >> d.bitPos) & 1;
        --d.bitPos;
        if (node >= d.treeNodes) break;
        const std::uint16_t v = getU16(d.tree + 4 * node + 2 * bit);
        if (v & format::kTreeLeafBit) return static_cast<std::int16_t>(v & 0xFF);
        node = v;
    }
    // A child outside the tree: the text ends here, and stays ended.
    d.bytesLeft = 0;
    // Bits left in this byte would otherwise still decode on the next call.
    d.bitPos = -1;
    d.curByte = 0;
    return -1;
}

void decodeReset() { decoder = Decoder{}; }

}  // namespace lv
