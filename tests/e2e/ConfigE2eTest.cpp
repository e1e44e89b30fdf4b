// Copies of the real lv program rewritten by lvtool config, run in tmux: the
// settings in the program file are the ones the viewer acts on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "CardFolderSuite.h"
#include "Tmux.h"

namespace lv::e2e {
namespace {

const char kSource[] = R"(@title Config E2E
@card one
@keywords one
Card one of four.
@card two
@keywords two
Card two of four.
@card three
@keywords three
Card three of four.
@card four
@keywords beta
Card four of four.
)";

class ConfigE2e : public CardFolderSuite<ConfigE2e> {
protected:
    static void SetUpTestSuite() { makeCardFolder("lv-e2e-config", "cards", kSource); }

    // A copy of lv under name with the settings written into it; the command
    // line that shows the cards with it.
    static std::string configured(const std::string& name, const std::string& settings) {
        const std::string program = dir + "/" + name;
        int status = 0;
        std::string out = shell("cp " + quote(LV_PROGRAM) + " " + quote(program) + " 2>&1", &status);
        EXPECT_EQ(status, 0) << out;
        if (!settings.empty()) {
            out = shell(std::string(LVTOOL_PROGRAM) + " config " + quote(program) + " " + settings +
                            " 2>&1",
                        &status);
            EXPECT_EQ(status, 0) << out;
        }
        return "exec " + quote(program) + " " + quote(dir + "/cards.lvc");
    }
};

struct Cell {
    int x = -1;
    int y = -1;
};

// Where text stands in the cells (code page 437 characters), or -1, -1.
Cell findCells(const std::vector<std::uint8_t>& cells, const std::string& text) {
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x + static_cast<int>(text.size()) <= 80; ++x) {
            bool match = true;
            for (std::size_t i = 0; i < text.size() && match; ++i)
                match = cells[((y * 80) + x + static_cast<int>(i)) * 2] ==
                        static_cast<std::uint8_t>(text[i]);
            if (match) return {x, y};
        }
    return {};
}

// The first cell left of the text whose attribute differs from the text's: the
// window's left frame column.
Cell frameLeftOf(const std::vector<std::uint8_t>& cells, Cell text) {
    const int inside = attrAt(cells, text.x, text.y);
    int x = text.x - 1;
    while (x > 0 && attrAt(cells, x, text.y) == inside && charAt(cells, x, text.y) == ' ') --x;
    return {x, text.y};
}

TEST_F(ConfigE2e, AStartKeywordOpensAtItsCard) {
    {
        Tmux t(configured("plain", ""));
        ASSERT_TRUE(t.waitFor("Card one of four.")) << t.screen();
        t.keys("Escape");
        EXPECT_EQ(t.waitExit(), 0);
    }
    Tmux t(configured("keyword", "start=keyword:beta"));
    ASSERT_TRUE(t.waitFor("Card four of four.")) << t.screen();
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
}

TEST_F(ConfigE2e, AStartCardNumberOpensAtThatCard) {
    Tmux t(configured("third", "start=card:3"));
    ASSERT_TRUE(t.waitFor("Card three of four.")) << t.screen();
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
}

// Cards one to four are shown in turn; with three slots the ring keeps the
// last two, so the second step back wraps around to card four, where the
// stored size steps back to card two.
TEST_F(ConfigE2e, AHistorySizeOfThreeKeepsTwoPositions) {
    const struct {
        const char* settings;
        const char* afterTwoSteps;
    } cases[] = {
        {"", "Card two of four."},
        {"history=3", "Card four of four."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        Tmux t(configured("history", c.settings));
        ASSERT_TRUE(t.waitFor("Card one of four.")) << t.screen();
        for (const char* card : {"Card two of four.", "Card three of four.", "Card four of four."}) {
            t.keys("NPage");
            ASSERT_TRUE(t.waitFor(card)) << t.screen();
        }
        t.keys("p");
        ASSERT_TRUE(t.waitFor("Card three of four.")) << t.screen();
        t.keys("p");
        ASSERT_TRUE(t.waitFor(c.afterTwoSteps)) << t.screen();
        t.keys("Escape");
        EXPECT_EQ(t.waitExit(), 0);
    }
}

TEST_F(ConfigE2e, TheMonoColoursApplyWithDisplaySelectionMono) {
    const std::string mono = "mono.frame=black-on-red mono.text=brown-on-blue";
    {
        // On a colour terminal the stored selection keeps the colour settings.
        Tmux t(configured("auto", mono));
        ASSERT_TRUE(t.waitFor("Card one of four.")) << t.screen();
        const auto cells = t.cells();
        const Cell text = findCells(cells, "Card one of four.");
        ASSERT_GE(text.y, 0);
        EXPECT_EQ(attrAt(cells, text.x, text.y), 0x30);
        const Cell frame = frameLeftOf(cells, text);
        EXPECT_EQ(charAt(cells, frame.x, frame.y), ' ');  // the blank frame: only its background shows
        EXPECT_EQ(attrAt(cells, frame.x, frame.y) & 0xF0, 0x70);
        t.keys("Escape");
        EXPECT_EQ(t.waitExit(), 0);
    }
    Tmux t(configured("mono", mono + " display=mono"));
    ASSERT_TRUE(t.waitFor("Card one of four.")) << t.screen();
    const auto cells = t.cells();
    const Cell text = findCells(cells, "Card one of four.");
    ASSERT_GE(text.y, 0);
    EXPECT_EQ(attrAt(cells, text.x, text.y), 0x16);
    const Cell frame = frameLeftOf(cells, text);
    EXPECT_EQ(attrAt(cells, frame.x, frame.y), 0x40);
    EXPECT_EQ(charAt(cells, frame.x, frame.y), 0xB3);  // the single-line frame of mono
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
}

}  // namespace
}  // namespace lv::e2e
