#pragma once
// Compiling a card file from its parts: every text encoded with one prefix code
// built from the symbol frequencies of all texts, then written by the card file
// writer. lvtool build fills a CardFileDraft from a source; tests fill one directly.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cardfile/Writer.h"
#include "codec/Encoder.h"

namespace lv {

struct CardDraft {
    std::string title;             // stored in the card record, never shown
    std::uint8_t defaultLink = 0;  // among the card's own links
    Symbols text;
};

struct KeywordDraft {
    std::string word;              // at most 79 characters
    std::uint16_t card = 0;        // 0-based
    std::uint16_t line = 0;        // 0-based line of the card it lands on
};

struct CardFileDraft {
    std::string title;             // card window title, at most 79 characters
    std::int16_t fallbackLink = 0;
    std::int16_t textWidth = 0;    // 0: the widest card, at most 78
    std::int16_t textHeight = 0;   // 0: the longest card, at most 23 less the bar rows
    bool hasBar = false;
    bool fillsScreen = false;      // the window may grow to a larger screen (the fill mark)
    std::vector<std::uint8_t> hotKeys;  // scan codes, one per bar link (0: none)
    Symbols barText;               // one line
    std::vector<CardDraft> cards;
    std::vector<KeywordDraft> keywords;  // empty: the file has no keyword index
};

// Builds decoded text without spelling out markup bytes.
class TextBuilder {
public:
    TextBuilder& text(std::string_view visible);
    TextBuilder& link(std::int16_t target, std::string_view shown, std::string_view hidden = {});
    TextBuilder& lineEnd();
    Symbols symbols() const { return out_; }
    std::size_t size() const { return out_.size(); }

private:
    Symbols out_;
};

// The complete card file, header length field included. Only what the file
// format cannot hold is refused (std::invalid_argument, std::length_error):
// more than 4096 cards, a record above 65535 bytes, a title or keyword too long.
// The viewer's own limits (card record of 4096 bytes, 256 lines, 128 links, bar
// record of 160 bytes) are the source compiler's to check, so that tests can
// build files beyond them.
std::vector<std::uint8_t> compileCardFile(const CardFileDraft& fileDraft);

// The same, with where everything went: chain offsets and what the viewer
// will compute for each text (line and link tables, width, line count).
struct CompiledCardFile {
    CardFileLayout layout;                   // the file image and its chain offsets
    PrefixCode code;
    std::vector<EncodedText> cards;
    EncodedText bar;                         // empty without a button bar
    std::int16_t textWidth = 0;              // as written, defaults applied
    std::int16_t textHeight = 0;
};
CompiledCardFile compileCardFileDetail(const CardFileDraft& fileDraft);

// The same for a file whose cards are made one at a time, so that only one is
// held: card(n) gives card n (good until the next call) and is asked for each
// card once for the symbol counts and again to encode it (once more in
// between for a code too short to keep fillers from decoding). encoded, when
// given, is shown each card as it is written, right after making it. The
// result has no cards' texts; counts, when given, get the symbol counts of
// every text.
// fileDraft.cards is not read.
using CardMaker = std::function<const CardDraft&(std::size_t n)>;
using CardEncoded =
    std::function<void(std::size_t n, const CardDraft& card, const EncodedText& text)>;
CompiledCardFile compileCardFileFrom(const CardFileDraft& fileDraft, std::size_t cardCount,
                                     const CardMaker& card, const CardEncoded& encoded = {},
                                     SymbolCounts* counts = nullptr);

}  // namespace lv
