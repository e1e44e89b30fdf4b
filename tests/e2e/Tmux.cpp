/*
 * Runs a program inside a detached tmux server and reads its pane back, with every step a tmux
 * command line run through popen. The constructor starts the server on a socket of its own, and
 * later calls name that socket to send keys or capture the screen. Nothing announces that the
 * program has redrawn, so the wait methods poll captures until a condition holds; a test waits for
 * expected text before it reads cells or sends dependent keys.
 */
#include "Tmux.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "terminal/internal/PaneCapture.h"

namespace lv::e2e {

namespace {
int counter = 0;

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// Tests pred at least once, even with ms 0, and once more after the deadline, so a change during
// the last pause still counts.
template <typename Pred>
bool within(int ms, Pred pred) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        if (pred()) return true;
        pause();
    } while (std::chrono::steady_clock::now() < end);
    return pred();
}
}  // namespace

std::string shell(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) throw std::runtime_error("popen failed");
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int rc = pclose(p);
    // -1 means the shell itself did not exit normally, or pclose failed.
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        // A single quote cannot stand inside single quotes, so close, escape and reopen: it's
        // becomes 'it'\''s'.
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

bool haveTmux() {
    int status = 0;
    shell("tmux -V >/dev/null 2>&1", &status);
    return status == 0;
}

void useTestEnvironment() {
    setenv("LANG", "C.UTF-8", 1);
    // LC_ALL would take precedence over LANG.
    unsetenv("LC_ALL");
    unsetenv("TMUX");
    unsetenv("TMUX_PANE");
    unsetenv("NO_COLOR");
}

std::string cardFolder(const std::string& prefix, const std::string& name,
                       const std::string& source, std::string& error) {
    std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
    if (!mkdtemp(tmpl.data())) {
        error = "cannot make a folder under /tmp";
        return {};
    }
    const std::string base = tmpl + "/" + name;
    // The temporary stream closes at the end of this statement, so the source is on disk before
    // lvtool reads it.
    std::ofstream(base + ".lvs") << source;
    int status = 0;
    error = shell(std::string(LVTOOL_PROGRAM) + " build " + quote(base + ".lvs") + " -o " +
                      quote(base + ".lvc") + " 2>&1",
                  &status);
    return status == 0 ? tmpl : std::string();
}

Tmux::Tmux(const std::string& command, const std::vector<std::string>& env, int cols, int rows) {
    // Process id plus counter keeps servers apart when one test holds two Tmux objects.
    socket_ = "lv-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    char tmpl[] = "/tmp/lv-e2e-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    dir_ = tmpl;
    {
        std::ofstream conf(dir_ + "/tmux.conf");
        // A dead pane has to remain for waitExit to read its status; without the status line the
        // command gets every row.
        conf << "set -g remain-on-exit on\nset -g status off\n";
    }
    std::string envArgs;
    for (const std::string& e : env) envArgs += " -e " + quote(e);
    std::string cmd = "tmux -L " + socket_ + " -f " + dir_ + "/tmux.conf new-session -d -x " +
                      std::to_string(cols) + " -y " + std::to_string(rows) + envArgs + " " +
                      quote(command);
    int status = 0;
    shell(cmd, &status);
    if (status != 0) throw std::runtime_error("tmux new-session failed: " + cmd);
}

Tmux::~Tmux() {
    shell("tmux -L " + socket_ + " kill-server >/dev/null 2>&1");
    shell("rm -rf " + quote(dir_));
}

std::string Tmux::tmux(const std::string& args, int* status) const {
    return shell("tmux -L " + socket_ + " " + args + " 2>/dev/null", status);
}

void Tmux::keys(const std::string& names) const {
    for (std::size_t at = 0; at < names.size();) {
        // One key per command, a moment apart, as a person types.
        std::size_t end = names.find(' ', at);
        if (end == std::string::npos) end = names.size();
        tmux("send-keys " + names.substr(at, end - at));
        pause();
        at = end + 1;
    }
}

std::string Tmux::screen() const { return tmux("capture-pane -p"); }

std::vector<std::uint8_t> Tmux::cells() const {
    std::vector<std::uint8_t> c(80 * 25 * 2);
    // -e keeps the colours as escape sequences, -N the trailing blanks, whose background would
    // otherwise be lost.
    const std::string cap = tmux("capture-pane -p -e -N");
    parsePaneCapture(cap, 0, 0, c.data());
    return c;
}

bool Tmux::waitFor(const std::string& text, int ms) const {
    return within(ms, [&] { return screen().find(text) != std::string::npos; });
}

// Also true at once if text has not appeared yet, so wait for it to show first.
bool Tmux::waitGone(const std::string& text, int ms) const {
    return within(ms, [&] { return screen().find(text) == std::string::npos; });
}

bool Tmux::waitUntil(const std::function<bool(const std::string&)>& holds, int ms) const {
    return within(ms, [&] { return holds(screen()); });
}

int Tmux::waitExit(int ms) const {
    int result = -1;
    within(ms, [&] {
        const std::string s = tmux("display -p '#{pane_dead} #{pane_dead_status}'");
        // A live pane gives "0 ..."; a dead one that exited with 3 gives "1 3", read from offset
        // 2.
        if (s.rfind("1 ", 0) != 0) return false;
        result = std::atoi(s.c_str() + 2);
        return true;
    });
    return result;
}

// This is the program's own id only if the command starts it with exec; otherwise it is the
// shell's.
int Tmux::pid() const { return std::atoi(tmux("display -p '#{pane_pid}'").c_str()); }

bool hasLine(const std::string& screen, const std::string& line) {
    std::size_t start = 0;
    while (start < screen.size()) {
        std::size_t end = screen.find('\n', start);
        if (end == std::string::npos) end = screen.size();
        std::string l = screen.substr(start, end - start);
        l.erase(0, l.find_first_not_of(' '));
        l.erase(l.find_last_not_of(' ') + 1);
        if (l == line) return true;
        start = end + 1;
    }
    return false;
}

std::pair<int, int> find(const std::string& screen, const std::string& text) {
    int row = 0;
    std::size_t start = 0;
    while (start <= screen.size()) {
        std::size_t end = screen.find('\n', start);
        if (end == std::string::npos) end = screen.size();
        const std::string line = screen.substr(start, end - start);
        const std::size_t at = line.find(text);
        if (at != std::string::npos) {
            // Columns count characters, not bytes.
            int col = 0;
            // UTF-8 continuation bytes (10xxxxxx) are skipped: in "─ab", b is at byte 4 but column
            // 2.
            for (std::size_t i = 0; i < at; ++i)
                if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++col;
            return {col, row};
        }
        ++row;
        start = end + 1;
    }
    return {-1, -1};
}

void Tmux::bytes(const std::string& raw) const {
    static const char kHex[] = "0123456789abcdef";
    std::string args = "send-keys -H";
    for (char c : raw) {
        // Unsigned, since a negative char would index before kHex.
        const auto b = static_cast<unsigned char>(c);
        args += ' ';
        args += kHex[b >> 4];
        args += kHex[b & 15];
    }
    tmux(args);
}

}  // namespace lv::e2e
