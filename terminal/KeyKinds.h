#pragma once
// The kinds key sequences come in: the terminal families whose sequences disagree
// somewhere, the modifiers a sequence implies, how a sequence begins after ESC, and
// how long a lone Esc waits for the rest of one.
// The table of sequences itself is the terminal layer's own (internal/KeyTable.h).

#include <cstdint>

namespace lv {

// Terminal families whose key sequences disagree somewhere.
enum KeyVariant : std::uint8_t {
    kvXterm = 1,
    kvTmux = 2,
    kvLinux = 4,
    kvRxvt = 8,
    kvPutty = 16,
    kvAll = 31,
};

enum KeyMod : std::uint8_t { kmShift = 1, kmAlt = 2, kmCtrl = 4 };

// How a sequence begins after ESC.
enum class SeqIntro : std::uint8_t {
    csi,     // ESC [ params final
    ss3,     // ESC O final
    csiBra,  // ESC [ [ final (the Linux console's F1-F5)
};

// How long a lone Esc waits to be the start of a sequence, in ms (LV_ESCDELAY), and
// the most it may be set to. Sequences split on their way arrive well within 1 ms of
// each other here, under load too (docs/terminal.md); the rest of the delay leaves room
// for a slow link, and a lone Esc is still answered as soon as in an editor.
constexpr std::int64_t kEscDelayMs = 100;
constexpr std::int64_t kEscDelayMaxMs = 10000;

}  // namespace lv
