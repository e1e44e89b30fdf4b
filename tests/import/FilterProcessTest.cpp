// Running a formatter as a filter: what it is given, and that nothing it
// started outlives it.

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tools/import/man/internal/FilterProcess.h"

namespace lv::import::man {
namespace {

// Running (not a zombie waiting for a parent to reap it).
bool running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

TEST(FilterProcess, AFilterStartsWithDefaultSignalsInAGroupOfItsOwn) {
    FilterRun run;
    std::string reason;
    ASSERT_TRUE(runFilter({"/bin/sh", "-c", "grep SigIgn /proc/self/status; ps -o pgid= -p $$; ps -o pgid= -p $PPID"},
                          {}, "", 10'000, run, reason))
        << reason;
    // Signals 1 to 31 (the C library keeps two of the real-time ones for itself).
    ASSERT_TRUE(run.output.starts_with("SigIgn:\t")) << run.output;
    EXPECT_EQ(std::stoull(run.output.substr(8, 16), nullptr, 16) & 0x7FFFFFFFu, 0u) << run.output;
    const auto groups = run.output.substr(run.output.find('\n') + 1);
    const auto own = std::stol(groups), parent = std::stol(groups.substr(groups.find('\n') + 1));
    EXPECT_NE(own, parent) << groups;
}

// A formatter killed for outrunning its time takes the programs it started
// along, among them one that ignores the signals a shell would send.
TEST(FilterProcess, AKilledFilterLeavesNothingItStartedRunning) {
    FilterRun run;
    std::string reason;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(runFilter({"/bin/sh", "-c", "trap '' TERM HUP INT; (while :; do :; done) & echo $!; wait"}, {}, "",
                           500, run, reason));
    EXPECT_NE(reason.find("ran longer than"), std::string::npos) << reason;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    const pid_t loop = static_cast<pid_t>(std::stol(run.output));
    for (int i = 0; i < 100 && running(loop); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(running(loop)) << loop;
    if (running(loop)) ::kill(loop, SIGKILL);
}

}  // namespace
}  // namespace lv::import::man
