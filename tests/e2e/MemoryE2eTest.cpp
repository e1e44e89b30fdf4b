// lv and lvtool with too little memory (ulimit -v, from where the program can
// barely be loaded upwards): an allocation that fails ends the run cleanly with
// the program's own message, never with an uncaught exception.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unistd.h>

#include "Tmux.h"

namespace lv::e2e {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// The address space limits tried, in KiB: from below what the loader needs to
// well above what a run needs (lvtool config holds the program file, some 2.5 MiB
// with its debugging information, a few times over). lv, linked statically,
// loads in well under 4 MiB, so its climb starts lower.
constexpr int kLimitFrom = 4000;
constexpr int kLvLimitFrom = 1500;
constexpr int kLimitTo = 24000;
constexpr int kLimitStep = 250;
constexpr int kLoaderStep = 10;   // finer than the band where lv itself runs short

class MemoryE2e : public ::testing::Test {
protected:
    void SetUp() override {
        // The sanitizers reserve far more address space than any of these limits.
        if (kSanitized) GTEST_SKIP() << "address space limits do not apply to a sanitizer build";
        useTestEnvironment();
    }
};

// What a run under a limit may end with: not loaded at all (the loader's own
// message), done, or the program's memory message with its status.
struct Outcomes {
    int notLoaded = 0;
    int done = 0;
    int outOfMemory = 0;
};

// The loader gave up before the program ran: status 127, which neither program
// gives, with "error while loading shared libraries" while it maps them, or its
// bare "out of memory" or "cannot allocate TLS data structures" when it runs short
// a little later (how far it gets depends on the program's size); in a statically
// linked program the C library's own start says "Cannot allocate TLS block".
bool notLoaded(int status, const std::string& err) {
    return status == 127 && (err.find("error while loading shared libraries") != std::string::npos ||
                             err.find("out of memory") != std::string::npos ||
                             err.find("cannot allocate TLS data structures") != std::string::npos ||
                             err.find("Cannot allocate TLS block") != std::string::npos);
}

// Counts one lvtool run under a limit: true when it ran short of memory, for the
// caller to check what it said.
bool countedShort(Outcomes& seen, int status, const std::string& err) {
    if (notLoaded(status, err)) {
        ++seen.notLoaded;
        return false;
    }
    if (status == 0 && err.empty()) {
        ++seen.done;
        return false;
    }
    ++seen.outOfMemory;
    return true;
}

// Below what the program's own segments need, the kernel cannot even map it and
// kills the exec with SIGSEGV (status 139 from the shell) before anything is said;
// a statically linked C library that runs short while it sets itself up, before
// main, dies the same way. Only where no lower limit has loaded the program yet is
// that a failure to load.
bool notMapped(int status, const std::string& err) {
    return status == 139 && err.find_first_not_of(' ') == std::string::npos;
}

TEST_F(MemoryE2e, LvtoolEndsWithItsMessageAndStatusOne) {
    const std::string dir = shell("mktemp -d /tmp/lv-memory-XXXXXX | tr -d '\\n'");
    const std::string program = dir + "/lv";
    shell("cp " + quote(LV_PROGRAM) + " " + quote(program));
    Outcomes seen;
    for (int limit = kLimitFrom; limit <= kLimitTo; limit += kLimitStep) {
        int status = 0;
        const std::string err =
            shell("(ulimit -v " + std::to_string(limit) + "; exec " + std::string(LVTOOL_PROGRAM) +
                      " config " + quote(program) + " history=" + std::to_string(2 + limit % 100) +
                      " 2>&1 >/dev/null)",
                  &status);
        if (countedShort(seen, status, err)) {
            EXPECT_EQ(status, 1) << limit << " KiB: " << err;
            EXPECT_EQ(err, "lvtool: not enough memory\n") << limit << " KiB";
        }
    }
    EXPECT_GT(seen.outOfMemory, 0) << "no limit ran it short of memory";
    EXPECT_GT(seen.done, 0);
    EXPECT_EQ(shell("ls " + quote(dir)), "lv\n") << "a copy was left behind";
    shell("rm -rf " + quote(dir));
}

TEST_F(MemoryE2e, LvEndsWithNotEnoughMemoryAndTheTerminalRestored) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    std::string error;
    const std::string dir = cardFolder("lv-e2e-memory", "cards", "@card one\nCard one.\n", error);
    ASSERT_FALSE(dir.empty()) << error;
    // The limits where lv itself runs short lie in a narrow band just above those where
    // the loader gives up, and where the band lies moves with the program's size: so
    // the limit climbs in small steps until the program is mapped and loaded, then on.
    const std::string run = "(ulimit -v $v; exec " + quote(LV_PROGRAM) + " " +
                            quote(dir + "/cards.lvc") + ") 2>" + quote(dir) +
                            "/err; s=$?; echo \"$v $s $(tr '\\n\\r' '||' < " + quote(dir) +
                            "/err)\" >> " + quote(dir) + "/results; ";
    const std::string script =
        "v=" + std::to_string(kLvLimitFrom) + "; while [ $v -le " + std::to_string(kLimitTo) +
        " ]; do " + run + "[ $s -ne 127 ] && [ $s -ne 139 ] && break; v=$((v + " + std::to_string(kLoaderStep) +
        ")); done; for v in $(seq $((v + " + std::to_string(kLimitStep) + ")) " +
        std::to_string(kLimitStep) + " " + std::to_string(kLimitTo) + "); do " + run +
        "done; touch " + quote(dir) + "/finished; sleep 30";
    Tmux t(script);
    // Every run that gets to show its card is ended with Esc, one at a time: two
    // within the Esc delay would be Alt-Esc.
    const std::string finished = dir + "/finished";
    for (int i = 0; i < 600 && ::access(finished.c_str(), F_OK) != 0; ++i) {
        t.keys("Escape");
        ::usleep(150 * 1000);
    }
    ASSERT_EQ(::access(finished.c_str(), F_OK), 0) << t.screen();
    EXPECT_EQ(t.tmux("display -p '#{alternate_on}'"), "0\n");

