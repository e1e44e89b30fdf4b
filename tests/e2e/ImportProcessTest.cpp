// lvtool import as a separate process ended from outside: by a signal while it
// writes a card file, or while its formatter runs.

#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "Tmux.h"

namespace lv::e2e {
namespace {

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) names.push_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

class ImportProcess : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/lv-import-process-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { shell("rm -rf " + quote(dir)); }

    // The copies an import writes before it renames them.
    std::vector<std::string> copies() const {
        std::vector<std::string> out;
        for (const auto& n : namesIn(dir)) {
            if (n.find(".import-") != std::string::npos && n != ".import-stamps") out.push_back(n);
        }
        return out;
    }

    bool waitForCopy(Child& c) const {
        while (c.running()) {
            if (!copies().empty()) return true;
            ::usleep(100);
        }
        return false;
    }

    std::string dir;
};

// A Markdown file of a megabyte and more, so that writing and checking its card
// file takes a while.
void writeLargeMarkdown(const std::string& path) {
    std::ofstream out(path);
    const char* words[] = {"alpha", "beta", "gamma", "lantern", "card", "window"};
    for (int s = 0; s < 300; ++s) {
        out << "## Section " << s << "\n\n";
        for (int p = 0; p < 6; ++p) {
            for (int w = 0; w < 120; ++w) out << words[(s * 7 + p * 3 + w) % 6] << ' ';
            out << "\n\n";
        }
    }
}

// A signal that ends the run removes the copy it was writing; after SIGKILL,
// which nothing can catch, the next import into the folder removes it.
TEST_F(ImportProcess, ASignalLeavesNoCopyAndTheNextRunRemovesThoseOfKilledRuns) {
    const std::string source = dir + "/big.md";
    writeLargeMarkdown(source);
    std::ofstream(dir + "/small.md") << "# Small\n\nText.\n";
    for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        int caught = 0;
        for (int round = 0; round < 3 && caught == 0; ++round) {
            Child c({LVTOOL_PROGRAM, "import", "md", source, "-o", dir + "/big.lvc"});
            if (!waitForCopy(c)) continue;  // done before it could be caught
            ::kill(c.pid(), sig);
            const int status = c.wait();
            if (!WIFSIGNALED(status)) continue;
            ++caught;
            EXPECT_EQ(WTERMSIG(status), sig);
            if (sig != SIGKILL) {
                EXPECT_EQ(copies(), std::vector<std::string>{}) << "signal " << sig;
            }
            Child next({LVTOOL_PROGRAM, "import", "md", dir + "/small.md", "-o", dir + "/small.lvc"});
            EXPECT_EQ(next.wait(), 0) << next.err();
            EXPECT_EQ(copies(), std::vector<std::string>{}) << "after signal " << sig;
        }
        EXPECT_GT(caught, 0) << "no run was caught in its write by signal " << sig;
    }
}

// How many processes (not zombies) have this entry in their environment.
int processesWith(const std::string& entry) {
    int n = 0;
    for (const auto& name : namesIn("/proc")) {
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in("/proc/" + name + "/environ", std::ios::binary);
        const std::string env((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (('\0' + env).find('\0' + entry + '\0') != std::string::npos) ++n;
    }
    return n;
}

// Waits until the count of such processes is at least (or, with atMost, at most) `count`.
bool waitFor(const std::string& entry, int count, bool atMost) {
    for (int i = 0; i < 300; ++i) {
        const int n = processesWith(entry);
        if (atMost ? n <= count : n >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// groff runs troff and grotty; a page caught in a loop keeps troff busy. Ending
// lvtool ends them too.
TEST_F(ImportProcess, EndingTheRunEndsTheFormatterAndWhatItStarted) {
    if (::access("/usr/bin/groff", X_OK) != 0) GTEST_SKIP() << "groff is not installed";
    std::ofstream(dir + "/loop.1") << ".TH LOOP 1\n.SH NAME\nloop \\- a page that never ends\n.while 1 .nop\n";
    // A variable the formatter is given (GROFF_*), so that its processes carry it too.
    const std::string mark = "GROFF_LV_IMPORT_PROCESS_TEST=" + dir;
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        ::putenv(const_cast<char*>(mark.c_str()));
        Child c({LVTOOL_PROGRAM, "import", "man", dir + "/loop.1", "-o", dir + "/loop.lvc"});
        ::unsetenv("GROFF_LV_IMPORT_PROCESS_TEST");
        // lvtool, groff and troff carry the mark.
        ASSERT_TRUE(waitFor(mark, 3, false));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(c.pid(), sig);
        const int status = c.wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_TRUE(waitFor(mark, 0, true)) << "signal " << sig << ": the formatter still runs";
    }
}

}  // namespace
}  // namespace lv::e2e
