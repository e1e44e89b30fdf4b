#pragma once
// The tmux pane the viewer was started over, as one tmux client reports it: the
// cursor, the pane's size and its cells as `capture-pane -p -e -N` prints them
// (PaneCapture reads those).

#include <string>

namespace lv {

struct TmuxPane {
    std::string capture;   // the pane's rows with their colours
    int cols = 0;
    int rows = 0;
    int cursorCol = 0;
    int cursorRow = 0;
};

// Asks tmux for the pane named (a pane id such as "%1"; empty: the active pane).
// False when tmux cannot be run, fails, takes longer than two seconds or
// answers with no size and cursor.
bool queryTmuxPane(const std::string& pane, TmuxPane& out);

}  // namespace lv
