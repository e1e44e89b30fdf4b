#pragma once
// The card file writer: lays out a complete card file image from its records.
// Every record is written as a chain of blocks; the front part carries both
// headers and the decoding tree; the card index and the keyword tree are built
// here. The records themselves (cards, button bar) and the tree come ready-made
// (see codec/Compile.h). Inputs that cannot be stored throw std::invalid_argument.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cardfile/KeywordTree.h"

namespace lv {

struct CardFileParts {
    std::int16_t fallbackLink = 0;
    std::int16_t outerWidth = 0;
    std::int16_t outerHeight = 0;
    std::int16_t textWidth = 0;
    std::int16_t textHeight = 0;
    bool fillsScreen = false;                        // writes the fill mark
    std::string title;                               // at most 79 bytes
    std::vector<std::vector<std::uint8_t>> cards;    // card records, at most 4096
    std::vector<std::uint8_t> bar;                   // button-bar record (may be empty)
    std::vector<std::uint8_t> tree;                  // decoding tree bytes, at most 1020
    std::vector<WriterKeyword> keywords;             // empty: no keyword index
};

// Where the writer put things, for tools and for tests that damage a file.
struct CardFileLayout {
    std::vector<std::uint8_t> image;        // the whole file
    std::vector<std::int32_t> cardOffsets;  // chain of card n
    std::int32_t barOffset = 0;
    std::int32_t indexRoot = 0;
    std::vector<std::int32_t> leafOffsets;  // chain of leaf page k
    std::int32_t keywordRoot = 0;           // 0: no keyword index
    std::vector<std::int32_t> keywordNodes; // every keyword node chain, root last
};

CardFileLayout cardFileWrite(const CardFileParts& parts);

// The same with the card records made one at a time, as the writer comes to
// each (parts.cards is not read), so that only one is held: record(n, out)
// fills out with the record of card n. recordBytes, at least the records'
// lengths together, sizes the image once. The front part is written last,
// from parts as they are then: record may still set the text area and the
// outer size from the texts it has encoded.
using CardRecordMaker = std::function<void(std::size_t card, std::vector<std::uint8_t>& out)>;
CardFileLayout cardFileWrite(CardFileParts& parts, std::size_t cardCount, std::size_t recordBytes,
                             const CardRecordMaker& record);

// Appends a record as a chain at the end of the image and returns its offset.
// Blocks follow one another; the first carries up to 248 data bytes, later ones
// up to 250; an empty record is one block of length byte 7. Throws
// std::length_error for a record above 65535 bytes.
std::int32_t chainWrite(std::vector<std::uint8_t>& image, const std::uint8_t* data,
                        std::size_t length);

}  // namespace lv
