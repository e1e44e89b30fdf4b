#pragma once
// The PC the viewer runs on: firmware video and keyboard services, screen memory,
// the CRT status port, DOS files and the heap. Everything above this interface is
// the same on every PC; MemoryPc (tests) and TerminalPc (the lv program) provide it.

#include <cstddef>
#include <cstdint>

#include "pc/TextMode.h"

namespace lv {

// In-memory path buffers are sized for POSIX paths, not for DOS's 80 bytes.
constexpr std::size_t kPathMax = 4096;

constexpr std::uint16_t kColourSegment = 0xB800;
constexpr std::uint16_t kMonoSegment = 0xB000;
constexpr std::size_t kSegmentBytes = 0x8000;  // 8 pages of 4096 bytes at 80 x 25
constexpr std::uint16_t kCrtStatusPort = 0x3DA;

// fileReadAt's answer for an offset that is no place in a file.
constexpr std::int32_t kFileBadPosition = -2;

enum class OpenMode : std::uint8_t { readOnly, readWrite, create };
enum class SeekOrigin : std::uint8_t { start, current, end };
// What a name stands for, as the DOS file attributes tell it: nothing, a file, a folder.
enum class FileKind : std::uint8_t { none, file, directory };

// A mouse report in cells of the screen.
struct MouseEvent {
    enum class Kind : std::uint8_t { press, release, wheelUp, wheelDown };
    Kind kind = Kind::press;
    std::uint8_t button = 0;   // press and release: 0 left, 1 middle, 2 right
    std::uint16_t col = 0;
    std::uint16_t row = 0;
};

// A size in cells.
struct CellSize {
    int cols = 0;
    int rows = 0;
    bool operator==(const CellSize&) const = default;
};

// Screen cells, bounds inclusive.
struct CellArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const CellArea&) const = default;
};

// How the program uses the mouse: not at all; reporting assumed already on
// (nothing sent to switch it on or off: it is left on); or switched on, and
// off again when the program ends.
enum class MouseUse : std::uint8_t { none, assumeOn, switchOn };

class Pc {
public:
    virtual ~Pc() = default;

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
    // True once after the display changed its size; a waiting keyboard wakes for it
    // (keyWaiting and mouseWaiting answer false while it is pending).
    virtual bool resizeWaiting() { return false; }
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

    // INT 16h: 01h tells whether a keystroke waits (and its code, left in the
    // buffer); 00h removes and returns it. Codes are scan * 256 + character.
    virtual bool keyWaiting(std::uint16_t& code) = 0;
    virtual std::uint16_t readKey() = 0;

    // The mouse driver (INT 33h on the PC). Its reports come in order among the
    // keystrokes: while one is next, keyWaiting answers false and mouseWaiting
    // gives it (removing it). A PC without a mouse has none.
    virtual void useMouse(MouseUse) {}
    virtual bool mouseWaiting(MouseEvent&) { return false; }

    // The cells the user works in now (the current window). A display that cannot
    // show the whole screen shows the part that holds them.
    virtual void focusArea(const CellArea&) {}

    // DOS files, binary. Handles are >= 0; failures give -1 (or false).
    virtual int fileOpen(const char* name, OpenMode mode) = 0;
    virtual bool fileClose(int handle) = 0;
    virtual std::int32_t fileRead(int handle, void* buf, std::uint16_t count) = 0;
    virtual std::int32_t fileWrite(int handle, const void* buf, std::uint16_t count) = 0;
    virtual std::int32_t fileSeek(int handle, std::int32_t offset, SeekOrigin origin) = 0;
    // Reads up to count bytes at offset from the start, leaving the file position
    // alone (one call, where a seek and a read would take two): the bytes read,
    // fewer at the end of the file; -1 when the read fails, kFileBadPosition when
    // offset is no place in a file.
    virtual std::int32_t fileReadAt(int handle, void* buf, std::size_t count,
                                    std::int32_t offset) = 0;
    // Canonical absolute path of a name, whether or not the file exists.
    // False when the name cannot be completed or the result does not fit.
    virtual bool fullPath(const char* name, char* out, std::size_t outSize) = 0;
    // Whether name is a file that can be opened for reading, a folder, or neither.
    virtual FileKind fileKind(const char* name) = 0;

    // Heap: null when exhausted.
    virtual void* heapAlloc(std::size_t bytes) = 0;
    virtual void heapFree(void* block) = 0;
};

// The PC that the viewer talks to; one is installed before the viewer runs.
Pc& pc();
void installPc(Pc& machine);

}  // namespace lv
