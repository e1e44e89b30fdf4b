#pragma once
// The terminal's modes while the viewer runs full-screen. Every mode turned on
// pushes its inverse on an undo stack; leaving undoes them in reverse order.
// The same undo, as one fixed reset string plus the saved termios, is what the
// signal handlers write when Ctrl-C, SIGTERM, SIGHUP or a fatal error ends the
// program, so the terminal is never left raw. Ctrl-Z restores the terminal,
// stops, and reports a resume so the caller can enter again and repaint.
//
// One terminal per process: the handlers reach it through process globals.

#include <string>
#include <string_view>
#include <termios.h>
#include <vector>

namespace lv {

class TerminalState {
public:
    enum Event : unsigned {
        evResized = 1,     // SIGWINCH
        evResumed = 2,     // back from Ctrl-Z: the terminal was restored, enter again
        evContinued = 4,   // SIGCONT: someone may have touched the terminal
    };

    explicit TerminalState(int fd);
    ~TerminalState();   // leaves
    TerminalState(const TerminalState&) = delete;
    TerminalState& operator=(const TerminalState&) = delete;

    // Raw input: no echo, no line editing, no CR/LF translation either way, 8
    // bits; Ctrl-C, Ctrl-Z and Ctrl-\ still raise their signals. False when the
    // descriptor is no terminal.
    bool enterRaw();
    // Sends on now; off is sent when leaving (after whatever is entered later).
    void enter(std::string_view on, std::string_view off);
    // As enter, but the caller sends on itself (with more, in one write).
    void entered(std::string_view on, std::string_view off);
    // Undoes everything, newest first.
    void leave();
    // Bytes the emergency path writes before the reset string (a screen drawn
    // over the normal screen put back); empty by default and after leave.
    void setRestore(std::string_view bytes);
    bool active() const { return !undo_.empty(); }

    // Enters everything again after evResumed (termios and the on strings, in order).
    void reenter();
    // After evContinued alone: raw input again, in case the shell reset it.
    void reapplyRaw();

    // Installs the handlers (once per process) and returns the read end of a
    // pipe that becomes readable when an event is pending.
    static int installHandlers();
    // Pending events (bits of Event), cleared. The pipe is drained when there are
    // any, or when it was seen readable (a byte left by an event taken already).
    static unsigned takeEvents(bool pipeReadable = true);

    // The bytes the emergency path writes (for tests).
    static std::string resetString();
    // The emergency path itself, for an end that cannot unwind (the heap has run
    // dry): async-signal-safe, allocates nothing.
    static void emergencyLeave();

    static bool writeAll(int fd, std::string_view bytes);

private:
    struct Undo {
        bool termios = false;
        std::string on;
        std::string off;
    };
    void publish();

    int fd_;
    termios saved_{};
    termios raw_{};
    std::vector<Undo> undo_;
    std::string restore_;
};

}  // namespace lv
