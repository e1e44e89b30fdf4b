#pragma once
// The kinds key sequences come in: the terminal families whose sequences disagree
// somewhere, the modifiers a sequence implies, and how a sequence begins after ESC.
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

}  // namespace lv
