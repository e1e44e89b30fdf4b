#include "terminal/internal/TmuxPane.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "terminal/internal/TmuxProtocol.h"

extern char** environ;

namespace lv {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kTmuxOutputMax = 1 << 20;

// Milliseconds left before the query's deadline, 0 once it has passed.
int msLeft(const TmuxQuery& query) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(query.deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Starts tmux with the query's commands, its standard output into a pipe.
bool startClient(TmuxQuery& query) {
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
    std::vector<std::string> copies(query.args);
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
    return true;
}

// Reads what the tmux client writes (bounded) until it ends; false when it fails
// or takes too long.
bool collectClient(TmuxQuery& query, std::string& out) {
    out.clear();
    bool atEnd = false;   // tmux closed its output
    while (!atEnd) {
        const int left = msLeft(query);
        if (left == 0) break;
        pollfd p{query.reply, POLLIN, 0};
        const int r = ::poll(&p, 1, left);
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
    query.pid = -1;
    query.reply = -1;
    return atEnd && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A non-blocking connection to the server's socket, or -1.
int connectServer(const std::string& path) {
    sockaddr_un addr{};
    if (path.empty() || path.size() >= sizeof addr.sun_path) return -1;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // A server too busy to take the connection at once (EAGAIN) is asked through a client.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends each part whole, in one go; false when the socket cannot take it at once.
bool sendWhole(int fd, const std::string& bytes, int passFd) {
    iovec iov{const_cast<char*>(bytes.data()), bytes.size()};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (passFd >= 0) {
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &passFd, sizeof(int));
    }
    ssize_t n;
    do {
        n = ::sendmsg(fd, &msg, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(bytes.size());
}

// Connects to the server and sends it the commands, as tmux's client would with
// /dev/null for its standard input and output; false when any of it fails.
bool askServer(const TerminalEnv& env, TmuxQuery& query) {
    TmuxClientIdentity who;
    who.term = env.term;
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) who.cwd = cwd;
    who.utf8 = env.utf8;
    who.pid = static_cast<int>(::getpid());
    for (char** e = environ; *e; ++e) who.environ.emplace_back(*e);
    const int fd = connectServer(env.tmuxSocket);
    if (fd < 0) return false;
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    bool sent = devNull >= 0;
    for (const TmuxSend& part : tmuxCommandMessages(who, query.args))
        sent = sent && sendWhole(fd, part.bytes, part.carriesFd ? devNull : -1);
    if (devNull >= 0) ::close(devNull);
    if (!sent) {
        ::close(fd);
        return false;
    }
    query.server = fd;
    return true;
}

// Reads the server's answer. running: it did not come in time.
TmuxReply::State collectServer(TmuxQuery& query, std::string& out) {
    TmuxReply reply;
    while (reply.state == TmuxReply::State::running) {
        const int left = msLeft(query);
        if (left == 0) break;
        pollfd p{query.server, static_cast<short>(POLLIN | (reply.owed.empty() ? 0 : POLLOUT)), 0};
        const int r = ::poll(&p, 1, left);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            reply.state = TmuxReply::State::unexpected;
            break;
        }
        if (r == 0) break;
        if ((p.revents & POLLOUT) && !reply.owed.empty()) {
            const ssize_t n =
                ::send(query.server, reply.owed.data(), reply.owed.size(), MSG_NOSIGNAL);
            if (n > 0) reply.owed.erase(0, static_cast<std::size_t>(n));
        }
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buf[16384];
        const ssize_t n = ::recv(query.server, buf, sizeof buf, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {  // gone before it said how the command ended
            reply.state = TmuxReply::State::unexpected;
            break;
        }
        tmuxReplyTake(reply, std::string_view(buf, static_cast<std::size_t>(n)), kTmuxOutputMax);
    }
    ::close(query.server);
    query.server = -1;
    out = std::move(reply.output);
    return reply.state;
}

// The answer of whichever tmux was asked, a client run in place of a server
// whose answer is not understood.
bool collectAnswer(TmuxQuery& query, std::string& out) {
    if (query.server >= 0) {
        const TmuxReply::State state = collectServer(query, out);
        if (state != TmuxReply::State::unexpected) return state == TmuxReply::State::exited;
        if (msLeft(query) == 0 || !startClient(query)) return false;
    }
    return query.pid >= 0 && collectClient(query, out);
}

}  // namespace

bool tmuxPaneAsk(const TerminalEnv& env, TmuxQuery& query, std::chrono::milliseconds timeout) {
    std::vector<std::string> target;
    if (!env.tmuxPane.empty()) target = {"-t", env.tmuxPane};
    // Both in one command: the cursor and the pane's size on the first line, the
    // pane's rows after it.
    query.args = {"display-message", "-p"};
    query.args.insert(query.args.end(), target.begin(), target.end());
    query.args.push_back("#{cursor_x} #{cursor_y} #{pane_width} #{pane_height}");
    query.args.insert(query.args.end(), {";", "capture-pane", "-p", "-e", "-N"});
    query.args.insert(query.args.end(), target.begin(), target.end());
    query.deadline = Clock::now() + timeout;
    return askServer(env, query) || startClient(query);
}

bool tmuxPaneAnswer(TmuxQuery& query, TmuxPane& out) {
    std::string reply;
    const bool answered = collectAnswer(query, reply);
    query = TmuxQuery{};
    if (!answered) return false;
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
    if (query.server >= 0) ::close(query.server);
    if (query.pid >= 0) {
        query.deadline = Clock::now();  // no waiting: killed at once
        std::string unused;
        collectClient(query, unused);
    }
    query = TmuxQuery{};
}

}  // namespace lv
