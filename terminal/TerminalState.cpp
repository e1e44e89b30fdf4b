#include "terminal/TerminalState.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace lv {

namespace {

// What the signal handlers see. Written with every handled signal blocked.
constexpr std::size_t kResetMax = 512;
char gReset[kResetMax];
volatile std::size_t gResetLen = 0;
// Written before the reset: what puts back a screen drawn over in place.
constexpr std::size_t kRestoreMax = 1 << 16;
char gRestore[kRestoreMax];
volatile std::size_t gRestoreLen = 0;
int gFd = -1;
termios gSaved{};
volatile sig_atomic_t gHaveTermios = 0;
volatile sig_atomic_t gActive = 0;

volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gResumed = 0;
volatile sig_atomic_t gContinued = 0;
int gPipe[2] = {-1, -1};

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                               SIGBUS, SIGFPE,  SIGILL, SIGABRT};

void blockHandled(sigset_t& old) {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kEndSignals) sigaddset(&set, s);
    sigaddset(&set, SIGTSTP);
    sigaddset(&set, SIGCONT);
    sigaddset(&set, SIGWINCH);
    sigprocmask(SIG_BLOCK, &set, &old);
}

// The pipe is non-blocking, so a full one drops the byte instead of hanging the handler; the bytes
// already there keep the read end readable. The write can change errno, so the handlers save it.
void wake() {
    if (gPipe[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] ssize_t r = ::write(gPipe[1], &c, 1);
    }
}

// Async-signal-safe: write and tcsetattr only.
void writeFixed(const char* bytes, std::size_t len) {
    std::size_t done = 0;
    while (done < len) {
        ssize_t n = ::write(gFd, bytes + done, len - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
}

// Leaves gActive set, unlike emergencyLeave(), so that an end signal that comes after a stop still
// restores the terminal.
void emergencyRestore() {
    if (!gActive) return;
    writeFixed(gRestore, gRestoreLen);
    writeFixed(gReset, gResetLen);
    if (gHaveTermios) tcsetattr(gFd, TCSANOW, &gSaved);
}

// The signal's default action back, the signal raised again and unblocked: it
// then acts as it would have without the handler.
void raiseWithDefault(int sig) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    // The handled signal is blocked while its handler runs, so raise() only leaves it pending; the
    // unblocking below is what delivers it.
    raise(sig);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void onEndSignal(int sig) {
    TerminalState::emergencyLeave();
    raiseWithDefault(sig);   // the program ends as the signal would have ended it
    // Reached if the raised signal did not end the process; the status follows the shell's
    // convention, 143 for SIGTERM (128 + 15).
    _exit(128 + sig);
}

void onStopSignal(int);

void installStop() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &sa, nullptr);
}

void onStopSignal(int) {
    const int savedErrno = errno;
    const bool wasActive = gActive;
    emergencyRestore();
    raiseWithDefault(SIGTSTP);   // stops here until SIGCONT
    // raiseWithDefault() has left SIGTSTP at its default, so without this the next Ctrl-Z would
    // stop the program with the terminal still in its modes.
    installStop();
    if (wasActive) {
        gResumed = 1;
        wake();
    }
    errno = savedErrno;
}

void onContinue(int) {
    const int savedErrno = errno;
    gContinued = 1;
    wake();
    errno = savedErrno;
}

void onResize(int) {
    const int savedErrno = errno;
    gResized = 1;
    wake();
    errno = savedErrno;
}

}  // namespace

TerminalState::TerminalState(int fd) : fd_(fd) {}

TerminalState::~TerminalState() { leave(); }

bool TerminalState::writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            // A full non-blocking descriptor is waited for, up to a second at a time, and the
            // write tried again, so a slow terminal does not count as a failure.
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 1000);
            continue;
        }
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool TerminalState::enterRaw() {
    if (tcgetattr(fd_, &saved_) != 0) return false;
    raw_ = saved_;
    raw_.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                           ICRNL | IXON);
    raw_.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw_.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw_.c_cflag |= CS8;
    raw_.c_cc[VMIN] = 1;
    raw_.c_cc[VTIME] = 0;
    // Published first: a signal between the two calls finds the old modes saved.
    undo_.push_back(Undo{true, {}, {}});
    publish();
    if (tcsetattr(fd_, TCSADRAIN, &raw_) != 0) {
        undo_.pop_back();
        publish();
        return false;
    }
    return true;
}

