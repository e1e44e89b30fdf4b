// An info manual of this machine imported by the real lvtool and read in the
// real lv: a cross reference and a menu entry are links a reader follows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tmux.h"

namespace lv::e2e {
namespace {

class ImportE2e : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
        useTestEnvironment();
        dir = shell("mktemp -d /tmp/lv-e2e-import-XXXXXX | tr -d '\\n'");
        int status = -1;
        const std::string log = shell(env() + quote(LVTOOL_PROGRAM) + " import info coreutils 2>&1", &status);
        if (log.find("no manual 'coreutils'") != std::string::npos) GTEST_SKIP() << "coreutils is not installed";
        if (log.find("built without import") != std::string::npos) GTEST_SKIP() << log;
        ASSERT_EQ(status, 0) << log;
    }
    void TearDown() override {
        if (!dir.empty()) shell("rm -rf " + quote(dir));
    }

    // The machine's own manuals, and the help library in the test's folder.
    std::string env() const { return "env -u INFOPATH -u LVPATH XDG_DATA_HOME=" + quote(dir) + " "; }
    std::vector<std::string> lvEnv() const { return {"XDG_DATA_HOME=" + dir}; }

    std::string dir;
};

TEST_F(ImportE2e, ACrossReferenceAndAMenuEntryLeadWhereTheySay) {
    // Found in the help library by name; "dir" is an index word of coreutils,
    // so the keyword start opens its card.
    Tmux t(std::string(LV_PROGRAM) + " -c dir coreutils", lvEnv());
    ASSERT_TRUE(t.waitFor("10.2 'dir': Briefly list directory contents")) << t.screen();
    ASSERT_TRUE(t.waitFor("See 'ls'.")) << t.screen();  // *Note 'ls': ls invocation.

    // Next, Prev and Up come first; the fourth link is the cross reference.
    t.keys("Tab Tab Tab Enter");
    ASSERT_TRUE(t.waitFor("10.1 'ls': List directory contents")) << t.screen();

    // Up (after Next) leads to the chapter, whose menu lists the commands.
    t.keys("Tab Enter");
    ASSERT_TRUE(t.waitFor("10 Directory listing")) << t.screen();
    ASSERT_TRUE(t.waitFor("* dir invocation:")) << t.screen();
    t.keys("Tab Tab Tab Tab Enter");  // Next, Prev, Up, ls invocation, dir invocation
    EXPECT_TRUE(t.waitFor("10.2 'dir': Briefly list directory contents")) << t.screen();
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
}

TEST_F(ImportE2e, TheNodeKeysOfInfoReachNextPrevAndUpFromAnyScrollPosition) {
    Tmux t(std::string(LV_PROGRAM) + " -c 'sort invocation' coreutils", lvEnv());
    ASSERT_TRUE(t.waitFor("7.1 'sort': Sort text files")) << t.screen();
    t.keys("PageDown PageDown ]");   // scrolled away from the head line
    ASSERT_TRUE(t.waitFor("7.2 'shuf': Shuffling text")) << t.screen();
    t.keys("[");
    ASSERT_TRUE(t.waitFor("7.1 'sort': Sort text files")) << t.screen();
    t.keys("End u");
    ASSERT_TRUE(t.waitFor("7 Operating on sorted files")) << t.screen();
    t.keys("t");
    ASSERT_TRUE(t.waitFor("GNU Coreutils")) << t.screen();
    t.keys("l");   // back, as info's l
    ASSERT_TRUE(t.waitFor("7 Operating on sorted files")) << t.screen();
    t.keys("q");
    EXPECT_EQ(t.waitExit(), 0);
}

TEST_F(ImportE2e, TheDirectoryOfTheWholeLibraryOpensEachManual) {
    int status = -1;
    const std::string log = shell(env() + quote(LVTOOL_PROGRAM) + " import info --all 2>&1", &status);
    ASSERT_EQ(status, 0) << log;
    Tmux t(std::string(LV_PROGRAM) + " dir", lvEnv());
    ASSERT_TRUE(t.waitFor("The help library")) << t.screen();
    ASSERT_TRUE(t.waitFor("Info manuals")) << t.screen();
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);

    // The index entry of ls names the line after the heading: the card opens there.
    Tmux ls(std::string(LV_PROGRAM) + " -c ls coreutils", lvEnv());
    EXPECT_TRUE(ls.waitFor("The 'ls' program lists information")) << ls.screen();
    EXPECT_EQ(ls.screen().find("10.1 'ls': List directory contents"), std::string::npos) << ls.screen();
}

}  // namespace
}  // namespace lv::e2e
