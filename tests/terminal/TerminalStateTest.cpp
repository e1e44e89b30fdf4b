#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include "Pty.h"
#include "terminal/TerminalState.h"

namespace lv {
namespace {

using test::Pty;

bool cooked(const termios& t) { return (t.c_lflag & ICANON) && (t.c_lflag & ECHO); }

TEST(TerminalState, ModesAreUndoneInReverseOrder) {
    Pty pty;
    const termios before = pty.modes();
    ASSERT_TRUE(cooked(before));
    {
        TerminalState state(pty.slave());
        ASSERT_TRUE(state.enterRaw());
        const termios raw = pty.modes();
        EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO));
        EXPECT_TRUE(raw.c_lflag & ISIG);   // Ctrl-C and Ctrl-Z still signal
        EXPECT_FALSE(raw.c_oflag & OPOST);
        EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON));
        state.enter("<alt>", "</alt>");
        state.enter("<keypad>", "</keypad>");
        // The reset string begins with CAN (0x18), which makes a terminal drop a half-received
        // escape sequence, since a signal can arrive in the middle of one. An ordinary leave
        // writes the same undo strings without it.
        EXPECT_EQ(TerminalState::resetString(), "\x18</keypad></alt>");
        state.leave();
        EXPECT_FALSE(state.active());
        state.leave();   // twice: nothing more
    }
    ASSERT_TRUE(pty.waitFor("</alt>"));
    EXPECT_EQ(pty.output(), "<alt><keypad></keypad></alt>");
    const termios after = pty.modes();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST(TerminalState, NotATerminal) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    TerminalState state(fds[1]);
    EXPECT_FALSE(state.enterRaw());
    EXPECT_FALSE(state.active());
    close(fds[0]);
    close(fds[1]);
}

// The child enters the modes on the pty, then the signal arrives.
pid_t childWithModes(Pty& pty, int sig) {
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);   // a group of its own, so Ctrl-Z can stop it
        TerminalState::installHandlers();
        TerminalState state(pty.slave());
        if (!state.enterRaw()) _exit(10);
        state.enter("ON", "OFF");
        // Returns only for a signal that stops the child and is followed by SIGCONT. An ending
        // signal never gets past this line.
        raise(sig);
        // Back from a stop: report the resume and enter again.
        const unsigned ev = TerminalState::takeEvents();
        state.reenter();
        // _exit runs no destructors, so the state is not left again and the parent still finds the
        // pty raw. Status 11 means the resume went unreported, 10 that raw mode was refused.
        _exit((ev & TerminalState::evResumed) ? 0 : 11);
    }
    return pid;
}

TEST(TerminalState, EndingSignalsRestoreTheTerminal) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGSEGV}) {
        Pty pty(false);
        const pid_t pid = childWithModes(pty, sig);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << sig;
        EXPECT_EQ(WTERMSIG(status), sig) << "the signal still ends the program";
        EXPECT_EQ(pty.drain(), "ON\x18OFF") << sig;
        EXPECT_TRUE(cooked(pty.modes())) << sig;
    }
}

TEST(TerminalState, CtrlZRestoresThenResumes) {
    Pty pty(false);
    const pid_t pid = childWithModes(pty, SIGTSTP);
    int status = 0;
    // Without WUNTRACED waitpid would ignore the stop and wait for an exit that cannot come before
    // SIGCONT.
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_EQ(pty.drain(), "ON\x18OFF");
    EXPECT_TRUE(cooked(pty.modes())) << "stopped with the terminal as it was";
    kill(pid, SIGCONT);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the resume was reported";
    EXPECT_EQ(pty.drain(), "ON\x18OFFON");
    EXPECT_FALSE(cooked(pty.modes())) << "raw again after the resume";
}

// The key loop reads the signal pipe only when an event is pending or poll saw
// it readable: taking an event takes its wake-up too, or the next wait would
// return at once, for ever.
TEST(TerminalState, TakingAnEventDrainsItsWakeUp) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = TerminalState::installHandlers();
        raise(SIGWINCH);
        if (TerminalState::takeEvents(false) != TerminalState::evResized) _exit(10);
        pollfd wake{fd, POLLIN, 0};
        if (poll(&wake, 1, 0) != 0) _exit(11);
        if (TerminalState::takeEvents(false) != 0) _exit(12);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10: no event, 11: the pipe still wakes, 12: an event again";
}

}  // namespace
}  // namespace lv
