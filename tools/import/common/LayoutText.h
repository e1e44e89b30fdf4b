#pragma once
// The first step of the card layout: a document's text in code page 437 with
// tabs expanded, fitted to the card's width (LineFit.h), and every link
// resolved as far as the document itself can: to a place in a node (in the
// document's lines), another card file's hidden text or a command. Only the
// card numbers are left, since they come from splitting.

#include <cstddef>
#include <cstdint>
#include <functional>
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

struct LaidLine {
    std::vector<LaidSpan> spans;
    bool blank = true;
    std::uint16_t links = 0;
};

struct LaidNode {
    std::string title;     // code page 437, at most 79 bytes
    std::vector<LaidLine> head;
    std::vector<LaidLine> body;
    // The first line of body that each line of the document's node became
    // (a wrapped line becomes several).
    std::vector<std::size_t> firstLine;

    // The line of body a place of the document's node stands for.
    std::size_t bodyLine(std::size_t documentLine) const {
        return documentLine < firstLine.size() ? firstLine[documentLine] : body.size();
    }
};

struct LaidText {
    std::vector<LaidNode> nodes;
    CharCounts chars;
    std::size_t unresolved = 0;  // local names that name nothing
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

// The line's symbols, line end included; cardOf gives a place's card number.
using CardOfPlace = std::function<std::int16_t(const Place&)>;
void appendLineSymbols(Symbols& out, const LaidLine& line, const CardOfPlace& cardOf);

}  // namespace lv::import
