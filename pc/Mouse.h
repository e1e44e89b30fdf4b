#pragma once
// The mouse as the PC's driver gives it: what the program asks of it and the
// reports it hands over among the keystrokes (PcInput::useMouse, mouseWaiting).
// The way from the terminal to the viewer's links is in docs/architecture.md,
// "The mouse".

#include <cstdint>

namespace lv {

// A mouse report in cells of the screen.
struct MouseEvent {
    enum class Kind : std::uint8_t { press, release, wheelUp, wheelDown };
    Kind kind = Kind::press;
    std::uint8_t button = 0;   // press and release: 0 left, 1 middle, 2 right
    std::uint16_t col = 0;
    std::uint16_t row = 0;
};

// How the program uses the mouse: not at all; reporting assumed already on
// (nothing sent to switch it on or off: it is left on); or switched on, and
// off again when the program ends.
enum class MouseUse : std::uint8_t { none, assumeOn, switchOn };

}  // namespace lv
