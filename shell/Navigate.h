#pragma once
// The navigation loop: show the card of the current position, let the user choose a
// link or a command, act on it, until the user quits or a step fails.

#include <cstdint>

#include "base/ErrorCodes.h"

namespace lv {

struct Viewer;

// Command codes, given by keys or as link targets; 0 and above are card numbers.
enum : std::int16_t {
    cmdNone = -1,
    cmdFirstCard = -2,
    cmdHistoryBack = -3,
    cmdHistoryForward = -4,
    cmdNothing = -5,
    cmdQuit = -6,
    cmdPreviousCard = -7,
    cmdNextCard = -8,
    cmdOtherFile = -9,
    // -10 and below are not supported (the key E gives -11).
};

// reload: the start request loaded a card file, so an open card window is opened
// afresh. 0 when the user quit, else the error of the step that failed; the card
// window is left open for the caller to close.
Status navigate(Viewer& v, std::int16_t reload);

}  // namespace lv
