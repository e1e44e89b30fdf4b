#pragma once
// The navigation loop: show the card of the current position, let the user choose a
// link or a command, act on it, until the user quits or a step fails.

#include <cstdint>

#include "base/ErrorCodes.h"

namespace lv {

struct Viewer;

// reload: the start request loaded a card file, so an open card window is opened
// afresh. 0 when the user quit, else the error of the step that failed; the card
// window is left open for the caller to close.
Status navigate(Viewer& v, std::int16_t reload);

}  // namespace lv
