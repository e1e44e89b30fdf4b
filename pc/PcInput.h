#pragma once
// The PC's input: the firmware keyboard, the mouse driver, and the display's
// word that its size changed, all in the order they happened. MemoryPc (tests)
// and TerminalPc (the lv program) provide it.

#include <cstdint>

#include "pc/Mouse.h"

namespace lv {

class PcInput {
public:
    virtual ~PcInput() = default;

    // INT 16h: 01h tells whether a keystroke waits (and its code, left in the
    // buffer); 00h removes and returns it. Codes are scan * 256 + character.
    virtual bool keyWaiting(std::uint16_t& code) = 0;
    virtual std::uint16_t readKey() = 0;

    // The mouse driver (INT 33h on the PC). Its reports come in order among the
    // keystrokes: while one is next, keyWaiting answers false and mouseWaiting
    // gives it (removing it). A PC without a mouse has none.
    virtual void useMouse(MouseUse) {}
    virtual bool mouseWaiting(MouseEvent&) { return false; }

    // True once after the display changed its size; a waiting keyboard wakes for it
    // (keyWaiting and mouseWaiting answer false while it is pending).
    virtual bool resizeWaiting() { return false; }
};

// The keyboard and mouse the viewer reads; installed before it waits for a key.
PcInput& pcInput();
void installInput(PcInput& input);

}  // namespace lv
