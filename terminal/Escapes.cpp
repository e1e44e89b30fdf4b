/*
 * Appends terminal control sequences to a string the caller owns; nothing is written to the
 * terminal here and no state is kept, so the caller decides when and in what order the bytes go
 * out. Rows and columns come in counted from 0 and are sent counted from 1.
 */
#include "terminal/internal/Escapes.h"

#include "terminal/Sgr.h"

namespace lv {

namespace {

// CSI n final, with n left out where it is 1, the default.
void appendCsi(std::string& out, int n, char final) {
    out += "\x1b[";
    if (n != 1) appendNumber(out, n);
    out += final;
}

}  // namespace

// Column 4 of row 0 gives ESC [ 1 ; 5 H, column 0 of row 4 gives ESC [ 5 H, and the top left
// corner just ESC [ H.
void escCursorTo(std::string& out, int col, int row) {
    out += "\x1b[";
    if (row != 0 || col != 0) appendNumber(out, row + 1);
    if (col != 0) {
        out += ';';
        appendNumber(out, col + 1);
    }
    out += 'H';
}

void escCursorRight(std::string& out, int n) { appendCsi(out, n, 'C'); }

void escCursorLeft(std::string& out, int n) { appendCsi(out, n, 'D'); }

void escScrollRegion(std::string& out, int top, int bottom) {
    out += "\x1b[";
    appendNumber(out, top + 1);
    out += ';';
    appendNumber(out, bottom + 1);
    out += 'r';
}

void escScrollRegionReset(std::string& out) { out += "\x1b[r"; }

// The literal is split because a hex escape takes every hex digit after it: \x1b7 would be one
// character.
void escSaveCursor(std::string& out) { out += "\x1b" "7"; }

void escRestoreCursor(std::string& out) { out += "\x1b" "8"; }

void escReverseIndex(std::string& out) { out += "\x1bM"; }

void escEraseCells(std::string& out, int n) { appendCsi(out, n, 'X'); }

void escEraseToRowEnd(std::string& out) { out += "\x1b[K"; }

void escEraseToEnd(std::string& out) { out += "\x1b[J"; }

void escEraseToRowStart(std::string& out) { out += "\x1b[1K"; }

void escEraseFromStart(std::string& out) { out += "\x1b[1J"; }

void escEraseRow(std::string& out) { out += "\x1b[2K"; }

void escEraseAll(std::string& out) { out += "\x1b[2J"; }

void escCursorVisible(std::string& out, bool visible) { out += visible ? "\x1b[?25h" : "\x1b[?25l"; }

void escAlternateScreen(std::string& out, bool on) { out += on ? "\x1b[?1049h" : "\x1b[?1049l"; }

// Saves the terminal's own setting before changing it, so that switching off restores that
// setting.
void escAltSendsEscape(std::string& out, bool on) {
    out += on ? "\x1b[?1036s\x1b[?1036h" : "\x1b[?1036r";
}

void escApplicationKeypad(std::string& out, bool on) { out += on ? "\x1b=" : "\x1b>"; }

void escAutowrap(std::string& out, bool on) { out += on ? "\x1b[?7h" : "\x1b[?7l"; }

void escMouseReports(std::string& out, bool on) {
    out += on ? "\x1b[?1000h\x1b[?1006h" : "\x1b[?1006l\x1b[?1000l";
}

void escSgr(std::string& out, const std::string& params) {
    out += "\x1b[";
    out += params;
    out += 'm';
}

}  // namespace lv
