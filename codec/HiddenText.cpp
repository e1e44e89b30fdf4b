/*
 * Splits a link's hidden text into a file name and a card number or keyword, and composes such
 * text for links into other card files. Parsing copies the name up to the comma into a fixed
 * buffer, then the two characters after it choose between number and keyword. The composer writes
 * forms the parser reads, falling back to the bare name.
 */
#include "codec/HiddenText.h"

#include <algorithm>

#include "cardfile/Format.h"
#include "cardfile/Path.h"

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
        // Past 79 characters the loop goes on without storing, so the returned pointer still
        // reaches the separator and the zero always fits.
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
    // Wraps modulo 65536: "40000" comes back as -25536.
    for (; *p >= '0' && *p <= '9'; ++p) value = static_cast<std::uint16_t>(value * 10u + (*p - '0'));
    if (negative) value = static_cast<std::uint16_t>(0u - value);
    return static_cast<std::int16_t>(value);
}

}  // namespace

std::int16_t parseLinkText(char* name, char* keyword, std::int16_t& number, const char* text) {
    number = 1;
    const char* rest = copyField(name, text, ',');
    // keyword stays unwritten whenever 4 is returned, so callers must test the result before
    // reading it.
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
    // A comma would cut the name short when parsed; the 4 leaves room for the extension.
    if (file.empty() || !printable(file) || file.find(',') != std::string::npos ||
        file.size() + 4 > format::kKeywordMax)
        return {};
    const std::string name = file.find('.') == std::string::npos ? file : file + kCardFileExt;
    if (keyword.empty() || !printable(keyword)) return name;
    // The explicit K= keeps a keyword such as "N=5" from being parsed as a card number.
    std::string text = name + ",K=" + keyword;
    return text.size() <= format::kKeywordMax ? text : name;
}

int isWordChar(int ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                   ch == '_'
               ? 1
               : 0;
}

}  // namespace lv
