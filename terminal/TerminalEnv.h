#pragma once
// What the environment says about the terminal lv runs on.

#include <cstdint>
#include <string>

#include "terminal/KeyKinds.h"

namespace lv {

struct TerminalEnv {
    std::string term;         // TERM
    bool noColor = false;     // NO_COLOR set and not empty
    bool utf8 = false;        // the locale's character set is UTF-8
    bool inTmux = false;      // TMUX set
    std::string tmuxSocket;   // the tmux server's socket: TMUX up to its first comma
    std::string tmuxPane;     // the pane whose screen is the screen as found (empty: the active one)
    bool inPane = false;      // TMUX_PANE set: the terminal is that pane itself
    std::int64_t escDelay = kEscDelayMs;  // LV_ESCDELAY: ms a lone Esc waits

    static TerminalEnv fromEnvironment();
};

// LV_ESCDELAY's milliseconds, 0 to kEscDelayMaxMs; the default for
// anything else (unset, empty, not a number, out of range).
std::int64_t escDelayFrom(const char* value);

// UTF-8 by the first of LC_ALL, LC_CTYPE, LANG that is set and not empty.
bool localeIsUtf8(const char* lcAll, const char* lcCtype, const char* lang);

}  // namespace lv
