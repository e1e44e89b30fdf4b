#include "terminal/TmuxPane.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace lv {

namespace {

constexpr std::chrono::milliseconds kTmuxTimeout{2000};
constexpr std::size_t kTmuxOutputMax = 1 << 20;

// Starts tmux with args, its standard output into a pipe.
bool startTmux(const std::vector<std::string>& args, TmuxQuery& query) {
    int pipeFd[2];
    if (pipe2(pipeFd, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, pipeFd[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    std::string tmux = "tmux";
    argv.push_back(tmux.data());
    std::vector<std::string> copies(args);
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "tmux", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(pipeFd[1]);
    if (rc != 0) {
        ::close(pipeFd[0]);
        return false;
    }
    query.pid = pid;
    query.reply = pipeFd[0];
    query.deadline = std::chrono::steady_clock::now() + kTmuxTimeout;
    return true;
}

// Reads what tmux writes (bounded) until it ends; false when it fails or takes too long.
bool collectTmux(TmuxQuery& query, std::string& out) {
    if (query.pid < 0) return false;
    out.clear();
    using Clock = std::chrono::steady_clock;
    bool atEnd = false;   // tmux closed its output
    while (!atEnd) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(query.deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd p{query.reply, POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char buf[4096];
        const ssize_t n = ::read(query.reply, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        atEnd = n == 0;
        if (out.size() < kTmuxOutputMax) out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(query.reply);
    // Stopped early (time out, or the pipe failed): tmux may be blocked writing
    // to it, so it is ended rather than waited for.
    if (!atEnd) kill(query.pid, SIGKILL);
    int status = 0;
    while (waitpid(query.pid, &status, 0) < 0 && errno == EINTR) {
    }
    query = TmuxQuery{};
    return atEnd && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool tmuxPaneAsk(const std::string& pane, TmuxQuery& query) {
    std::vector<std::string> target;
    if (!pane.empty()) target = {"-t", pane};
    // One tmux client for both: the cursor and the pane's size on the first line, the
    // pane's rows after it.
    std::vector<std::string> args = {"display-message", "-p"};
    args.insert(args.end(), target.begin(), target.end());
    args.push_back("#{cursor_x} #{cursor_y} #{pane_width} #{pane_height}");
    args.insert(args.end(), {";", "capture-pane", "-p", "-e", "-N"});
    args.insert(args.end(), target.begin(), target.end());
    return startTmux(args, query);
}

bool tmuxPaneAnswer(TmuxQuery& query, TmuxPane& out) {
    std::string reply;
    if (!collectTmux(query, reply)) return false;
    const std::size_t lineEnd = reply.find('\n');
    if (lineEnd == std::string::npos) return false;
    TmuxPane got;
    if (std::sscanf(reply.substr(0, lineEnd).c_str(), "%d %d %d %d", &got.cursorCol, &got.cursorRow,
                    &got.cols, &got.rows) != 4 ||
        got.cursorCol < 0 || got.cursorRow < 0 || got.cols <= 0 || got.rows <= 0)
        return false;
    got.capture = reply.substr(lineEnd + 1);
    out = std::move(got);
    return true;
}

void tmuxPaneDrop(TmuxQuery& query) {
    if (query.pid < 0) return;
    query.deadline = std::chrono::steady_clock::now();   // no waiting: killed at once
    std::string unused;
    collectTmux(query, unused);
}

}  // namespace lv