    Outcomes seen;
    std::istringstream results(shell("cat " + quote(dir) + "/results"));
    int limit = 0;
    int status = 0;
    std::string err;
    while (results >> limit >> status && std::getline(results, err)) {
        if (notLoaded(status, err) || (seen.done + seen.outOfMemory == 0 && notMapped(status, err))) {
            ++seen.notLoaded;
        } else if (status == 0 && err == " ") {
            ++seen.done;
        } else {
            EXPECT_EQ(status, 248) << limit << " KiB: " << err;
            EXPECT_EQ(err, " Not enough memory||") << limit << " KiB";
            ++seen.outOfMemory;
        }
    }
    EXPECT_GT(seen.outOfMemory, 0) << "no limit ran it short of memory";
    EXPECT_GT(seen.done, 0);
    shell("rm -rf " + quote(dir));
}

// Imports on eight threads: where another thread cannot be had the jobs run on
// those there are, and a run that runs short of memory ends with a message and
// status 1, no copy left in the library.
TEST_F(MemoryE2e, ParallelImportsEndWithTheirMessageAndLeaveNoCopy) {
    const std::string dir = shell("mktemp -d /tmp/lv-memory-XXXXXX | tr -d '\\n'");
    const std::string infoPath = std::string(LV_SOURCE_DIR) + "/tests/import/info";
    Outcomes seen;
    for (int limit = 8000; limit <= 60000; limit += 2000) {
        shell("rm -rf " + quote(dir) + "/* " + quote(dir) + "/.[!.]*");
        int status = 0;
        const std::string err = shell("(ulimit -v " + std::to_string(limit) + "; LVTOOL_JOBS=8 INFOPATH=" +
                                          quote(infoPath) + " exec " + std::string(LVTOOL_PROGRAM) +
                                          " import info --all --into " + quote(dir) + " 2>&1 >/dev/null)",
                                      &status);
        if (countedShort(seen, status, err)) {
            EXPECT_EQ(status, 1) << limit << " KiB: " << err;
            EXPECT_NE(err.find("not enough memory"), std::string::npos) << limit << " KiB: " << err;
        }
        EXPECT_EQ(shell("ls -a " + quote(dir) + " | grep -c '\\.import-[0-9]' || true"), "0\n") << limit << " KiB";
    }
    EXPECT_GT(seen.done, 0);
    shell("rm -rf " + quote(dir));
}

}  // namespace
}  // namespace lv::e2e
