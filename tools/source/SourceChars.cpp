/*
 * Reads source text character by character, turning UTF-8 and backslash escapes into code page 437
 * bytes and reporting faults with their position. SourceChars moves a byte offset and a column
 * together; next() steps forward even after an error, so a loop until atEnd() finishes.
 * readPlainText is such a loop, and trimTrailingBlanks applies the same backslash rule from the
 * end of a line.
 */
#include "tools/source/internal/SourceChars.h"

#include <cstdio>

#include "base/Cp437.h"
#include "tools/common/HexDigit.h"
#include "tools/common/Utf8.h"

namespace lv::tool {

std::string describeChar(char32_t ch) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
    // A control character is shown by its code alone, such as U+0007; a letter gives 'A' (U+0041).
    if (ch < 0x20 || ch == 0x7F) return code;
    std::string out = "'";
    appendUtf8(out, ch);
    return out + "' (" + code + ")";
}

SourceChars::SourceChars(std::string_view text, int line, int column, Diagnostics& diag)
    : text_(text), line_(line), column_(column), diag_(diag) {}

char32_t SourceChars::peek() const { return utf8Decode(text_, pos_).ch; }

void SourceChars::skip() {
    const auto c = utf8Decode(text_, pos_);
    // A malformed sequence has length 0 and is passed one byte at a time. The column counts
    // characters, not bytes.
    pos_ += c.length ? c.length : 1;
    ++column_;
}

std::string_view SourceChars::takePlain() {
    const std::size_t from = pos_;
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        // What passes is one byte and one column each. Bytes from 0x80 up stop the run whether
        // char is signed, being negative, or unsigned, being above 0x7E. The result may be empty,
        // and the caller then has to move on by other means.
        if (c < 0x20 || c > 0x7E || c == '\\' || c == '[' || c == ']') break;
        ++pos_;
    }
    column_ += static_cast<int>(pos_ - from);
    return text_.substr(from, pos_ - from);
}

SourceChar SourceChars::next() {
    SourceChar out;
    out.at = pos();
    const auto c = utf8Decode(text_, pos_);
    if (c.length == 0) {
        diag_.error(out.at, "malformed UTF-8 (the source must be UTF-8 text)");
        ++pos_;
        ++column_;
        return out;
    }
    pos_ += c.length;
    ++column_;
    if (c.ch != '\\') {
        out.ch = c.ch;
        out.byte = unicodeToCp437Exact(c.ch);
        if (out.byte < 0) {
            diag_.error(out.at, c.ch < 0x20 || c.ch == 0x7F
                                    ? "control character " + describeChar(c.ch) + " in the source"
                                    : "character " + describeChar(c.ch) +
                                          " is not in code page 437");
        }
        return out;
    }
    // Set before the checks below, so a faulty escape is marked as escaped too.
    out.escaped = true;
    if (atEnd()) {
        diag_.error(out.at,
                    "'\\' at the end of a line escapes nothing (write \\\\ for a backslash)");
        return out;
    }
    if (text_[pos_] == 'x') {
        // pos_ is at the x, so three bytes must remain before the digits are read. For \x41, hi is
        // 4 and lo is 1: 4 * 16 + 1 = 65, the letter A.
        const int hi = text_.size() - pos_ >= 3 ? hexDigitValue(text_[pos_ + 1]) : -1;
        const int lo = text_.size() - pos_ >= 3 ? hexDigitValue(text_[pos_ + 2]) : -1;
        if (hi >= 0 && lo >= 0) {
            pos_ += 3;
            column_ += 3;
            out.byte = hi * 16 + lo;
            out.ch = cp437ToUnicode(static_cast<std::uint8_t>(out.byte));
            return out;
        }
        // Taken as the letter, a mistyped code would slip into the text unnoticed.
        diag_.error(out.at, "'\\x' wants two hex digits (\\x41 is 'A')");
        // Only the x is passed; whatever follows it is read as ordinary text.
        ++pos_;
        ++column_;
        return out;
    }
    const auto lit = utf8Decode(text_, pos_);
    if (lit.length == 0) {
        diag_.error(pos(), "malformed UTF-8 (the source must be UTF-8 text)");
        ++pos_;
        ++column_;
        return out;
    }
    pos_ += lit.length;
    ++column_;
    out.ch = lit.ch;
    out.byte = unicodeToCp437Exact(lit.ch);
    if (lit.ch == '\t') {
        out.byte = 0x09;  // an escaped tab is the character of code 9, not a stop
    } else if (out.byte < 0) {
        diag_.error(out.at, "character " + describeChar(lit.ch) + " is not in code page 437");
    }
    return out;
}

std::string_view trimTrailingBlanks(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
        std::size_t slashes = 0;
        while (slashes + 1 < line.size() && line[line.size() - 2 - slashes] == '\\') ++slashes;
        if (slashes % 2 == 1) break;
        line.remove_suffix(1);
    }
    return line;
}

bool readPlainText(std::string_view text, SourcePos start, const char* what, Diagnostics& diag,
                   std::string& out) {
    // diag may hold errors from earlier text, so only a rise in the count means failure here. out
    // is appended to and keeps the good characters even then.
    const auto before = diag.errors();
    SourceChars chars(text, start.line, start.column, diag);
    while (!chars.atEnd()) {
        // Catches a raw tab only; an escaped one comes from next() as code 9 and is accepted.
        if (chars.peek() == '\t') {
            diag.error(chars.pos(), std::string("a tab cannot be part of ") + what);
            chars.skip();
            continue;
        }
        const auto c = chars.next();
        if (c.byte == 0) {
            diag.error(c.at, std::string("code 0 cannot be part of ") + what);
        } else if (c.byte > 0) {
            out += static_cast<char>(c.byte);
        }
    }
    return diag.errors() == before;
}

}  // namespace lv::tool
