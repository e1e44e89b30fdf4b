// The viewer's own help as a new user first meets it: how to leave is on the first
// card without scrolling, the bar names its hot keys, and every line fits the window.

#include <gtest/gtest.h>

#include "ToolTest.h"
#include "cardview/CardLoad.h"
#include "support/cardview/CardFixture.h"

namespace lv::tool::test {
namespace {

class BundledHelp : public lv::test::CardFixture {
protected:
    void load(const char* source) { loadImage(buildOk(readText(projectFile(source)))); }
};

TEST_F(BundledHelp, TheFirstCardSaysHowToLeaveWithinTheWindow) {
    load("examples/lanternview.lvs");
    ASSERT_EQ(loadCard(0), 0);
    int leaveLine = -1;
    for (int line = 0; line < v.cardLines && leaveLine < 0; ++line)
        if (visibleLine(v, line).find("Esc") != std::string::npos) leaveLine = line;
    EXPECT_GE(leaveLine, 0);
    EXPECT_LT(leaveLine, v.hdr.textHeight);
}

TEST_F(BundledHelp, EveryLineFitsItsWindowAndTheBarNamesItsHotKeys) {
    for (const char* source : {"examples/lanternview.lvs", "examples/lvtool.lvs"}) {
        SCOPED_TRACE(source);
        load(source);
        for (std::uint16_t card = 0; card < v.hdr.cardCount; ++card) {
            ASSERT_EQ(loadCard(card), 0);
            for (int line = 0; line < v.cardLines; ++line)
                EXPECT_LE(static_cast<int>(visibleLine(v, line).size()), v.hdr.textWidth)
                    << "card " << card + 1 << ", line " << line + 1 << ": " << visibleLine(v, line);
        }
        EXPECT_NE(visibleLine(v, 0, true).find("Alt"), std::string::npos) << visibleLine(v, 0, true);
    }
}

}  // namespace
}  // namespace lv::tool::test
