#pragma once
// Card text read back from a card file: decoded as the viewer decodes it, and
// its markup split into lines of plain text and links for dump and decompile.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/Decoder.h"
#include "codec/Encoder.h"

namespace lv::tool {

struct DecodedText {
    Symbols symbols;
    // A code led outside the tree before the data ended: the viewer stops there.
    bool stoppedEarly = false;
};

// Decodes as the viewer's table builder reads: after a line end (not one in a
// link's target or hidden text) the next symbol begins at a byte boundary.
DecodedText cardTextDecode(Decoder& decoder, const std::uint8_t* tree, std::uint16_t treeBytes,
                           const std::uint8_t* data, std::size_t length);

struct TextPiece {
    bool link = false;
    std::string text;                  // visible characters, code page 437
    std::int16_t target = 0;           // link only
    std::string hidden;                // link only: its hidden text
    std::uint8_t hiddenEnd = 0x80;     // the symbol that ended the hidden text
    bool closed = true;                // a link end came on this line
    bool continued = false;            // the link began on an earlier line
};

struct TextMarkup {
    std::vector<std::vector<TextPiece>> lines;
    bool endsWithLineEnd = false;      // a final line end, which opens no line
    // What the viewer reads in its own way and a source cannot say:
    int strayLinkEnds = 0;             // link ends outside a link
    int linksAcrossLines = 0;          // line ends inside a link's shown text
    int unclosedLinks = 0;             // ended by the text's end or by another link
    bool cutInLink = false;            // the text ends inside a target or hidden text
};

TextMarkup textMarkup(const Symbols& text);

// Lines, links and the widest line as the viewer counts them.
struct TextMeasure {
    int lines = 0;        // a final line end opens no line; an empty text has none
    int width = 0;
    int links = 0;        // links the viewer records (a link end came)
};
TextMeasure textMeasure(const TextMarkup& markup);

}  // namespace lv::tool
