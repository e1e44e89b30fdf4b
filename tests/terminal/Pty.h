#pragma once
// A pseudo-terminal for tests: the program under test gets the slave side as
// its terminal; the test reads what it sends and types keys on the master side.

#include <mutex>
#include <string>
#include <string_view>
#include <termios.h>
#include <thread>

namespace lv::test {

class Pty {
public:
    // background: a thread keeps reading the master, so the program never
    // blocks on a full buffer. Without it (for tests that fork), call drain().
    explicit Pty(bool background = true, int cols = 80, int rows = 25);
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int slave() const { return slave_; }
    void type(std::string_view keys);
    void resize(int cols, int rows);
    termios modes() const;

    // Everything read so far.
    std::string output();
    // Waits until the output holds needle (after from); false after ms.
    bool waitFor(std::string_view needle, int ms = 3000, std::size_t from = 0);
    // Without the thread: reads whatever is there now.
    std::string drain();

private:
    void readLoop();

    int master_ = -1;
    int slave_ = -1;
    bool background_;
    std::mutex mutex_;
    std::string out_;
    std::thread reader_;
    int stopPipe_[2] = {-1, -1};
};

}  // namespace lv::test
