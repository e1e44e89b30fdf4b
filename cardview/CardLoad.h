#pragma once
// Loading the current card into the Viewer: its header taken apart and the line and
// link tables built by decoding the text once; positioning the Decoder at any line.

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/ErrorCodes.h"
#include "cardfile/Format.h"
#include "codec/Decoder.h"

namespace lv {

struct Viewer;

// The viewer's decoder: every reader of the card shown (and of the search) starts it
// afresh, and its tables stay built for the tree of the file that is open.
extern Decoder decoder;

// Where a link lies in its text (columns of visible characters, 0-based) and where
// it leads: a card number (0 or more) or a command code (negative).
struct LinkEntry {
    std::int16_t startCol = 0;
    std::int16_t line = 0;
    std::int16_t endCol = 0;    // startCol - 1 when the link shows nothing
    std::int16_t target = 0;
    bool operator==(const LinkEntry&) const = default;
};
static_assert(sizeof(LinkEntry) == 8);

// Loads the card of v.pos.card: cardData, the header fields and the tables.
// 0, or an error: those of the card index and the Chain reader, and
// errDataMismatch for a record too short for its header or whose title has no zero.
// On an error cardData is empty and the tables keep the previous card's values.
Status cardLoad(Viewer& v);

// Length of a card record's header (its title included), where the encoded text
// begins; -1 when the record is too short for one or its title has no zero.
int cardHeaderLength(const std::uint8_t* record, std::size_t length);

// The encoded text of card c read into buf, without loading the card: its length,
// or -1 when it cannot be read.
using CardRecordBuffer = std::array<std::uint8_t, format::kCardDataMax>;
int cardTextRead(Viewer& v, std::uint16_t c, CardRecordBuffer& buf, const std::uint8_t*& text);

// Appends the links of an encoded text to v.links (those past its capacity are
// dropped) and makes v.lines its line table (the first 256 line starts).
void tableBuild(Viewer& v, const std::uint8_t* text, std::uint16_t length);

// Starts the viewer's decoder at card line `line`, or at the button-bar text when bar is set
// (line ignored). A line the table does not hold gives an empty stream.
void decodeAtLine(const Viewer& v, std::int16_t line, bool bar);

// The encoded button-bar text: null (length 0) without a button bar, or when the
// record's hot-key list runs past its end.
const std::uint8_t* barText(const Viewer& v);
std::uint16_t barTextLength(const Viewer& v);

// Table access; index must lie within the table's count.
LinkEntry linkAt(const Viewer& v, int index);
std::uint16_t lineStart(const Viewer& v, int index);

}  // namespace lv
