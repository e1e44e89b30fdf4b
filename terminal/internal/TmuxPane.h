#pragma once
// The tmux pane the viewer was started over, as tmux reports it: the cursor, the
// pane's size and its cells as `capture-pane -p -e -N` prints them (PaneCapture
// reads those). tmux's server is asked on its socket, as tmux's own client asks
// it; a tmux client is run instead where the server's answer is not understood.

#include <sys/types.h>
#include <chrono>
#include <string>
#include <vector>

#include "terminal/TerminalEnv.h"

namespace lv {

struct TmuxPane {
    std::string capture;  // the pane's rows with their colours
    int cols = 0;
    int rows = 0;
    int cursorCol = 0;
    int cursorRow = 0;
};

// tmux asked about a pane, answering while the viewer goes on.
struct TmuxQuery {
    int server = -1;                // the socket to tmux's server, asked on it
    pid_t pid = -1;                 // a tmux client asked instead (-1: none running)
    int reply = -1;                 // its standard output
    std::vector<std::string> args;  // the tmux commands asked
    std::chrono::steady_clock::time_point deadline;
};

constexpr std::chrono::milliseconds kTmuxTimeout{2000};

inline bool tmuxPaneAsking(const TmuxQuery& query) { return query.server >= 0 || query.pid >= 0; }

// Starts asking tmux for the pane env names (env.tmuxPane; empty: the active pane)
// on the server's socket (env.tmuxSocket), or with a tmux client where that socket
// cannot be reached. False when tmux cannot be asked at all.
bool tmuxPaneAsk(const TerminalEnv& env, TmuxQuery& query,
                 std::chrono::milliseconds timeout = kTmuxTimeout);

// Waits for the answer. False when tmux fails, takes longer than the timeout from
// the start or answers with no size and cursor; the query is over either way.
bool tmuxPaneAnswer(TmuxQuery& query, TmuxPane& out);

// Ends a query whose answer is not wanted.
void tmuxPaneDrop(TmuxQuery& query);

}  // namespace lv
