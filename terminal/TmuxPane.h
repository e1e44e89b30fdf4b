#pragma once
// The tmux pane the viewer was started over, as one tmux client reports it: the
// cursor, the pane's size and its cells as `capture-pane -p -e -N` prints them
// (PaneCapture reads those).

#include <chrono>
#include <string>
#include <sys/types.h>

namespace lv {

struct TmuxPane {
    std::string capture;   // the pane's rows with their colours
    int cols = 0;
    int rows = 0;
    int cursorCol = 0;
    int cursorRow = 0;
};

// A tmux client asked about a pane, running while the viewer goes on.
struct TmuxQuery {
    pid_t pid = -1;   // -1: none running
    int reply = -1;   // its standard output
    std::chrono::steady_clock::time_point deadline;
};

// Starts asking tmux for the pane named (a pane id such as "%1"; empty: the active
// pane). False when tmux cannot be run.
bool tmuxPaneAsk(const std::string& pane, TmuxQuery& query);

// Waits for the answer. False when tmux fails, takes longer than two seconds from
// its start or answers with no size and cursor; the query is over either way.
bool tmuxPaneAnswer(TmuxQuery& query, TmuxPane& out);

// Ends a query whose answer is not wanted.
void tmuxPaneDrop(TmuxQuery& query);

}  // namespace lv
