// lv: the viewer on the terminal it was started from.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "shell/Main.h"
#include "terminal/TerminalPc.h"

namespace {

lv::TerminalPc* running = nullptr;

// Whatever ends the program through exit() still leaves the terminal as it was.
void finishAtExit() {
    if (running) running->finish();
}

}  // namespace

int main(int argc, char** argv) {
    std::string message;
    const int fd = lv::TerminalPc::openTerminal(message);
    if (fd < 0) {
        std::fprintf(stderr, "lv: %s\n", message.c_str());
        return 1;
    }
    int status = 0;
    {
        lv::TerminalPc terminal(fd, lv::TerminalEnv::fromEnvironment());
        running = &terminal;
        std::atexit(finishAtExit);
        lv::installPc(terminal);
        terminal.takeScreenAsFound();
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
