#pragma once
// UTF-8 text into code page 437, the character set of card files: a character
// the code page has is kept, one it lacks is replaced by a stand-in (quotes,
// dashes and arrows by their ASCII forms, an accented letter by its base
// letter), and one without a stand-in becomes '?'. Both are counted, so that an
// import can say what it changed.

#include <cstddef>
#include <string>
#include <string_view>

namespace lv::import {

struct CharCounts {
    std::size_t replaced = 0;  // shown by a stand-in
    std::size_t lost = 0;      // shown as '?' (also a malformed UTF-8 byte or a control character)
    // Lines whose columns moved: a stand-in wider than its character whose extra
    // width no run of blanks after it could take up (a table's cells after it move).
    std::size_t movedLines = 0;

    CharCounts& operator+=(const CharCounts& o) {
        replaced += o.replaced;
        lost += o.lost;
        movedLines += o.movedLines;
        return *this;
    }
};

// Appends the code page 437 form of utf8 to out. A word (text between blanks)
// holding a letter the code page lacks is written in Latin letters as a whole:
// "Dvořák" -> "Dvorak", a Greek or Cyrillic word by its usual transliteration;
// a word the code page shows whole keeps its letters ("naïve", "αß"). The
// pictures of control bytes are kept as those bytes ("§" 15h, "¶" 14h, "→"
// 1Ah), except the three that are card markup (☺ 01h, ♥ 03h, ◙ 0Ah); control
// characters themselves are lost. Characters that show nothing (soft hyphen,
// zero-width marks) are dropped uncounted.
void appendCp437(std::string& out, std::string_view utf8, CharCounts& counts);

std::string toCp437(std::string_view utf8, CharCounts& counts);

// The columns utf8 takes on a terminal: a combining mark none, a wide
// character two, a malformed byte one.
std::size_t displayColumns(std::string_view utf8);

// Text in ISO-8859-1 or ISO-8859-15 as UTF-8 (the manuals' other encodings).
std::string latin1ToUtf8(std::string_view text);
std::string latin9ToUtf8(std::string_view text);

}  // namespace lv::import
