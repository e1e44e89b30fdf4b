#pragma once
// The encoder of card text, the counterpart of the decoder: each text encoded
// with the card file's prefix code, with the line and link tables the viewer
// will build from it.

#include <cstdint>
#include <vector>

#include "codec/PrefixCode.h"

namespace lv {

// Placement of a link as the viewer records it.
struct TextLink {
    std::int16_t startCol = 0;
    std::int16_t line = 0;
    std::int16_t endCol = 0;
    std::int16_t target = 0;
    bool operator==(const TextLink&) const = default;
};

struct EncodedText {
    std::vector<std::uint8_t> bytes;
    // Byte offset at which each line begins, first entry 0, one more per line end.
    std::vector<std::uint16_t> lines;
    std::vector<TextLink> links;
    std::int16_t width = 0;      // columns of the widest line
    std::vector<std::int16_t> lineWidths;  // columns of each line
    std::int16_t lineCount = 0;  // lines shown: a final line end opens no further line
    // The filler bits after the last symbol cannot decode as a symbol (they are
    // a proper prefix of the longest code, or there are none).
    bool fillerSafe = true;
};

// Encodes a text symbol by symbol, reading its markup as the viewer does: after
// every line end the next line starts on a byte boundary; a line end inside a
// link's target or hidden text is no line end. Throws std::invalid_argument for
// a symbol without a code and std::length_error for more than 65535 bytes.
EncodedText encodeText(const PrefixCode& code, const Symbols& text);

}  // namespace lv
