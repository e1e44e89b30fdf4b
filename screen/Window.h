#pragma once
// The window stack: overlapping windows with frames, titles, per-window cursors
// and save-under buffers, over a root window that stands for the screen as found.

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/WindowFlags.h"
#include "pc/TextMode.h"
#include "screen/Rect.h"

namespace lv {

// Attribute bytes by role.
using ColourSet = std::array<std::uint8_t, 7>;
enum ColourRole : std::size_t {
    kColFrame = 0,
    kColText = 1,
    kColTitle = 2,
    kColSelected = 3,
    kColLink = 4,
};

struct Window {
    char* title = nullptr;             // own copy; null when the copy could not be made
    std::uint8_t* saveBuf = nullptr;   // outer.width * outer.height cells, with kSaveUnder only
    Window* prev = nullptr;            // one place lower; null at the bottom
    Window* next = nullptr;            // one place higher; null at the top
    std::uint8_t mark = 0;             // overlap mark of the last close or raise
    ColourSet colours{};
    Rect saveRect;                     // always equal to outer
    Rect outer;                        // frame included
    Rect inner;                        // interior
    std::int16_t curCol = 0;           // cursor relative to inner while not current
    std::int16_t curRow = 0;
    std::uint16_t flags = 0;           // bits 0-3 frame style, kSaveUnder
};

inline std::uint8_t frameStyle(const Window& w) { return w.flags & kFrameStyleMask; }
inline bool hasSaveUnder(const Window& w) { return (w.flags & kSaveUnder) != 0; }

// The stack, bottom (the root) to top, and the colour sets it opens windows in.
struct WindowStack {
    Window* root = nullptr;
    Window* bottom = nullptr;
    Window* top = nullptr;
    Window* current = nullptr;   // the window the viewport is the interior of
    ColourSet rootColours{};     // 07 0F 0F 70 07 07 70
    ColourSet errorColours{};    // 4F 4F 40 04 40 4F 70; mode 7: 70 70 70 0F 70 70 07
};

extern WindowStack winStack;

// Starts the stack with the screen as found as root; returns the video mode.
std::uint8_t winStart();
// x or y kCentre (-3) centres, kAtCursor (-2) takes the cursor's position.
// Returns the new top and current window, or null when out of memory (the
// stack and the screen are then as before).
Window* winOpen(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, const char* title,
                std::uint16_t flags, const ColourSet& colours);
// Takes the window off the screen (its save-under comes back) and frees it.
void winClose(Window* win);
// Brings the window to the top and makes it current.
void winRaise(Window* win);
// Makes the window current: the viewport becomes its interior, cursors swap.
void winSelect(Window* win);
// Swaps the save buffer with the screen cells of outer (save-under windows only).
void winExchange(Window* win);
// 0 for an argument takes the window's own value; fillAttr 0xFF leaves the interior.
void winDraw(Window* win, std::uint8_t style, std::uint8_t frameAttr, std::uint8_t fillAttr,
             std::uint8_t titleAttr);
void winSetRects(Window* win, int x, int y, int w, int h);
// Gives the screen another size (the PC keeps the cells both sizes have) while only
// the root is open; the root, the viewport and the video state follow. Does
// nothing with other windows open or when the size is the screen's already.
void winScreenSize(CellSize size);
// 1 when two different windows' save rectangles share a cell, else 0.
int winOverlap(const Window* a, const Window* b);

// Tests: forgets the stack (blocks belong to the PC's heap) and restores the
// default colour sets.
void winReset();

}  // namespace lv
