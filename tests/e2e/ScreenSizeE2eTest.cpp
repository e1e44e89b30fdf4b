// lv on the whole terminal: a card file with the fill mark at 120 x 40, paging on
// a terminal shorter than 25 rows, and a storm of resizes.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "CardFolderSuite.h"
#include "Tmux.h"

namespace lv::e2e {
namespace {

// 60 lines "L01 ..." to "L60 ..." in a window that fills the screen, and a second card.
std::string source() {
    std::string s = "@title Whole Screen\n@fill\n@size 76 x 23\n@card first First card\n";
    for (int i = 1; i <= 60; ++i) {
        char label[8];
        std::snprintf(label, sizeof label, "L%02d", i);
        s += std::string(label) + " " + std::string(68, '-') + " end\n";
    }
    return s + "@card second\nSECOND\n";
}

class ScreenSizeE2e : public CardFolderSuite<ScreenSizeE2e> {
protected:
    static void SetUpTestSuite() { makeCardFolder("lv-e2e-screen", "whole", source()); }

    static std::string lv(const std::string& options = "") {
        return "exec " + std::string(LV_PROGRAM) + " " + options + " " + dir + "/whole.lvc";
    }

    // The line labels on the screen.
    static std::set<std::string> labels(const std::string& screen) {
        std::set<std::string> found;
        std::istringstream rows(screen);
        for (std::string row; std::getline(rows, row);) {
            const std::size_t at = row.find(" L");
            if (at != std::string::npos && at + 4 < row.size() && row.compare(at + 4, 2, " -") == 0)
                found.insert(row.substr(at + 1, 3));
        }
        return found;
    }
};

TEST_F(ScreenSizeE2e, At120x40TheCardWindowFillsThePane) {
    Tmux t(lv(), {}, 120, 40);
    ASSERT_TRUE(t.waitFor("L38")) << t.screen();
    const std::string s = t.screen();
    // 38 text rows: the frame's top and bottom rows aside, the whole pane.
    EXPECT_EQ(find(s, "L01").second, 1) << s;
    EXPECT_EQ(find(s, "L38").second, 38) << s;
    EXPECT_EQ(find(s, "L39").second, -1) << s;
    EXPECT_EQ(find(s, "Whole Screen").second, 0) << s;
    // Where the reader is, on the frame's bottom row.
    EXPECT_EQ(find(s, "First card  lines 1-38 of 60  63%").second, 39) << s;
    t.keys("PgDn");
    ASSERT_TRUE(t.waitFor("L60")) << t.screen();
    EXPECT_EQ(find(t.screen(), "L60").second, 38) << t.screen();
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
}

TEST_F(ScreenSizeE2e, At80x20EveryLineIsOnSomePage) {
    for (const char* options : {"", "--screen 80x25"}) {
        Tmux t(lv(options), {}, 80, 20);
        ASSERT_TRUE(t.waitFor("L01")) << options << t.screen();
        std::set<std::string> seen;
        for (int page = 0; page < 10 && !t.waitFor("SECOND", 50); ++page) {
            const std::set<std::string> now = labels(t.screen());
            ASSERT_FALSE(now.empty()) << options << t.screen();
            seen.insert(now.begin(), now.end());
            t.keys("PgDn");
            ASSERT_TRUE(t.waitGone(*now.begin(), 2000) || t.waitFor("SECOND", 50)) << options << t.screen();
        }
        EXPECT_EQ(seen.size(), 60u) << options;
        t.keys("Escape");
        EXPECT_EQ(t.waitExit(), 0) << options;
    }
}

TEST_F(ScreenSizeE2e, AResizeStormEndsWithTheCardWholeAtTheLastSize) {
    Tmux t(lv(), {}, 120, 40);
    ASSERT_TRUE(t.waitFor("L38")) << t.screen();
    t.keys("Down");
    ASSERT_TRUE(t.waitGone("L01")) << t.screen();
    const int sizes[][2] = {{80, 20}, {300, 100}, {20, 5}, {12, 3}, {200, 60}, {40, 8}, {133, 41},
                            {25, 6}, {300, 100}, {81, 26}, {10, 2}, {150, 50}, {100, 30}};
    for (const auto& s : sizes)
        t.tmux("resize-window -x " + std::to_string(s[0]) + " -y " + std::to_string(s[1]));
    // Still the same place in the card: line 2 at the top, 28 rows of text. The pane
    // holds what lv drew at an earlier size until lv redraws, so the whole of the last
    // layout is waited for.
    const auto atLastSize = [](const std::string& s) {
        return find(s, "L02").second == 1 && find(s, "L29").second == 28 &&
               find(s, "L30").second == -1;
    };
    ASSERT_TRUE(t.waitUntil(atLastSize)) << t.screen();
    EXPECT_EQ(t.screen().find("Enlarge"), std::string::npos) << t.screen();
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
}

}  // namespace
}  // namespace lv::e2e
