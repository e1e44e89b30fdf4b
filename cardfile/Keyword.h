#pragma once
// The keyword index: a search tree of keywords stored as Chains, each naming a card
// and, where the file says so, the line of that card the keyword lands on.
// Keywords compare byte by byte with a-z taken as A-Z.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/ErrorCodes.h"

namespace lv {

struct RecFile;

// A byte as the keyword index compares it: a-z taken as A-Z.
constexpr unsigned char keywordFold(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - ('a' - 'A')) : u;
}

// The order of the keyword index: bytes unsigned, a-z taken as A-Z, a string that
// ends first sorts first. Negative, 0 or positive. The writer builds its trees by it.
// Two keywords compare equal exactly when their bytes folded are the same.
int keywordCompare(std::string_view a, std::string_view b);

// Where a keyword leads: a 0-based card, and the 0-based line of that card to show
// at the top (0 for a keyword the file gives no line, as every older file does).
struct KeywordPlace {
    std::uint16_t card = 0;
    std::uint16_t line = 0;
};

// The place of keyword in the open card file (its nodes are read into nodeBuf,
// kKeywordNodeMax bytes): 0, errNotFound, or an error of reading a node
// (errDataMismatch for a node that is damaged or a path deeper than the file holds).
Status keywordFind(RecFile& file, std::uint8_t* nodeBuf, const char* keyword, KeywordPlace& place);

// The lookup as the viewer has always done it: the 0-based card of keyword, or
// what keywordFind fails with.
std::int32_t keywordLookup(RecFile& file, std::uint8_t* nodeBuf, const char* keyword);

struct KeywordEntry {
    std::string word;
    KeywordPlace place;
};

// Every keyword of the open card file's index with its place, in its order (none
// without an index). 0, or an error of reading a node (errDataMismatch for one that
// is damaged, out of order or deeper than any real tree); out then holds the
// keywords before it.
Status keywordEntries(RecFile& file, std::vector<KeywordEntry>& out);

// The same, the words alone.
Status keywordList(RecFile& file, std::vector<std::string>& out);

// The places part of a keyword node record of n entries (format::kKwPlacesTag).
struct NodePlaces {
    enum class State : std::uint8_t { none, ok, damaged };
    State state = State::none;
    const std::uint8_t* table = nullptr;  // entry i at table + width * i
    std::size_t width = 0;
    // The line of entry i; 0 without a part.
    std::uint16_t line(std::size_t i) const;
};

// none: the record ends with its last keyword (or a keyword lies outside it);
// damaged: bytes follow that are not a places part of n entries.
NodePlaces keywordNodePlaces(const std::uint8_t* record, std::size_t length, std::int16_t n);

}  // namespace lv
