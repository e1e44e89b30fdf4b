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

    CharCounts& operator+=(const CharCounts& o) {
        replaced += o.replaced;
        lost += o.lost;
        return *this;
    }
};

// Appends the code page 437 form of utf8 to out. The result holds no byte
// below 20h: control characters and the glyphs of those bytes would read as
// card markup. Characters that show nothing (soft hyphen, zero-width marks)
// are dropped uncounted.
void appendCp437(std::string& out, std::string_view utf8, CharCounts& counts);

std::string toCp437(std::string_view utf8, CharCounts& counts);

// Text in ISO-8859-1 or ISO-8859-15 as UTF-8 (the manuals' other encodings).
std::string latin1ToUtf8(std::string_view text);
std::string latin9ToUtf8(std::string_view text);

}  // namespace lv::import
