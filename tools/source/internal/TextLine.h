#pragma once
// One line of card or button-bar text: visible characters, links with their
// targets, tabs and (on the bar) hot keys, turned into the symbols of the card
// text.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "codec/Compile.h"
#include "tools/common/Diagnostics.h"
#include "tools/source/SourceModel.h"

namespace lv::tool {

struct TextLineContext {
    Diagnostics& diag;
    const std::map<std::string, int, std::less<>>& cardNumbers;  // card name -> number
    bool bar = false;
    int linksBefore = 0;  // links already on the card, the bar's included
    int barLinks = 0;     // the bar's share of linksBefore, for the message
};

struct TextLine {
    Symbols symbols;
    int width = 0;  // visible columns
    std::vector<SourceLink> links;
    std::vector<std::uint8_t> hotKeys;  // bar only: one per link, 0 for none
};

// Reads text (the part of line `line` from column `column`, trailing blanks
// already removed) into out. Problems are reported to the context's diag.
void textLineParse(std::string_view text, int line, int column, const TextLineContext& ctx,
                   TextLine& out);

}  // namespace lv::tool
