#pragma once
// The PC's display: the firmware's video services (mode, page, cursor,
// teletype), screen memory by segment, the CRT status port and the interrupt
// flag for the retrace wait, and the display's size. MemoryPc (tests) and
// TerminalPc (the lv program) provide it.

#include <cstddef>
#include <cstdint>

#include "pc/TextMode.h"

namespace lv {

constexpr std::uint16_t kColourSegment = 0xB800;
constexpr std::uint16_t kMonoSegment = 0xB000;
constexpr std::size_t kSegmentBytes = 0x8000;  // 8 pages of 4096 bytes at 80 x 25
constexpr std::uint16_t kCrtStatusPort = 0x3DA;

class PcScreen {
public:
    virtual ~PcScreen() = default;

    // INT 10h: 0Fh mode and displayed page, 03h/02h cursor of a page, 0Eh teletype.
    virtual std::uint8_t videoMode() = 0;
    virtual std::uint8_t videoPage() = 0;
    // Cursor positions are 16 bits wide: a screen may be wider than 255 cells.
    virtual void getCursor(std::uint8_t page, std::uint16_t& col, std::uint16_t& row) = 0;
    virtual void setCursor(std::uint8_t page, std::uint16_t col, std::uint16_t row) = 0;

    // The text screen's size (the firmware's columns and rows of the mode): 80 x 25
    // unless a size was set. Rows lie one after another, cols * 2 bytes each.
    virtual CellSize screenSize() { return {kClassicCols, kClassicRows}; }
    // The size the display can show whole (a terminal's size); the screen's own
    // where the display is the screen.
    virtual CellSize displaySize() { return screenSize(); }
    // Sets the text screen's size (a mode set that keeps the cells both sizes
    // have, blanks in 07h elsewhere); each page then takes pageBytes(size).
    virtual void setScreenSize(CellSize) {}
    // The screen cells the display shows now: all of them unless it is smaller.
    virtual CellArea viewArea() {
        const CellSize s = screenSize();
        return {0, 0, s.cols - 1, s.rows - 1};
    }
    virtual void teletype(std::uint8_t ch) = 0;
    // 0Ah at the cursor, then the cursor moved on as teletype moves it: the
    // byte's glyph, also for the bell, backspace, CR and LF that teletype acts on.
    virtual void teletypeGlyph(std::uint8_t ch) = 0;

    // Screen memory: kSegmentBytes bytes at kColourSegment or kMonoSegment.
    virtual std::uint8_t* segment(std::uint16_t seg) = 0;
    // A terminal wider than the screen: the character that a row of the screen
    // continues with at column col left (below 0) or right (79 and beyond) of
    // it, as the terminal had it when the viewer started; the viewer never
    // writes there. 0 where the terminal has no such cell.
    virtual std::uint8_t charBesideScreen(int /*col*/, int /*row*/) { return 0; }

    // CRT status port (bit 0: retrace under way) and the maskable interrupt flag.
    virtual std::uint8_t inPort(std::uint16_t port) = 0;
    virtual void disableInterrupts() = 0;
    virtual void enableInterrupts() = 0;

    // The cells the user works in now (the current window). A display that cannot
    // show the whole screen shows the part that holds them.
    virtual void focusArea(const CellArea&) {}
};

// The display the viewer draws on; installed before the window system starts.
PcScreen& pcScreen();
void installScreen(PcScreen& screen);

}  // namespace lv
