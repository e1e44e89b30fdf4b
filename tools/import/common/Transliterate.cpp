#include "tools/import/common/Transliterate.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "base/Cp437.h"
#include "cardfile/Format.h"
#include "tools/common/Utf8.h"

namespace lv::import {
namespace {

// The text is already in code page 437 and is appended as it stands, so a letter outside ASCII is
// written as its byte there, not as UTF-8.
struct StandIn {
    char32_t ch;
    const char* text;
};

// What decomposition does not give: typographic punctuation, arrows and the
// symbols the GNU manuals print (-| for output, => for a result, error-->).
constexpr StandIn kStandIns[] = {
    {0x2018, "'"},   {0x2019, "'"},   {0x201A, "'"},   {0x201B, "'"},   {0x2032, "'"},
    {0x201C, "\""},  {0x201D, "\""},  {0x201E, "\""},  {0x201F, "\""},  {0x2033, "\""},
    {0x2039, "<"},   {0x203A, ">"},   {0x2010, "-"},   {0x2011, "-"},   {0x2012, "-"},
    {0x2013, "-"},   {0x2014, "--"},  {0x2015, "--"},  {0x2212, "-"},   {0x2026, "..."},
    {0x2023, ">"},   {0x2043, "-"},   {0x00A0, " "},   {0x2002, " "},   {0x2003, " "},
    {0x2009, " "},   {0x202F, " "},   {0x21D2, "=>"},  {0x21D0, "<="},  {0x21D4, "<=>"},
    {0x21A6, "|->"},
    {0x22A3, "-|"},  {0x2605, "*"},   {0x2217, "*"},   {0x2020, "+"},   {0x2021, "++"},
    {0x00A9, "(C)"}, {0x00AE, "(R)"}, {0x2122, "(TM)"}, {0x00D7, "x"},  {0x2260, "!="},
    {0x2237, "::"},  {0x00A6, "|"},   {0x00B4, "'"},   {0x02DC, "~"},   {0x02C6, "^"},
    {0x2208, "\xEE"}, {0x00B8, ","}, {0x00AF, "-"},   {0x00B3, "3"},
    {0x00B9, "1"},   {0x00BE, "3/4"}, {0x00F0, "d"},   {0x00D0, "D"},   {0x00FE, "th"},
    {0x00DE, "Th"},  {0x00F8, "o"},   {0x00D8, "O"},   {0x0141, "L"},   {0x0142, "l"},
    {0x0153, "oe"},  {0x0152, "OE"},  {0x2713, "v"},   {0x2717, "x"},   {0x25CF, "o"},
    {0x25E6, "o"},   {0x2219, "\xF9"}, {0x00A4, "*"},  {0x20AC, "EUR"},
    {0x0131, "i"},   {0x017F, "s"},   {0x1E9E, "SS"},  {0x0132, "IJ"},  {0x0133, "ij"},
};

// Letters of other scripts by their usual Latin spelling, for words the code
// page cannot show whole: Greek (lower case from 03B1, upper from 0391) and
// Cyrillic (lower case from 0430, upper from 0410, then the Ukrainian and
// Belarusian letters).
constexpr const char* kGreekLower[25] = {
    "a", "b", "g", "d", "e", "z", "e", "th", "i", "k", "l", "m", "n",
    "x", "o", "p", "r", "s", "s", "t", "y", "ph", "ch", "ps", "o",
};
constexpr const char* kCyrillicLower[32] = {
    "a", "b", "v", "g", "d", "e", "zh", "z", "i", "y", "k", "l", "m", "n", "o", "p",
    "r", "s", "t", "u", "f", "kh", "ts", "ch", "sh", "shch", "", "y", "", "e", "yu", "ya",
};
constexpr StandIn kOtherLetters[] = {
    {0x0451, "yo"}, {0x0401, "Yo"}, {0x0454, "ye"}, {0x0404, "Ye"}, {0x0456, "i"}, {0x0406, "I"},
    {0x0457, "yi"}, {0x0407, "Yi"}, {0x0491, "g"},  {0x0490, "G"},  {0x045E, "u"}, {0x040E, "U"},
    {0x00DF, "ss"}, {0x00E6, "ae"}, {0x00C6, "AE"}, {0x00E5, "a"},  {0x00C5, "A"},
};

// Shows nothing: dropped without counting.
bool invisible(char32_t ch) {
    return ch == 0x00AD || ch == 0x200B || ch == 0x200C || ch == 0x200D || ch == 0x2060 ||
           ch == 0xFEFF;
}

// The code page's byte for ch, unless that byte is card markup: the glyphs of
// 01h, 03h and 0Ah would read as a link start, a link end and a line end. The
// other pictures of control bytes (§ 15h, ¶ 14h, the arrows) are characters
// like any other in card text.
int exactByte(char32_t ch) {
    const int b = unicodeToCp437Exact(ch);
    return b == format::kSymLinkStart || b == format::kSymLinkEnd || b == format::kSymLineEnd ? -1
                                                                                              : b;
}

const char* standIn(char32_t ch) {
    for (const auto& s : kStandIns) {
        if (s.ch == ch) return s.text;
    }
    return nullptr;
}

// The compatibility decomposition without marks (é -> e, ﬁ -> fi, ① -> 1), when
// every part of it is in the code page.
bool decomposed(char32_t ch, std::string& out) {
    utf8proc_int32_t parts[16];
    int boundClass = 0;
    const auto n = utf8proc_decompose_char(
        static_cast<utf8proc_int32_t>(ch), parts, 16,
        static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT | UTF8PROC_STRIPMARK |
                                       UTF8PROC_LUMP),
        &boundClass);
    // The library returns the length it needs when that exceeds the buffer, and the parts are then
    // incomplete. Zero means that stripping left nothing, as for a combining mark alone, which
    // appendOne deals with after this call.
    if (n <= 0 || n > 16) return false;
    // Collected apart from out, so that a character with one part that cannot be shown leaves
    // nothing half written. Š gives S and a caron, the caron is stripped, and "S" is appended.
    std::string made;
    for (utf8proc_ssize_t i = 0; i < n; ++i) {
        const auto part = static_cast<char32_t>(parts[i]);
        const int b = exactByte(part);
        if (b >= 0) {
            made += static_cast<char>(b);
        } else if (const char* s = standIn(part)) {
            made += s;
        } else {
            return false;
        }
    }
    if (made.empty()) return false;
    out += made;
    return true;
}

void appendOne(std::string& out, char32_t ch, CharCounts& counts) {
    if (ch >= 0x20 && ch < 0x7F) {
        out += static_cast<char>(ch);
        return;
    }
    if (invisible(ch)) return;
    if (const int b = exactByte(ch); b >= 0 && ch != 0x00A0) {
        out += static_cast<char>(b);
        return;
    }
    if (const char* s = standIn(ch)) {
        out += s;
        ++counts.replaced;
        return;
    }
    if (decomposed(ch, out)) {
        ++counts.replaced;
        return;
    }
    // A combining mark alone: the letter before it stays, without the mark.
    const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(ch));
    if (category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC ||
        category == UTF8PROC_CATEGORY_ME) {
        ++counts.replaced;
        return;
    }
    out += '?';
    ++counts.lost;
}

