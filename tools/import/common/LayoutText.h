#pragma once
// The first step of the card layout: a document's text in code page 437 with
// tabs expanded, fitted to the card's width (LineFit.h), and every link
// resolved as far as the document itself can: to a place in a node (in the
// document's lines), another card file's hidden text or a command. Only the
// card numbers are left, since they come from splitting. Each line is kept as
// its symbols, one byte a character, in one store for the whole text.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codec/Encoder.h"
#include "tools/import/common/Document.h"
#include "tools/import/common/Transliterate.h"

namespace lv::import {

struct LaidSpan {
    enum class Kind : std::uint8_t { text, place, hidden, command };
    Kind kind = Kind::text;
    std::string text;      // code page 437, shown
    Place place;           // place: where it leads
    std::string hidden;    // hidden: the other card file's link text
    std::int16_t command = 0;
};

// A line being fitted, and the lines the layout makes itself (the part
// marker, the cards that list a keyword's places).
struct LaidLine {
    std::vector<LaidSpan> spans;
    bool blank = true;
    std::uint16_t links = 0;
};

// The line's symbols, line end included; cardOf gives a place's card number.
using CardOfPlace = std::function<std::int16_t(const Place&)>;
void appendLineSymbols(Symbols& out, const LaidLine& line, const CardOfPlace& cardOf);

// The symbols of every kept line, in blocks taken from the heap as the store
// grows: they fill the room the document's lines leave as they are let go of,
// where one block of the whole size would be memory beside it. No line crosses
// a block.
class SymbolStore {
public:
    std::uint32_t add(const Symbols& line);  // where the line begins
    const std::uint8_t* at(std::uint32_t at) const {
        return blocks_[at / kBlockSize].get() + at % kBlockSize;
    }

private:
    static constexpr std::size_t kBlockSize = 4 * 1024;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    std::size_t used_ = kBlockSize;  // of the last block
};

// A laid line as the layout keeps it: its symbols in LaidText::symbols, where
// each link to a place leads to card 0 until the cards are known.
struct KeptLine {
    std::uint32_t at = 0;          // its symbols in LaidText::symbols
    std::uint32_t size = 0;        // symbols, line end included
    std::uint32_t placeLinks = 0;  // first of its links in LaidText::placeLinks
    std::uint16_t placeLinkCount = 0;
    std::uint16_t links = 0;
    std::uint16_t columns = 0;  // visible characters
    bool blank = true;
};

struct PlaceLink {
    std::uint32_t at = 0;  // the link's target, from the line's first symbol
    Place place;
};

struct LaidNode {
    std::string title;     // code page 437, at most 79 bytes
    std::vector<KeptLine> head;
    std::vector<KeptLine> body;
    // The first line of body that each line of the document's node became
    // (a wrapped line becomes several).
    std::vector<std::uint32_t> firstLine;

    // The line of body a place of the document's node stands for.
    std::size_t bodyLine(std::size_t documentLine) const {
        return documentLine < firstLine.size() ? firstLine[documentLine] : body.size();
    }
};

struct LaidText {
    std::vector<LaidNode> nodes;
    SymbolStore symbols;                // of every kept line
    std::vector<PlaceLink> placeLinks;  // of every kept line
    CharCounts chars;
    std::size_t unresolved = 0;  // local names that name nothing

    KeptLine keep(const LaidLine& line);
    // The line's symbols with its links to places leading to their cards.
    void appendLine(Symbols& out, const KeptLine& line, const CardOfPlace& cardOf) const;
};

// The place a node or anchor name stands for: exact, else ignoring case.
class PlaceNames {
public:
    explicit PlaceNames(const Document& doc);
    const Place* find(const std::string& name) const;

private:
    std::vector<std::pair<std::string, Place>> exact_;   // sorted
    std::vector<std::pair<std::string, Place>> folded_;  // sorted, names in lower case
};

// Each node's head and body are let go of once laid out.
LaidText layText(Document& doc);

// One line in code page 437 (a title, a keyword): tabs as blanks.
std::string plainCp437(const std::string& utf8, CharCounts& counts);

}  // namespace lv::import
