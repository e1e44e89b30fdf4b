#include "card/LinkText.h"

#include <algorithm>
#include <cstring>

#include "card/CardLoad.h"
#include "card/Decoder.h"
#include "cardfile/Format.h"
#include "cardfile/Path.h"
#include "screen/Video.h"
#include "viewer/Viewer.h"

namespace lv {

namespace {

constexpr std::size_t kTextMax = kLinkTextSize - 1;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Copies text up to the first `stop` (or its end) into out, cut to 79 characters.
// Returns where the copy stopped in text.
const char* copyField(char* out, const char* text, char stop) {
    std::size_t k = 0;
    for (; *text && *text != stop; ++text) {
        if (k < kTextMax) out[k++] = *text;
    }
    out[k] = 0;
    return text;
}

// Decimal value after leading blanks and an optional sign, in 16 bits.
std::int16_t parseNumber(const char* p) {
    while (isBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    std::uint16_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = static_cast<std::uint16_t>(value * 10u + (*p - '0'));
    if (negative) value = static_cast<std::uint16_t>(0u - value);
    return static_cast<std::int16_t>(value);
}

}  // namespace

char* linkText(Viewer& v, char* out, std::int16_t link) {
    out[0] = 0;
    if (link < 0 || link >= v.links.count) return out;
    // The link is found by its place among the links the table builder recorded for
    // its line, not by its column: links with an empty shown text share a column.
    const bool bar = link < v.barLinks;
    const LinkEntry& wanted = linkAt(v, link);
    int place = link;
    if (!bar) {
        place = 0;
        for (int j = link - 1; j >= v.barLinks && linkAt(v, j).line == wanted.line; --j) ++place;
    }

    decodeAtLine(v, wanted.line, bar);
    char hidden[kLinkTextSize];
    std::size_t k = 0;
    bool open = false;
    bool pastLine = false;  // an open link runs on into the next line
    int recorded = 0;
    for (std::int16_t s = decodeNext(); s >= 0; s = decodeNext()) {
        if (s == format::kSymLinkStart) {
            if (pastLine) break;  // a link of the next line
            if (decodeNext() < 0 || decodeNext() < 0) break;
            // Hidden text runs to its terminator whatever it holds, as the table
            // builder reads it.
            k = 0;
            for (s = decodeNext(); s >= 0 && s < format::kSymHiddenEnd; s = decodeNext())
                if (k < kTextMax) hidden[k++] = static_cast<char>(s);
            if (s < 0) break;
            open = true;
        } else if (s == format::kSymLinkEnd) {
            if (!open) continue;
            open = false;
            if (recorded++ == place) {
                std::memcpy(out, hidden, k);
                out[k] = 0;
                return out;
            }
        } else if (s == format::kSymLineEnd) {
            if (!bar) {
                if (!open) break;
                pastLine = true;
            }
            decodeAlign();
        }
    }
    return out;
}

std::int16_t parseLinkText(char* name, char* keyword, std::int16_t& number, const char* text) {
    number = 1;
    const char* rest = copyField(name, text, ',');
    if (*rest != ',') return 4;
    ++rest;
    if (upper(rest[0]) == 'N' && rest[1] == '=') {
        number = parseNumber(rest + 2);
        return 4;
    }
    if (upper(rest[0]) == 'K' && rest[1] == '=') rest += 2;
    copyField(keyword, rest, 0);
    return 5;
}

std::string otherFileLinkText(const std::string& file, const std::string& keyword) {
    const auto printable = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    };
    if (file.empty() || !printable(file) || file.find(',') != std::string::npos ||
        file.size() + 4 > format::kKeywordMax)
        return {};
    const std::string name = file.find('.') == std::string::npos ? file : file + kCardFileExt;
    if (keyword.empty() || !printable(keyword)) return name;
    std::string text = name + ",K=" + keyword;
    return text.size() <= format::kKeywordMax ? text : name;
}

int isWordChar(int ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                   ch == '_'
               ? 1
               : 0;
}

char* screenWord(std::int16_t x, std::int16_t y, char* out) {
    out[0] = 0;
    if (x < 0 || x >= video.cols || y < 0 || y >= video.rows) return out;
    // The row is the terminal's: on a wider one a word runs on beside the
    // screen's columns, and the row ends where the terminal's does.
    auto at = [y](int col) { return isWordChar(vidRowChar(col, y)); };
    int col = x;
    if (!at(col) && at(col - 1)) --col;
    if (at(col)) {
        while (at(col - 1)) --col;
    } else {
        ++col;
    }
    std::size_t k = 0;
    // A word longer than a keyword is cut to its 79 characters.
    for (; at(col) && k < kTextMax; ++col) out[k++] = static_cast<char>(vidRowChar(col, y));
    out[k] = 0;
    return out;
}

}  // namespace lv
