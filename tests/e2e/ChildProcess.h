/*
 * Starts a program in a child process and lets the test poll it, wait for it and read its standard
 * error. The error output goes to an already unlinked temporary file, which lasts as long as its
 * descriptors. waited_ records that the child was reaped, so its status is collected once and
 * kept.
 */
#pragma once
// A process of lvtool (or lv) started by a test, its standard error kept.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

namespace lv::e2e {

class Child {
public:
    explicit Child(const std::vector<std::string>& args, int limit = -1, rlim_t value = 0) {
        char errName[] = "/tmp/lv-child-err-XXXXXX";
        errFd_ = ::mkstemp(errName);
        ::unlink(errName);
        pid_ = ::fork();
        if (pid_ != 0) return;
        // Ignored signals and the signal mask survive execv, so both are reset for the new
        // program.
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // Set after the fork, so the limit binds only the child.
        if (limit >= 0) {
            const rlimit lim{value, value};
            ::setrlimit(limit, &lim);
        }
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(errFd_, 2);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // Blocks until the child ends, so a long-running one must be stopped first.
    ~Child() {
        if (!waited_) wait();
        ::close(errFd_);
    }

    pid_t pid() const { return pid_; }
    bool running() {
        if (waited_) return false;
        waited_ = ::waitpid(pid_, &status_, WNOHANG) == pid_;
        return !waited_;
    }
    int wait() {
        if (!waited_) ::waitpid(pid_, &status_, 0);
        waited_ = true;
        return status_;
    }
    std::string err() {
        wait();
        std::string text;
        char buf[4096];
        ssize_t n;
        // pread has its own offset, so repeated calls start from 0 again.
        for (off_t at = 0; (n = ::pread(errFd_, buf, sizeof buf, at)) > 0; at += n) text.append(buf, static_cast<std::size_t>(n));
        return text;
    }

private:
    pid_t pid_ = -1;
    int errFd_ = -1;
    int status_ = 0;
    bool waited_ = false;
};

inline std::string readFile(const std::string& path) {
    // Opened at the end so that tellg gives the size; a failed open gives -1 and thus an empty
    // string.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())), '\0');
    in.seekg(0).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

}  // namespace lv::e2e
