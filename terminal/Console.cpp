/*
 * Collects characters as UTF-8 or ASCII and normally writes them out at each newline; between hold
 * and release, newlines write nothing and the text waits.
 */
#include "terminal/internal/Console.h"

#include "base/Cp437.h"
#include "terminal/TerminalState.h"

namespace lv {

void Console::put(std::uint8_t ch) {
    if (ch != '\r' && ch != '\n' && ch != '\b' && ch != '\a') {
        putGlyph(ch);
        return;
    }
    text() += static_cast<char>(ch);
    if (ch == '\n' && !held_) flush();
}

void Console::putGlyph(std::uint8_t ch) {
    if (utf8_) text() += cp437Utf8(ch);
    else text() += cp437Ascii(ch);
}

void Console::flush() {
    if (line_.empty()) return;
    TerminalState::writeAll(fd_, line_);
    line_.clear();
}

void Console::hold() {
    // An unfinished line goes out first, so it stays ahead of the held text.
    flush();
    held_ = true;
}

void Console::release() {
    held_ = false;
    if (!later_.empty()) TerminalState::writeAll(fd_, later_);
    later_.clear();
}

}  // namespace lv