void TerminalState::enter(std::string_view on, std::string_view off) {
    // Recorded before it is sent: a signal in between then writes an off string too many, where
    // the other order could leave the mode on.
    entered(on, off);
    writeAll(fd_, on);
}

void TerminalState::entered(std::string_view on, std::string_view off) {
    undo_.push_back(Undo{false, std::string(on), std::string(off)});
    publish();
}

void TerminalState::leave() {
    if (undo_.empty()) return;
    std::string pending;
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
        if (!it->termios) {
            pending += it->off;
            continue;
        }
        // What was entered after raw mode is switched off before the termios go back. After
        // enterRaw() and two enter() calls with off strings A and B, this writes B then A in one
        // string.
        writeAll(fd_, pending);
        pending.clear();
        tcsetattr(fd_, TCSADRAIN, &saved_);
    }
    writeAll(fd_, pending);
    undo_.clear();
    restore_.clear();
    publish();
}

// The bound leaves room for the CAN: 65535 bytes and it make 65536, just what gRestore holds.
void TerminalState::setRestore(std::string_view bytes) {
    // Too long to hold: better nothing than a screen put back in part.
    // CAN first, as in the reset string: it ends a sequence a signal cut short.
    restore_ = bytes.size() < kRestoreMax ? "\x18" + std::string(bytes) : std::string();
    publish();
}

void TerminalState::reenter() {
    for (const Undo& u : undo_) {
        if (u.termios) tcsetattr(fd_, TCSADRAIN, &raw_);
        else writeAll(fd_, u.on);
    }
}

void TerminalState::reapplyRaw() {
    for (const Undo& u : undo_)
        if (u.termios) tcsetattr(fd_, TCSADRAIN, &raw_);
}

void TerminalState::publish() {
    std::string reset = "\x18";   // CAN: ends any sequence a signal cut short
    bool haveTermios = false;
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
        if (it->termios) haveTermios = true;
        else reset += it->off;
    }
    if (reset.size() > kResetMax) reset.resize(kResetMax);
    sigset_t old;
    blockHandled(old);
    gActive = 0;
    gFd = fd_;
    std::memcpy(gReset, reset.data(), reset.size());
    gResetLen = reset.size();
    std::memcpy(gRestore, restore_.data(), restore_.size());
    gRestoreLen = restore_.size();
    gHaveTermios = haveTermios;
    if (haveTermios) gSaved = saved_;
    gActive = undo_.empty() ? 0 : 1;
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void TerminalState::emergencyLeave() {
    emergencyRestore();
    // A later signal, such as SIGABRT after a direct call, then finds nothing to restore and does
    // not write the bytes twice. The object's undo stack is left as it is.
    gActive = 0;
}

std::string TerminalState::resetString() {
    return std::string(gReset, gResetLen);
}

int TerminalState::installHandlers() {
    if (gPipe[0] >= 0) return gPipe[0];
    if (pipe(gPipe) != 0) return -1;
    for (int fd : gPipe) {
        // Both ends are non-blocking: the write end for wake(), the read end so that the drain
        // loop in takeEvents() stops when the pipe is empty.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = onEndSignal;
    sa.sa_flags = 0;
    for (int s : kEndSignals) {
        struct sigaction old {};
        sigaction(s, nullptr, &old);
        // A signal the parent told us to ignore stays ignored (nohup, say).
        if (old.sa_handler == SIG_IGN) continue;
        sigaction(s, &sa, nullptr);
    }
    installStop();
    sa.sa_flags = SA_RESTART;
    sa.sa_handler = onContinue;
    sigaction(SIGCONT, &sa, nullptr);
    sa.sa_handler = onResize;
    sigaction(SIGWINCH, &sa, nullptr);
    return gPipe[0];
}

unsigned TerminalState::takeEvents(bool pipeReadable) {
    // A handler sets its flag before it writes the pipe: with no flag set and the
    // pipe not seen readable, there is nothing to read (one read less a key).
    const bool pending = gResized || gResumed || gContinued;
    if (gPipe[0] >= 0 && (pending || pipeReadable)) {
        char buf[64];
        while (::read(gPipe[0], buf, sizeof buf) > 0) {
        }
    }
    unsigned ev = 0;
    if (gResized) {
        gResized = 0;
        ev |= evResized;
    }
    if (gResumed) {
        gResumed = 0;
        ev |= evResumed;
    }
    if (gContinued) {
        gContinued = 0;
        ev |= evContinued;
    }
    return ev;
}

}  // namespace lv