bool isLetter(char32_t ch) {
    const auto c = utf8proc_category(static_cast<utf8proc_int32_t>(ch));
    return c == UTF8PROC_CATEGORY_LU || c == UTF8PROC_CATEGORY_LL || c == UTF8PROC_CATEGORY_LT ||
           c == UTF8PROC_CATEGORY_LM || c == UTF8PROC_CATEGORY_LO;
}

// A letter in Latin letters, capitalised as it is; false when there is none.
bool latinLetter(char32_t ch, std::string& out) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
        return true;
    }
    const auto capital = [&](const char* lower) {
        std::string s = lower;
        if (!s.empty()) s[0] = static_cast<char>(s[0] - 'a' + 'A');
        out += s;
        return true;
    };
    if (ch >= 0x03B1 && ch <= 0x03C9) return out += kGreekLower[ch - 0x03B1], true;
    if (ch >= 0x0391 && ch <= 0x03A9 && ch != 0x03A2) return capital(kGreekLower[ch - 0x0391]);
    if (ch >= 0x0430 && ch <= 0x044F) return out += kCyrillicLower[ch - 0x0430], true;
    if (ch >= 0x0410 && ch <= 0x042F) return capital(kCyrillicLower[ch - 0x0410]);
    for (const auto& l : kOtherLetters) {
        if (l.ch == ch) return out += l.text, true;
    }
    if (const char* s = standIn(ch)) {
        if (std::all_of(s, s + std::strlen(s), [](char c) { return c > 0 && c < 0x7F; }))
            return out += s, true;
    }
    return false;
}

