// Searching with / and F3 in the real lv, as a user types it.

#include <gtest/gtest.h>

#include <string>

#include "CardFolderSuite.h"
#include "Tmux.h"

namespace lv::e2e {
namespace {

class SearchE2e : public CardFolderSuite<SearchE2e> {
protected:
    static void SetUpTestSuite() {
        std::string source = "@title Search E2E\n@size 60 x 10\n"
                             "@card first\nThe first card, with nothing to find.\n"
                             "@card second\n";
        for (int i = 1; i <= 30; ++i)
            source += i == 25 ? "The hidden Treasure is here.\n" : "Filler line " + std::to_string(i) + "\n";
        source += "@card third\nAnother treasure, on the third card.\n";
        source += "@card fourth\nBack to [the start](#third) or the [treasure map](#first).\n";
        makeCardFolder("lv-e2e-search", "search", source);
    }
};

// Typed one character at a time, blanks as Space.
std::string typed(const std::string& text) {
    // tmux takes key names separated by blanks, so "no such" becomes "n o Space s u c h".
    std::string keys;
    for (const char c : text) {
        if (!keys.empty()) keys += ' ';
        keys += c == ' ' ? std::string("Space") : std::string(1, c);
    }
    return keys;
}

TEST_F(SearchE2e, SlashFindsScrollsHighlightsRepeatsAndSaysWhenNothingIsFound) {
    Tmux t("exec " + std::string(LV_PROGRAM) + " " + dir + "/search.lvc");
    ASSERT_TRUE(t.waitFor("nothing to find"));

    // The query is in lower case while the card says "Treasure", so this also checks that case is
    // ignored.
    t.keys("/ " + typed("treasure") + " Enter");
    ASSERT_TRUE(t.waitFor("The hidden Treasure is here."));   // line 25 of 30, scrolled into view
    const auto at = find(t.screen(), "Treasure");
    const auto cells = t.cells();
    // Two cells left of the match is the last letter of "hidden", taken as the plain text colour.
    // "Treasure" has 8 letters, so the cell at +8 is the first one after it and must be plain
    // again.
    const int text = attrAt(cells, at.first - 2, at.second);
    EXPECT_NE(attrAt(cells, at.first, at.second), text) << "the match is highlighted";
    EXPECT_EQ(attrAt(cells, at.first + 8, at.second), text);

    t.keys("F3");
    ASSERT_TRUE(t.waitFor("Another treasure"));
    t.keys("/ " + typed("no such words") + " Enter");
    ASSERT_TRUE(t.waitFor("Not found: no such words"));
    t.keys("Space");
    ASSERT_TRUE(t.waitGone("Not found"));
    EXPECT_NE(t.screen().find("Another treasure"), std::string::npos) << "the same card";

    t.keys("P");   // back to the card the search came from
    ASSERT_TRUE(t.waitFor("The hidden Treasure"));
    t.keys("q");
    EXPECT_EQ(t.waitExit(), 0);
}

TEST_F(SearchE2e, BackwardWithShiftF3TellsWhichMatchAndEnterFollowsTheLinkFound) {
    Tmux t("exec " + std::string(LV_PROGRAM) + " " + dir + "/search.lvc");
    ASSERT_TRUE(t.waitFor("nothing to find"));

    t.keys("? " + typed("treasure") + " Enter");   // backward from the first card: the last one
    ASSERT_TRUE(t.waitFor("?treasure   match 3 of 3")) << t.screen();
    // The match is in the second link, which is selected in place of the first; the
    // match has a colour of its own, a background unlike the selection's.
    const auto cells = t.cells();
    const auto at = find(t.screen(), "Back to the start or the treasure map");
    const int text = attrAt(cells, at.first, at.second);
    const int found = attrAt(cells, at.first + 25, at.second);
    const int selected = attrAt(cells, at.first + 34, at.second);   // "map"
    EXPECT_NE(found, text);
    EXPECT_NE(found >> 4, selected >> 4);
    EXPECT_NE(selected, text);
    EXPECT_NE(attrAt(cells, at.first + 8, at.second), selected);   // "the start"
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("nothing to find")) << t.screen();

    t.keys("F3");
    ASSERT_TRUE(t.waitFor("match 1 of 3")) << t.screen();
    t.keys("S-F3");
    ASSERT_TRUE(t.waitFor("match 3 of 3")) << t.screen();
    t.keys("q");
    EXPECT_EQ(t.waitExit(), 0);
}

}  // namespace
}  // namespace lv::e2e
