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

#include <cstdint>

namespace lv {

// Where the decoder is in the stream; the tables stand for the tree.
struct Decoder {
    const std::uint8_t* src = nullptr;   // next encoded byte to load; not owned
    std::uint16_t curByte = 0;           // byte whose bits are being taken
    std::int16_t bitPos = -1;            // next bit of curByte, 7..0; -1: load the next byte
    std::uint16_t bytesLeft = 0;         // encoded bytes not yet loaded
};

// The one decoder of the program; every reader starts it afresh.
extern Decoder decoder;

// Starts decoding length bytes at data with the tree of treeBytes bytes. Only
// whole nodes count, at most 255; a child naming a node beyond them ends the text
// instead of being followed. A null data pointer with length 0 is an empty
// stream. The tables are built when the tree differs from the last one started
// with, so a reader may start at every line.
void decodeStart(const std::uint8_t* data, const std::uint8_t* tree, std::uint16_t treeBytes,
                 std::uint16_t length);

// Drops the unread bits of the current byte: the next symbol begins at the
// most significant bit of the next byte.
void decodeAlign();

// The next symbol 0..255, or -1 at the end of the data (a code cut off by the
// end: the data is used up; or a child outside the tree: the data stops at the
// byte holding the bit after it). After -1 every call gives -1 until the next
// decodeStart.
std::int16_t decodeNext();

// Back to the state of a program that has decoded nothing (for tests).
void decodeReset();

}  // namespace lv
