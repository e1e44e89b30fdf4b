// lv: the viewer on the terminal it was started from.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <unistd.h>

#include "base/Cp437.h"
#include "base/ErrorCodes.h"
#include "pc/HostFiles.h"
#include "pc/Pc.h"
#include "shell/CommandLine.h"
#include "shell/Main.h"
#include "shell/Usage.h"
#include "terminal/TerminalPc.h"
#include "terminal/TerminalProfile.h"
#include "terminal/TerminalState.h"

namespace {

lv::TerminalPc* running = nullptr;

// Whatever ends the program through exit() still leaves the terminal as it was.
void finishAtExit() {
    if (running) running->finish();
}

// An allocation that fails anywhere (a terminal buffer, the standard library's)
// ends the run as the viewer's own memory error does: terminal restored, its
// message, its exit status. Nothing here may allocate.
[[noreturn]] void outOfMemory() {
    lv::TerminalState::emergencyLeave();
    const std::string_view message = lv::errorMessage(lv::errNoMemory);
    lv::TerminalState::writeAll(STDERR_FILENO, message);
    lv::TerminalState::writeAll(STDERR_FILENO, "\r\n");
    ::_exit(static_cast<std::uint8_t>(lv::errNoMemory));
}

// A bad command line is answered with what was typed: its control bytes are
// shown as their glyphs, as in every console message, so they cannot act on
// the terminal.
std::string shownOnConsole(const std::string& text, bool utf8) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        if ((byte >= 0x20 && byte != 0x7F) || c == '\n') out += c;
        else if (utf8) out += lv::cp437Utf8(byte);
        else out += lv::cp437Ascii(byte);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::set_new_handler(outOfMemory);
    // What needs no terminal is answered before one is opened: the help and the
    // version on standard output, a bad command line on standard error.
    const lv::CommandLine line = lv::readCommandLine(argc, argv, lv::config);
    if (line.action != lv::CommandLine::Action::run) {
        const std::string text = shownOnConsole(lv::commandLineAnswer(line),
                                                lv::TerminalEnv::fromEnvironment().utf8);
        std::FILE* out = line.action == lv::CommandLine::Action::usage ? stderr : stdout;
        std::fputs(text.c_str(), out);
        return std::fflush(out) == 0 ? lv::commandLineStatus(line) : 1;
    }

    lv::TerminalEnv env = lv::TerminalEnv::fromEnvironment();
    if (!lv::terminalProfile(env.term, env.inTmux).addressable) {
        const char* term = std::getenv("TERM");
        std::fprintf(stderr, "lv: needs a full-screen terminal (TERM is %s)\n",
                     !term ? "not set" : *term ? term : "empty");
        return 1;
    }
    std::string message;
    const int fd = lv::TerminalPc::openTerminal(message);
    if (fd < 0) {
        std::fprintf(stderr, "lv: %s\n", message.c_str());
        return 1;
    }
    int status = 0;
    {
        lv::HostFiles files;
        lv::TerminalPc terminal(fd, std::move(env));
        terminal.setConsole(STDERR_FILENO);
        if (const char* trace = std::getenv("LV_TRACE"); trace && *trace) {
            if (!terminal.startTrace(trace, message)) {
                std::fprintf(stderr, "lv: %s\n", message.c_str());
                return 1;
            }
        }
        running = &terminal;
        std::atexit(finishAtExit);
        lv::installPc(files, terminal, terminal);
        try {
            status = lv::lvMain(argc, argv);
        } catch (...) {
            terminal.finish();
            throw;
        }
        terminal.finish();
        running = nullptr;
    }
    ::close(fd);
    return status;
}
