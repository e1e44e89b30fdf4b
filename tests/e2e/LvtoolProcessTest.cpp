// lvtool config as separate processes: two runs at once on one program, runs
// ended by signals or by the file size limit. The program is a copy of the real
// lv, so the block rewritten is the one the viewer reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "ChildProcess.h"
#include "Tmux.h"

namespace lv::e2e {
namespace {

class LvtoolProcess : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/lv-process-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
        program = dir + "/lv";
    }
    void TearDown() override { shell("rm -rf " + quote(dir)); }

    // A copy of lv, with padding after it so that writing it takes a while.
    void copyProgram(std::size_t padding = 0) {
        std::string image = readFile(LV_PROGRAM);
        image.append(padding, '\0');
        std::ofstream(program, std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));
        ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
        original = image;
    }

    std::vector<std::string> config(const std::string& setting) const {
        return {LVTOOL_PROGRAM, "config", program, setting};
    }

    // The setting lines --show prints.
    std::string shown() {
        return shell(std::string(LVTOOL_PROGRAM) + " config " + quote(program) + " --show");
    }

    // Files beside the program that lvtool would write and rename.
    std::vector<std::string> temps() const {
        std::vector<std::string> names;
        DIR* d = ::opendir(dir.c_str());
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n.rfind("lv.lvtool-", 0) == 0) names.push_back(n);
        }
        ::closedir(d);
        return names;
    }

    // Waits until a run has its copy of the program beside it.
    bool waitForTemp(Child& c) {
        while (c.running()) {
            if (!temps().empty()) return true;
            ::usleep(100);  // leave the processor to the run being watched
        }
        return false;
    }

    std::string dir;
    std::string program;
    std::string original;
};

TEST_F(LvtoolProcess, ASecondRunWaitsForTheLockAndAppliesItsChangeOnTop) {
    copyProgram();
    {
        // This test holds the lock as a first run would.
        const int fd = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        Child waiting(config("history=40"));
        ::usleep(300 * 1000);
        EXPECT_TRUE(waiting.running()) << "it did not wait for the lock";
        ::close(fd);
        EXPECT_EQ(waiting.wait(), 0) << waiting.err();
    }
    int lost = 0;
    constexpr int kPairs = 20;
    for (int i = 0; i < kPairs; ++i) {
        const std::string frame = "0x" + std::string(1, "1234567"[i % 7]) + "e";
        const std::string history = std::to_string(10 + i);
        Child a(config("colour.frame=" + frame));
        Child b(config("history=" + history));
        EXPECT_EQ(a.wait(), 0) << a.err();
        EXPECT_EQ(b.wait(), 0) << b.err();
        const std::string show = shown();
        if (show.find("colour.frame=" + frame + " ") == std::string::npos ||
            show.find("history=" + history + " ") == std::string::npos)
            ++lost;
    }
    EXPECT_EQ(lost, 0) << "of " << kPairs << " pairs";
    EXPECT_TRUE(temps().empty());
}

// A signal in the middle of writing the copy: the copy goes, the program stays
// whole (the old one or the new one), the run ends by that signal. After
// SIGKILL nothing can remove the copy; the next run does.
TEST_F(LvtoolProcess, ASignalDuringTheWriteLeavesNoCopyBehind) {
    copyProgram(4 << 20);
    for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        int interrupted = 0;
        for (int round = 0; round < 3; ++round) {
            const std::string history = std::to_string(30 + round);
            Child c(config("history=" + history));
            if (!waitForTemp(c)) continue;  // done before it could be caught
            ::kill(c.pid(), sig);
            const int status = c.wait();
            const std::string now = readFile(program);
            EXPECT_EQ(now.size(), original.size()) << "signal " << sig;
            if (WIFSIGNALED(status)) {
                EXPECT_EQ(WTERMSIG(status), sig);
                if (now == original) ++interrupted;
            }
            if (sig != SIGKILL) {
                EXPECT_EQ(temps(), std::vector<std::string>{}) << "signal " << sig;
            }
            Child next(config("history=" + history));
            EXPECT_EQ(next.wait(), 0) << next.err();
            EXPECT_EQ(temps(), std::vector<std::string>{}) << "after signal " << sig;
            original = readFile(program);
        }
        EXPECT_GT(interrupted, 0) << "no run of 3 was caught in its write by signal " << sig;
    }
}

TEST_F(LvtoolProcess, AFileSizeLimitIsAnErrorAndTheProgramStays) {
    copyProgram();
    Child c(config("history=40"), RLIMIT_FSIZE, original.size() / 2);
    const int status = c.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(c.err(), "lvtool config: cannot write " + program +
                           ": File too large; it was not changed\n");
    EXPECT_EQ(readFile(program), original);
    EXPECT_TRUE(temps().empty());
}

TEST_F(LvtoolProcess, OnlyStaleCopiesOfItsOwnPatternAreRemoved) {
    copyProgram();
    const std::vector<std::string> others = {"lv.lvtool-notes", "lv.lvtool-AB", "lvx.lvtool-AbC123",
                                             "lv.lvtool-AbC12!"};
    for (const auto& n : others) std::ofstream(dir + "/" + n) << "keep";
    std::ofstream(dir + "/lv.lvtool-AbC123") << "left by a killed run";
    Child c(config("history=40"));
    EXPECT_EQ(c.wait(), 0) << c.err();
    EXPECT_TRUE(::access((dir + "/lv.lvtool-AbC123").c_str(), F_OK) != 0);
    for (const auto& n : others) EXPECT_EQ(::access((dir + "/" + n).c_str(), F_OK), 0) << n;
}

}  // namespace
}  // namespace lv::e2e
