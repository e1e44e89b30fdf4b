#include "tools/import/man/internal/FilterProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include "tools/common/ChildGroups.h"

extern char** environ;

namespace lv::import::man {
namespace {

// 256 MB for output and errors together. It is checked after each round of reads, so the strings
// may pass it by up to two buffers.
constexpr std::size_t kOutputMax = std::size_t{256} << 20;

struct Pipe {
    int fd[2] = {-1, -1};
    ~Pipe() {
        for (int& f : fd) {
            if (f >= 0) ::close(f);
        }
    }
    // Close-on-exec keeps these descriptors out of other children; the dup2 copies made at spawn
    // lose the flag and so stay open as 0, 1 and 2.
    bool open() { return ::pipe2(fd, O_CLOEXEC) == 0; }
    void close(int end) {
        if (fd[end] >= 0) ::close(fd[end]);
        fd[end] = -1;
    }
};

// A child that goes away early must not kill this process by SIGPIPE when its
// input is still being written; the write then fails with EPIPE instead.
void ignoreSigpipe() {
    static std::once_flag once;
    std::call_once(once, [] { ::signal(SIGPIPE, SIG_IGN); });
}

// What a formatter needs of this process's environment: where programs and
// temporary files are, and its own settings. Nothing else of the user's
// environment reaches it, for a page to read from /proc/self/environ.
bool passedOn(std::string_view entry) {
    return entry.starts_with("PATH=") || entry.starts_with("TMPDIR=") ||
           entry.starts_with("GROFF_");
}

std::vector<std::string> childEnvironment(const std::vector<std::string>& set) {
    std::vector<std::string> out;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry = *e;
        bool replaced = false;
        for (const auto& s : set) {
            const auto eq = s.find('=');
            if (entry.substr(0, eq + 1) == std::string_view(s).substr(0, eq + 1)) replaced = true;
        }
        if (!replaced && passedOn(entry)) out.emplace_back(entry);
    }
    out.insert(out.end(), set.begin(), set.end());
    return out;
}

// The result points into the strings, which must outlive it unchanged; the closing null ends the
// array for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// The child leads a process group of its own, so that the programs it starts
// (groff runs troff and grotty) are ended with it; it starts with every signal
// at its default and none blocked, not with this process's SIGPIPE ignored.
class SpawnAttributes {
public:
    SpawnAttributes() {
        posix_spawnattr_init(&attr_);
        sigset_t all, none;
        sigfillset(&all);
        sigdelset(&all, SIGKILL);
        sigdelset(&all, SIGSTOP);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attr_, &all);
        posix_spawnattr_setsigmask(&attr_, &none);
        posix_spawnattr_setpgroup(&attr_, 0);
        posix_spawnattr_setflags(
            &attr_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attr_); }
    const posix_spawnattr_t* get() const { return &attr_; }

private:
    posix_spawnattr_t attr_;
};

// A signal that ends lvtool (and kills the noted groups) stays blocked in this
// thread from the spawn until the child's group is noted.
class SignalsBlocked {
public:
    SignalsBlocked() {
        sigset_t ending;
        sigemptyset(&ending);
        for (const int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending, sig);
        ::pthread_sigmask(SIG_BLOCK, &ending, &old_);
    }
    ~SignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

private:
    sigset_t old_;
};

int exitStatus(int wstatus) {
    if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
    return -1;
}

}  // namespace

bool runFilter(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               std::string_view input, int timeoutMs, FilterRun& out, std::string& reason) {
    ignoreSigpipe();
    out = {};
    Pipe in, outp, errp;
    if (!in.open() || !outp.open() || !errp.open()) {
        reason = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outp.fd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errp.fd[1], 2);
    auto args = argv;
    auto environment = childEnvironment(env);
    auto argp = pointers(args);
    auto envp = pointers(environment);
    pid_t pid = -1;
    int spawned = 0;
    {
        const SpawnAttributes attributes;
        const SignalsBlocked blocked;
        spawned = ::posix_spawn(&pid, argv[0].c_str(), &actions, attributes.get(), argp.data(),
                                envp.data());
        if (spawned == 0) tool::childGroupNote(pid);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        reason = "cannot run " + argv[0] + ": " + std::strerror(spawned);
        return false;
    }
    in.close(0);
    outp.close(1);
    errp.close(1);
    ::fcntl(in.fd[1], F_SETFL, O_NONBLOCK);
    if (input.empty()) in.close(1);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t written = 0;
    bool failed = false;
    char buf[65536];
    while (outp.fd[0] >= 0 || errp.fd[0] >= 0) {
        pollfd fds[3];
        nfds_t n = 0;
        int* owners[3];
        const auto watch = [&](int& fd, short events) {
            if (fd < 0) return;
            fds[n] = {fd, events, 0};
            owners[n++] = &fd;
        };
        watch(in.fd[1], POLLOUT);
        watch(outp.fd[0], POLLIN);
        watch(errp.fd[0], POLLIN);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            reason = argv[0] + " ran longer than " + std::to_string(timeoutMs / 1000) + " seconds";
            failed = true;
            break;
        }
        const int ready = ::poll(fds, n, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) {
            reason = std::string("poll: ") + std::strerror(errno);
            failed = true;
            break;
        }
        for (nfds_t i = 0; ready > 0 && i < n; ++i) {
            if (fds[i].revents == 0) continue;
            int& fd = *owners[i];
            if (&fd == &in.fd[1]) {
                const ssize_t w = ::write(fd, input.data() + written, input.size() - written);
                if (w > 0) written += static_cast<std::size_t>(w);
                // A formatter that stops reading early has all it wants.
                if ((w < 0 && errno != EAGAIN && errno != EINTR) || written == input.size())
                    in.close(1);
                continue;
            }
            const ssize_t r = ::read(fd, buf, sizeof buf);
            if (r > 0) {
                (&fd == &outp.fd[0] ? out.output : out.errors)
                    .append(buf, static_cast<std::size_t>(r));
            } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
                ::close(fd);
                fd = -1;
            }
        }
        if (out.output.size() + out.errors.size() > kOutputMax) {
            reason = argv[0] + " wrote more than " + std::to_string(kOutputMax >> 20) + " MB";
            failed = true;
            break;
        }
    }
    // The whole group, while the unreaped leader still holds its number.
    if (failed) ::kill(-pid, SIGKILL);
    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    tool::childGroupDone(pid);
    out.status = exitStatus(wstatus);
    return !failed;
}

}  // namespace lv::import::man
