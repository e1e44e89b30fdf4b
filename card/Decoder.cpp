#include "card/Decoder.h"

#include "cardfile/ByteOrder.h"
#include "cardfile/Format.h"

namespace lv {

Decoder decoder;

void decodeStart(const std::uint8_t* data, const std::uint8_t* tree, std::uint16_t treeBytes,
                 std::uint16_t length) {
    decoder.tree = tree;
    decoder.src = data;
    decoder.bytesLeft = data ? length : 0;
    decoder.curByte = 0;
    decoder.bitPos = -1;
    const std::size_t nodes = tree ? treeBytes / 4 : 0;
    decoder.treeNodes = static_cast<std::uint16_t>(
        nodes < format::kTreeMaxNodes ? nodes : format::kTreeMaxNodes);
}

void decodeAlign() {
    decoder.bitPos = -1;
    decoder.curByte = 0;
}

std::int16_t decodeNext() {
    Decoder& d = decoder;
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
    d.bitPos = -1;
    d.curByte = 0;
    return -1;
}

void decodeReset() { decoder = Decoder{}; }

}  // namespace lv
