#pragma once
// The bit-stream decoder of card text: prefix codes read bit by bit, most
// significant bit first, through the decoding tree that the card file carries.
// The tree is 4-byte nodes of two little-endian u16 children (child0, child1);
// a child with bit 8 set is a leaf whose low byte is the symbol, otherwise it is
// the index of the next node. Node 0 is the root.

#include <array>
#include <cstdint>

namespace lv {

// The codes of at most 8 bits, looked up by the next 8 bits of the stream, for a
// reader that decodes many texts with one tree (a search through every card).
// Entry: symbol | length << 8, or 0 where those bits hold no whole code (a longer
// one, or a child outside the tree), which the bit-by-bit walk then decides.
struct DecodeTable {
    std::array<std::uint16_t, 256> entries{};
};

void decodeTableBuild(DecodeTable& table, const std::uint8_t* tree, std::uint16_t treeBytes);

struct Decoder {
    const std::uint8_t* tree = nullptr;  // not owned
    const std::uint8_t* src = nullptr;   // next encoded byte to load; not owned
    std::uint16_t curByte = 0;           // byte whose bits are being taken
    std::int16_t bitPos = -1;            // next bit of curByte, 7..0; -1: load the next byte
    std::uint16_t bytesLeft = 0;         // encoded bytes not yet loaded
    // Nodes the tree really has (at most 255). A child naming a node at or beyond
    // this ends the text instead of being followed.
    std::uint16_t treeNodes = 0;
    const DecodeTable* table = nullptr;  // not owned; built from tree
};

// The one decoder of the program; every reader starts it afresh.
extern Decoder decoder;

// Starts decoding length bytes at data with the tree of treeBytes bytes.
// A null data pointer with length 0 is an empty stream.
void decodeStart(const std::uint8_t* data, const std::uint8_t* tree, std::uint16_t treeBytes,
                 std::uint16_t length);
// The same, decoding short codes through a table built from that tree: the same
// symbols, the same ends.
void decodeStartTable(const std::uint8_t* data, const std::uint8_t* tree, std::uint16_t treeBytes,
                      std::uint16_t length, const DecodeTable& table);

// Drops the unread bits of the current byte: the next symbol begins at the
// most significant bit of the next byte.
void decodeAlign();

// The next symbol 0..255, or -1 at the end of the data (a code cut off by the
// end, or a child outside the tree). After -1 every call gives -1 until the
// next decodeStart.
std::int16_t decodeNext();

// Back to the state of a program that has decoded nothing (for tests).
void decodeReset();

}  // namespace lv