// A letter of a word the code page cannot show whole: its base letters, the
// marks stripped, in Latin letters.
void appendAsciiLetter(std::string& out, char32_t ch, CharCounts& counts) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
        return;
    }
    utf8proc_int32_t parts[16];
    int boundClass = 0;
    auto n = utf8proc_decompose_char(
        static_cast<utf8proc_int32_t>(ch), parts, 16,
        static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT | UTF8PROC_STRIPMARK |
                                       UTF8PROC_LUMP),
        &boundClass);
    if (n <= 0 || n > 16) {
        parts[0] = static_cast<utf8proc_int32_t>(ch);
        n = 1;
    }
    std::string made;
    for (utf8proc_ssize_t i = 0; i < n; ++i) {
        if (!latinLetter(static_cast<char32_t>(parts[i]), made)) {
            out += '?';
            ++counts.lost;
            return;
        }
    }
    out += made;
    ++counts.replaced;
}

// A word holding a letter the code page lacks is shown in Latin letters as a
// whole, so that no word mixes scripts or half its accents.
bool needsLatin(std::string_view word) {
    for (std::size_t pos = 0; pos < word.size();) {
        if (static_cast<unsigned char>(word[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const auto one = tool::utf8Decode(word, pos);
        if (one.length == 0) return false;
        if (isLetter(one.ch) && exactByte(one.ch) < 0) return true;
        pos += one.length;
    }
    return false;
}

// high is null or a table of 96 entries for the bytes A0h to FFh, in which 0 means that the byte
// is its own code point. Bytes from 80h to 9Fh never reach the table and also keep their value.
std::string eightBitToUtf8(std::string_view text, const char32_t* high) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            // With the ISO-8859-15 table, A4h reads entry 4 and becomes U+20AC, the euro sign,
            // while E9h reads entry 73, finds 0 and stays U+00E9.
            const char32_t ch = high && b >= 0xA0 && high[b - 0xA0] ? high[b - 0xA0] : b;
            appendUtf8(out, ch);
        }
    }
    return out;
}

// Where ISO-8859-15 differs from ISO-8859-1 (A0h-BFh; 0 keeps the byte's value).
constexpr char32_t kLatin9[32] = {
    0, 0, 0, 0, 0x20AC, 0, 0x0160, 0, 0x0161, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0x017D, 0, 0,      0, 0x017E, 0, 0, 0, 0x0152, 0x0153, 0x0178, 0,
};

}  // namespace

void appendCp437(std::string& out, std::string_view utf8, CharCounts& counts) {
    bool latin = false;  // the current word is shown in Latin letters
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[pos]);
        if (pos == 0 || b == ' ' || utf8[pos - 1] == ' ') {
            const auto end = utf8.find(' ', pos + 1);
            latin = b != ' ' &&
                    needsLatin(utf8.substr(pos, end == std::string_view::npos ? end : end - pos));
        }
        if (b >= 0x20 && b < 0x7F) {
            out += utf8[pos++];
            continue;
        }
        const auto one = tool::utf8Decode(utf8, pos);
        if (one.length == 0) {
            out += '?';
            ++counts.lost;
            ++pos;
            continue;
        }
        if (latin && isLetter(one.ch)) appendAsciiLetter(out, one.ch, counts);
        else appendOne(out, one.ch, counts);
        pos += one.length;
    }
}

std::size_t displayColumns(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto one = tool::utf8Decode(utf8, pos);
        if (one.length == 0) {
            ++n;
            ++pos;
            continue;
        }
        const int w = one.ch < 0x80 ? 1 : utf8proc_charwidth(static_cast<utf8proc_int32_t>(one.ch));
        n += w > 0 ? static_cast<std::size_t>(w) : 0;
        pos += one.length;
    }
    return n;
}

std::string toCp437(std::string_view utf8, CharCounts& counts) {
    std::string out;
    out.reserve(utf8.size());
    appendCp437(out, utf8, counts);
    return out;
}

std::string latin1ToUtf8(std::string_view text) { return eightBitToUtf8(text, nullptr); }

std::string latin9ToUtf8(std::string_view text) {
    // Only A0h-BFh differ; the table is indexed from A0h.
    static const auto table = [] {
        // All 96 entries are needed although only the first 32 are filled, because bytes up to FFh
        // index the table as far as 95. The zeros left in the rest keep C0h to FFh at their own
        // values.
        std::array<char32_t, 96> t{};
        for (int i = 0; i < 32; ++i) t[static_cast<std::size_t>(i)] = kLatin9[i];
        return t;
    }();
    return eightBitToUtf8(text, table.data());
}

}  // namespace lv::import
