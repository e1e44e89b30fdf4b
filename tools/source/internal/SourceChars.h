#pragma once
// Characters of one source line, as the author wrote them: UTF-8 read into code
// points with their columns, '\' escapes resolved ("\x" and two hex digits is a
// code page 437 byte, "\x" without them an error, '\' before any other character
// takes it literally), and
// each character's code page 437 byte.

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/common/Diagnostics.h"

namespace lv::tool {

struct SourceChar {
    char32_t ch = 0;       // the character (for \xHH, the one the byte shows)
    int byte = -1;         // its code page 437 byte; -1 when it has none
    bool escaped = false;  // written with '\'
    SourcePos at;
};

class SourceChars {
public:
    // text is the part of line `line` that begins at column `column`.
    SourceChars(std::string_view text, int line, int column, Diagnostics& diag);

    bool atEnd() const { return pos_ >= text_.size(); }
    SourcePos pos() const { return {line_, column_}; }
    // The next character as written, before escapes: '\\' for an escape.
    // 0 at the end and for malformed UTF-8.
    char32_t peek() const;
    // Steps over one unescaped character (after peek).
    void skip();
    // The next character with its escape resolved. Malformed UTF-8, a '\' at the
    // end of the line and a character outside the code page are reported here
    // and give byte -1 (a raw control character as well).
    SourceChar next();
    // Steps over the characters from here on that stand for themselves (printable
    // ASCII other than '\\' and the brackets of a link) and gives them, as written.
    std::string_view takePlain();
    // What is left of the line, as written.
    std::string_view rest() const { return text_.substr(pos_); }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_;
    int column_;
    Diagnostics& diag_;
};

// Removes blanks (spaces and tabs) from the end of a line, but not one written
// as "\ " (an escaped blank).
std::string_view trimTrailingBlanks(std::string_view line);

// Reads plain text (a title, a keyword) into code page 437 bytes: escapes
// resolved, no markup. A tab or a zero byte is an error (`what` names the
// text in the message). False after an error.
bool readPlainText(std::string_view text, SourcePos start, const char* what, Diagnostics& diag,
                   std::string& out);

// "U+263A" and the character itself, for messages.
std::string describeChar(char32_t ch);

}  // namespace lv::tool
