#pragma once
// Every escape sequence lv sends the terminal apart from the colours (Sgr): the
// cursor, scrolling, erasing and the modes of full-screen mode, each appended to
// out. Rows and columns are 0-based here; the sequences count from 1.

#include <string>

namespace lv {

// The cursor to (col, row), in the shortest form (ESC [ H for the top left cell).
void escCursorTo(std::string& out, int col, int row);
// The cursor n columns right or left on its row.
void escCursorRight(std::string& out, int n);
void escCursorLeft(std::string& out, int n);
// Scrolling rows top to bottom (inclusive); setting it homes the cursor.
void escScrollRegion(std::string& out, int top, int bottom);
// The scroll region back to the whole terminal.
void escScrollRegionReset(std::string& out);
// Saves the cursor's place and the pen (DECSC); restoring (DECRC) puts both back.
void escSaveCursor(std::string& out);
void escRestoreCursor(std::string& out);
// Moves the cursor up a row, scrolling the region down at its top.
void escReverseIndex(std::string& out);
// Blanks n cells from the cursor in the current colours; the cursor stays.
void escEraseCells(std::string& out, int n);
// Blanks from the cursor to the end of its row, or of the terminal.
void escEraseToRowEnd(std::string& out);
void escEraseToEnd(std::string& out);
// Blanks from the start of the cursor's row, or of the terminal, to the cursor
// (inclusive).
void escEraseToRowStart(std::string& out);
void escEraseFromStart(std::string& out);
// Blanks the cursor's row.
void escEraseRow(std::string& out);
void escEraseAll(std::string& out);
void escCursorVisible(std::string& out, bool visible);
// Terminal modes, each switched on (true) or off again (false).
// The alternate screen (the normal screen's text kept apart meanwhile).
void escAlternateScreen(std::string& out, bool on);
// Alt sends ESC before the key rather than an 8-bit character: on saves the
// user's own setting first, off puts it back.
void escAltSendsEscape(std::string& out, bool on);
// The keypad sends its application sequences, so its digits are told apart.
void escApplicationKeypad(std::string& out, bool on);
// Writing the last cell of a row moves on to the next (and may scroll).
void escAutowrap(std::string& out, bool on);
// Mouse reports of clicks and the wheel, in the SGR encoding.
void escMouseReports(std::string& out, bool on);
// SGR with the given parameters ("1;31;44"), leaving what they do not name as it is.
void escSgr(std::string& out, const std::string& params);

}  // namespace lv
