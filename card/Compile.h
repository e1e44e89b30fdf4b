#pragma once
// Compiling a card file from its parts: every text encoded with one prefix code
// built from the symbol frequencies of all texts, then written by the card file
// writer. lvtool build fills a CardFileSpec from a source; tests fill one directly.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

// Decoded text as the viewer reads it: visible characters, and the markup
// symbols link start (1, target low, target high, hidden text, one symbol >= 128),
// link end (3) and line end (10).
using Symbols = std::vector<std::uint8_t>;

struct CardSpec {
    std::string title;             // stored in the card record, never shown
    std::uint8_t defaultLink = 0;  // among the card's own links
    Symbols text;
};

struct KeywordSpec {
    std::string word;              // at most 79 characters
    std::uint16_t card = 0;        // 0-based
};

struct CardFileSpec {
    std::string title;             // card window title, at most 79 characters
    std::int16_t fallbackLink = 0;
    std::int16_t textWidth = 0;    // 0: the widest card, at most 78
    std::int16_t textHeight = 0;   // 0: the longest card, at most 23 less the bar rows
    bool hasBar = false;
    std::vector<std::uint8_t> hotKeys;  // scan codes, one per bar link (0: none)
    Symbols barText;               // one line
    std::vector<CardSpec> cards;
    std::vector<KeywordSpec> keywords;  // empty: the file has no keyword index
};

// Builds decoded text without spelling out markup bytes.
class TextBuilder {
public:
    TextBuilder& text(std::string_view visible);
    TextBuilder& link(std::int16_t target, std::string_view shown, std::string_view hidden = {});
    TextBuilder& lineEnd();
    Symbols symbols() const { return out_; }

private:
    Symbols out_;
};

// The complete card file, header length field included.
std::vector<std::uint8_t> compileCardFile(const CardFileSpec& spec);

}  // namespace lv
