#pragma once
// A private tmux server (its own socket) holding one 80 x 25 session that runs
// a command; the test types keys into it and reads its screen back. The server
// is killed when the object goes.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lv::e2e {

// Runs a command line through the shell; its standard output, and the status.
std::string shell(const std::string& command, int* status = nullptr);
std::string quote(const std::string& s);
bool haveTmux();

// The environment every run starts from: a UTF-8 locale, outside tmux, colours allowed.
void useTestEnvironment();
// A new folder /tmp/PREFIX-XXXXXX holding NAME.lvs and NAME.lvc built from it by
// the lvtool of this build. The folder, or "" with lvtool's output in error.
std::string cardFolder(const std::string& prefix, const std::string& name,
                       const std::string& source, std::string& error);

// A line of the screen that is text alone, blanks around it aside.
bool hasLine(const std::string& screen, const std::string& line);
// Column (in characters) and row of text in what Tmux::screen gives, or -1.
std::pair<int, int> find(const std::string& screen, const std::string& text);

// Character and attribute of a cell in what Tmux::cells gives.
inline int charAt(const std::vector<std::uint8_t>& cells, int x, int y) { return cells[(y * 80 + x) * 2]; }
inline int attrAt(const std::vector<std::uint8_t>& cells, int x, int y) { return cells[(y * 80 + x) * 2 + 1]; }

class Tmux {
public:
    // command runs in the session's only pane through the shell; env are
    // NAME=VALUE pairs for it.
    explicit Tmux(const std::string& command, const std::vector<std::string>& env = {},
                  int cols = 80, int rows = 25);
    ~Tmux();
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    // tmux with these arguments on this server.
    std::string tmux(const std::string& args, int* status = nullptr) const;
    // send-keys: key names as tmux knows them (Tab, Enter, M-x, KP8, ...).
    void keys(const std::string& names) const;
    // Bytes as the terminal would send them (send-keys -H): mouse reports, say.
    void bytes(const std::string& raw) const;
    // The pane's text, rows joined by newlines.
    std::string screen() const;
    // The pane's cells as character and CGA attribute (25 x 80), from capture-pane -e.
    std::vector<std::uint8_t> cells() const;
    // Waits until the screen holds (or, with gone, no longer holds) text.
    bool waitFor(const std::string& text, int ms = 5000) const;
    bool waitGone(const std::string& text, int ms = 5000) const;
    // Waits until the screen as a whole passes holds: for a state that some passing
    // screens on the way (a redraw not yet done) would also show in part.
    bool waitUntil(const std::function<bool(const std::string& screen)>& holds,
                   int ms = 5000) const;
    // Waits for the command to end; its exit status, or -1 after ms.
    int waitExit(int ms = 5000) const;
    // The process id of the command in the pane.
    int pid() const;

private:
    std::string socket_;
    std::string dir_;
};

}  // namespace lv::e2e
