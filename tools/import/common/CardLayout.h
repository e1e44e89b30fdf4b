#pragma once
// A document laid out as a card file: its text transliterated into code page
// 437, each node split into as many consecutive cards as its encoded size, line
// count and links need (the viewer holds 4096 bytes, 256 lines and 128 links a
// card), links resolved to card numbers, keywords to cards. A keyword that names
// places on several cards gets a card of its own listing them.

#include <cstddef>
#include <stdexcept>
#include <string>

#include "codec/Compile.h"
#include "tools/import/common/Document.h"
#include "tools/import/common/Transliterate.h"

namespace lv::import {

struct ImportStats {
    std::size_t nodes = 0;
    std::size_t cards = 0;
    std::size_t links = 0;
    std::size_t keywords = 0;
    std::size_t unresolved = 0;   // references shown as plain text
    CharCounts chars;
    std::size_t indexTerms = 0;     // distinct terms of the manual's index
    std::size_t indexKeywords = 0;  // of them, keywords of the card file

    ImportStats& operator+=(const ImportStats& o);
};

// "246 nodes, 301 cards, 5120 links, 1400 keywords, 2 unresolved references,
// 35 characters replaced, 0 lost, 1 line with columns moved", and "; index entries:
// 1757 of 1757" for a manual with an index
std::string describe(const ImportStats& s);

// Whether the cards' texts are kept beside the file made of them (for a
// caller that reads them back): they would take as much memory again as the
// laid-out text of the whole document.
enum class CardTexts : bool { dropped, kept };

struct LaidOutFile {
    CardFileLayout layout;  // the file image and its chain offsets
    ImportStats stats;
    CardFileDraft file;  // its title and keywords, its cards' titles and texts when kept
};

// The document cannot become a card file the viewer reads (more than 4096
// cards, a line longer than a card holds).
struct LayoutError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The document's lines are let go of as they are laid out, and the cards made
// one at a time as they are compiled.
LaidOutFile layOut(Document doc, CardTexts cardTexts = CardTexts::dropped);

}  // namespace lv::import
