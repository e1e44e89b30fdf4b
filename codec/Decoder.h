#pragma once
// The decoder of card text: prefix codes, most significant bit first, through the
// decoding tree that the card file carries. The tree is 4-byte nodes of two
// little-endian u16 children (child0, child1); a child with bit 8 set is a leaf
// whose low byte is the symbol, otherwise it is the index of the next node. Node 0
// is the root.
//
// The tree is walked 8 bits at a step through tables built from it: for a node and
// the next 8 bits of the stream, the symbol those bits end in and the bits its code
// takes, or the node 8 bits down. A code of up to 8 bits is one lookup, a longer
// one one lookup for each further 8 bits. What a reader sees (symbols, ends, the
// byte reached) is exactly what walking the tree a bit at a time gives.

#include <array>
#include <cstdint>
#include <vector>

#include "cardfile/Format.h"

namespace lv {

// The tables of one tree: one for the root and one for every node that a walk
// reaches after a multiple of 8 bits, and one for a node outside the tree reached
// so (the next bit ends the text). At most 256 tables: 255 nodes and the outside.
// An entry: bits 0-7 the symbol or the next table, bits 8-11 the bits the step
// takes (1 to 8), bits 12-13 what the step is.
struct DecodeTables {
    bool built = false;
    std::uint16_t nodes = 0;
    std::array<std::uint8_t, format::kTreeMaxBytes> tree{};  // the tree they stand for
    std::vector<std::array<std::uint16_t, 256>> tables;
    std::vector<std::uint16_t> owner;  // the node of each table; nodes: outside
    std::array<std::uint16_t, format::kTreeMaxNodes> tableOf{};
    std::uint16_t outside = 0xFFFF;
};

// A decoder: where it is in the stream, and the tables of the tree it was last
// started with. Readers of card text are handed the one they decode with; the
// viewer has one (cardview/CardLoad.h), and every card file lvtool checks another,
// so that checks run side by side.
struct Decoder {
    const std::uint8_t* src = nullptr;   // next encoded byte to load; not owned
    std::uint16_t curByte = 0;           // byte whose bits are being taken
    std::int16_t bitPos = -1;            // next bit of curByte, 7..0; -1: load the next byte
    std::uint16_t bytesLeft = 0;         // encoded bytes not yet loaded
    DecodeTables tables;
};

// Starts decoding length bytes at data with the tree of treeBytes bytes. Only
// whole nodes count, at most 255; a child naming a node beyond them ends the text
// instead of being followed. A null data pointer with length 0 is an empty
// stream. The tables are built when the tree differs from the last one started
// with, so a reader may start at every line.
void decodeStart(Decoder& d, const std::uint8_t* data, const std::uint8_t* tree,
                 std::uint16_t treeBytes, std::uint16_t length);

// Drops the unread bits of the current byte: the next symbol begins at the
// most significant bit of the next byte.
void decodeAlign(Decoder& d);

// The next symbol 0..255, or -1 at the end of the data (a code cut off by the
// end: the data is used up; or a child outside the tree: the data stops at the
// byte holding the bit after it). After -1 every call gives -1 until the next
// decodeStart.
std::int16_t decodeNext(Decoder& d);

}  // namespace lv
