// LV_TRACE on the real lv: the trace of a run replays through the key decoder to the
// keys the run read, and a trace that cannot be written stops lv before it starts.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Tmux.h"
#include "terminal/internal/Trace.h"
#include "terminal/internal/TraceReplay.h"

namespace lv::e2e {
namespace {

const std::string kThenStatus = "; echo status=$?; sleep 600";

class TraceE2e : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
        useTestEnvironment();
        std::string error;
        dir = cardFolder("lv-e2e-trace", "help", "@card one\nCard one.\n@card two\nCard two.\n",
                         error);
        ASSERT_FALSE(dir.empty()) << error;
    }
    void TearDown() override {
        if (!dir.empty()) shell("rm -rf " + quote(dir));
    }

    std::string dir;
};

TEST_F(TraceE2e, ARunsTraceReplaysToTheKeysItRead) {
    const std::string trace = dir + "/run.trace";
    Tmux t("LV_TRACE=" + quote(trace) + " " + std::string(LV_PROGRAM) + " " +
           quote(dir + "/help.lvc") + kThenStatus);
    ASSERT_TRUE(t.waitFor("Card one.")) << t.screen();
    t.keys("Down");
    t.keys("Up");
    t.keys("Escape");
    ASSERT_TRUE(t.waitFor("status=0")) << t.screen();

    std::ifstream in(trace);
    const TraceReplay r = replayTrace(in);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.recorded.size(), 3u);
    EXPECT_EQ(r.replayed, r.recorded);
    ASSERT_FALSE(r.recorded.empty());
    EXPECT_EQ(r.recorded.back(), 0x011B);   // Esc, told from a prefix by time alone

    std::ifstream again(trace);
    const std::string text((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\nout "), std::string::npos) << "no bytes sent were recorded";
}

TEST_F(TraceE2e, ATraceThatCannotBeCreatedStopsLvWithTheReason) {
    const std::string trace = dir + "/no-such-folder/run.trace";
    Tmux t("LV_TRACE=" + quote(trace) + " " + std::string(LV_PROGRAM) + " " +
           quote(dir + "/help.lvc") + " 2>" + quote(dir + "/err") + kThenStatus);
    ASSERT_TRUE(t.waitFor("status=1")) << t.screen();
    EXPECT_EQ(shell("cat " + quote(dir + "/err")),
              "lv: LV_TRACE: cannot create " + trace + ": No such file or directory\n");
}

}  // namespace
}  // namespace lv::e2e
