/*
 * Opens a pseudo-terminal pair and gathers in out_ what is written to its slave side. The bytes
 * come either from a reader thread, which a byte in a pipe ends, or from drain() in the caller's
 * own thread. Both append under mutex_, which the searches in waitFor() and the copies handed to
 * the caller take as well.
 */
#include "Pty.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <unistd.h>

namespace lv::test {

Pty::Pty(bool background, int cols, int rows) : background_(background) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) throw std::runtime_error("cannot open the pseudo-terminal's slave");
    resize(cols, rows);
    if (background_) {
        if (pipe(stopPipe_) != 0) throw std::runtime_error("pipe");
        reader_ = std::thread([this] { readLoop(); });
    }
}

Pty::~Pty() {
    if (background_) {
        // One byte makes the poll() in readLoop() return. The join has to come before the closes,
        // because the thread uses these descriptors until it ends.
        [[maybe_unused]] ssize_t r = ::write(stopPipe_[1], "x", 1);
        reader_.join();
        ::close(stopPipe_[0]);
        ::close(stopPipe_[1]);
    }
    ::close(slave_);
    ::close(master_);
}

void Pty::readLoop() {
    for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // The pipe is looked at before the master, so a stop wins over output still waiting to be
        // read.
        if (fds[1].revents) return;
        char buf[4096];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return;
        std::lock_guard<std::mutex> lock(mutex_);
        out_.append(buf, static_cast<std::size_t>(n));
    }
}

void Pty::type(std::string_view keys) {
    [[maybe_unused]] ssize_t r = ::write(master_, keys.data(), keys.size());
}

void Pty::resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
}

termios Pty::modes() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
}

std::string Pty::output() {
    std::lock_guard<std::mutex> lock(mutex_);
    return out_;
}

bool Pty::waitFor(std::string_view needle, int ms, std::size_t from) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (!background_) drain();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // A from of npos, as a failed find() gives, is never below the size: the wait then
            // runs out and returns false.
            if (out_.size() > from && out_.find(needle, from) != std::string::npos) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

std::string Pty::drain() {
    for (;;) {
        pollfd p{master_, POLLIN, 0};
        // Ends once 50 ms pass without output, so even a call with nothing to read takes that
        // long.
        if (::poll(&p, 1, 50) <= 0 || !(p.revents & POLLIN)) break;
        char buf[4096];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) break;
        std::lock_guard<std::mutex> lock(mutex_);
        out_.append(buf, static_cast<std::size_t>(n));
    }
    // The lock inside the loop is released at the end of each pass, so taking the same mutex again
    // here cannot deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    return out_;
}

}  // namespace lv::test
