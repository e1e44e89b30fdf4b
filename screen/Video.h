#pragma once
// Screen cells of the displayed page, the text cursor and the teletype output.
// Every cell primitive either moves memory directly or, with snowCheck set,
// waits for a display retrace before touching each cell so a colour adapter
// shows no snow.

#include <cstddef>
#include <cstdint>


#include "pc/TextMode.h"

namespace lv {

struct Video {
    // First cell of the displayed page (B000h in mode 7, else B800h, + page * 4096).
    std::uint8_t* screenBase = nullptr;
    // The displayed page; every cursor read and set names it.
    std::uint8_t page = 0;
    // Nonzero: every screen access waits for a retrace with interrupts masked.
    std::uint8_t snowCheck = 0;
    // The screen's size in cells, as the PC gives it (80 x 25 in the classic mode).
    int cols = kClassicCols;
    int rows = kClassicRows;
};

extern Video video;

// The cell at column x, row y of the displayed page.
inline std::uint8_t* vidCell(int x, int y) {
    return video.screenBase + (static_cast<std::ptrdiff_t>(y) * video.cols + x) * kCellBytes;
}

// The character at column x of row y as the terminal shows it: the cell of the
// displayed page, and beside the screen the cell of a wider terminal as found;
// 0 where there is neither.
std::uint8_t vidRowChar(int x, int y);

// Asks the firmware for mode, page and screen size, sets the page and screenBase;
// returns the mode.
std::uint8_t vidInit();
// The screen cells the display shows now.
CellArea vidViewArea();
// Absolute cursor position on the displayed page.
void vidGetCursor(std::uint16_t& col, std::uint16_t& row);
// Places the cursor on the displayed page (no clamping; the low bytes of the
// arguments on a screen of at most 256 cells that way).
void vidSetCursor(std::uint16_t col, std::uint16_t row);

// Cell areas are a first cell plus a count of cells, in screen memory or in a
// buffer of the same two-byte form. A count of 0 touches nothing.
void vidSwap(std::uint8_t* a, std::uint8_t* b, std::uint16_t count);
// Overlap-safe when both areas lie in screen memory.
void vidCopy(std::uint8_t* dst, const std::uint8_t* src, std::uint16_t count);
// Exactly count characters of text (zero bytes included) with attr.
void vidPutText(std::uint8_t* dst, const char* text, std::uint8_t attr, std::uint16_t count);
// Exactly count characters of text; attribute bytes stay.
void vidPutChars(std::uint8_t* dst, const char* text, std::uint16_t count);
void vidFill(std::uint8_t* dst, std::uint8_t ch, std::uint8_t attr, std::uint16_t count);
// selector nonzero: the attribute byte of each cell, else the character byte.
void vidFillByte(std::uint8_t* dst, std::uint8_t value, std::uint8_t selector, std::uint16_t count);
// count cells down a column, one row apart.
void vidFillColumn(std::uint8_t* dst, std::uint8_t ch, std::uint8_t attr, std::uint16_t count);
// Each byte up to the terminating zero through the firmware teletype.
void vidTeletype(const char* text);

// Each byte as its glyph, none acted on: text from outside, such as a file name,
// cannot ring the bell or overwrite the line.
void vidTeletypeGlyphs(const char* text);

// Tests: page 0, snowCheck 0, screenBase at B800h:0000h of the installed PC, its size.
void vidReset();

}  // namespace lv
