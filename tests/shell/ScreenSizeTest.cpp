// The screen's size: 80 x 25 for a card file as written before, the terminal's for
// one with the fill mark (or by the screen setting), following every resize, and
// paging by what a display smaller than the screen shows.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "screen/Keyboard.h"
#include "shell/Main.h"
#include "support/shell/ViewerFixture.h"

namespace lv {
namespace {

constexpr int kLines = 60;

// "L01 ..." to "L60 ...", each as wide as the file's text area, and a second card.
CardFileDraft pagedFile(bool fills) {
    std::vector<std::string> lines;
    for (int i = 1; i <= kLines; ++i) {
        char label[8];
        std::snprintf(label, sizeof label, "L%02d", i);
        lines.push_back(std::string(label) + std::string(70, '.') + "end");
    }
    CardFileDraft draft = cardFileOf("Paged", {plainCard(lines), plainCard({"SECOND"})}, 76, 20);
    draft.fillsScreen = fills;
    return draft;
}

class ScreenSizeTest : public ViewerFixture {
protected:
    // Runs the viewer on a display of that size (the machine's screen starts at
    // 80 x 25, as the PC's mode does).
    int runOn(CellSize display, const std::vector<std::string>& args,
              const std::vector<std::uint16_t>& script) {
        machine.setDisplay(display);
        return run(args, script);
    }

    // The line labels a screen shows in the display's view.
    static std::set<std::string> labelsShown(const Screen& s) {
        std::set<std::string> labels;
        for (int row = s.view.top; row <= s.view.bottom; ++row) {
            const std::string text = s.rowText(row).substr(static_cast<std::size_t>(s.view.left),
                                                           static_cast<std::size_t>(s.view.right - s.view.left + 1));
            for (std::size_t at = text.find('L'); at != std::string::npos; at = text.find('L', at + 1))
                if (at + 3 <= text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1])) &&
                    std::isdigit(static_cast<unsigned char>(text[at + 2])))
                    labels.insert(text.substr(at, 3));
        }
        return labels;
    }
};

TEST_F(ScreenSizeTest, AMarkedFileFillsTheTerminalAndPagesByItsRows) {
    const std::string path = writeCard(pagedFile(true), "fills");
    ASSERT_EQ(runOn({120, 40}, {path}, {kKeyPgDn, kKeyEsc}), 0);
    const Screen& first = atKey(0);
    ASSERT_EQ(first.cols, 120);
    ASSERT_EQ(first.rows(), 40);
    // The frame takes a row above and below: 38 text rows, the card centred across.
    EXPECT_EQ(first.find("L01").row, 1);
    EXPECT_EQ(first.find("L38").row, 38);
    EXPECT_EQ(first.find("L01").col, 1 + (118 - 76) / 2);
    EXPECT_FALSE(first.shows("L39"));
    // A page is the 38 rows shown, the last one ending with the card.
    EXPECT_EQ(atKey(1).find("L23").row, 1);
    EXPECT_EQ(atKey(1).find("L60").row, 38);
    // Esc puts back the screen as found where the 80 x 25 one was.
    EXPECT_EQ(changedOutside(), 0);
}

TEST_F(ScreenSizeTest, TheFrameTellsTheCardAndTheLinesInViewAndBoxesCentreOnTheScreen) {
    CardFileDraft draft = pagedFile(true);
    draft.cards[1] = plainCard({"Next: other  (part 2 of 3)", "SECOND"}, "Node (2)");
    const std::string path = writeCard(draft, "fills");
    ASSERT_EQ(runOn({120, 40}, {path}, {kKeyDown, kKeyPgDn, kKeyPgDn, keys::e, kKeyEnter, kKeyEsc}), 0);
    // Right-aligned on the frame's bottom row, a cell of frame before the corner.
    const struct {
        std::size_t key;
        const char* bearings;
    } shown[] = {
        {0, "card  lines 1-38 of 60  63%"},
        {1, "card  lines 2-39 of 60  65%"},
        {2, "card  lines 23-60 of 60  100%"},
        {3, "Node (part 2 of 3)  2 lines"},
    };
    for (const auto& b : shown) {
        const Screen::Cell at = atKey(b.key).find(b.bearings);
        EXPECT_EQ(at.row, 39) << b.bearings;
        EXPECT_EQ(at.col + static_cast<int>(std::strlen(b.bearings)), 117) << b.bearings;
    }
    EXPECT_EQ(atKey(3).rowText(39).substr(0, 3), " 2 ");
    // The message box stands in the middle of the whole screen.
    EXPECT_EQ(atKey(4).find("Unsupported link type").col, 49);
    EXPECT_EQ(atKey(4).find("Unsupported link type").row, 19);
}

TEST_F(ScreenSizeTest, AFileWrittenBeforeLooksAsAt80x25OnAnyTerminal) {
    const std::string path = writeCard(pagedFile(false), "plain");
    ASSERT_EQ(run({path}, {kKeyPgDn, kKeyDown, kKeyEsc}), 0);
    const std::vector<Screen> at80x25 = machine.seen;
    for (const CellSize display : {CellSize{120, 40}, CellSize{300, 100}}) {
        machine.seen.clear();
        viewerGlobalsReset();
        prepareScreen();
        ASSERT_EQ(runOn(display, {path}, {kKeyPgDn, kKeyDown, kKeyEsc}), 0);
        ASSERT_EQ(machine.seen.size(), at80x25.size());
        for (std::size_t i = 0; i < at80x25.size(); ++i)
            EXPECT_EQ(machine.seen[i].cells, at80x25[i].cells) << display.cols << " x " << display.rows << ", key " << i;
        EXPECT_TRUE(screenRestored());
    }
}

TEST_F(ScreenSizeTest, TheScreenSettingChoosesForEveryFile) {
    struct Case {
        const char* option;
        bool marked;
        int cols;   // the screen's width while the card is shown
    } const cases[] = {
        {"--screen=terminal", false, 120},
        {"--screen=80x25", true, 80},
        {"--screen=auto", true, 120},
        {"--screen=auto", false, 80},
    };
    for (const Case& c : cases) {
        viewerGlobalsReset();
        machine.setScreenSize({80, 25});
        prepareScreen();
        machine.seen.clear();
        const std::string path = writeCard(pagedFile(c.marked), c.marked ? "marked" : "plain");
        ASSERT_EQ(runOn({120, 40}, {c.option, path}, {kKeyEsc}), 0) << c.option;
        EXPECT_EQ(atKey(0).cols, c.cols) << c.option << (c.marked ? " marked" : " plain");
        EXPECT_EQ(atKey(0).find("L01").row, c.cols == 120 ? 1 : 2) << c.option;
    }
    EXPECT_EQ(run({"--screen", "wide", "x"}, {}), 1);
}

TEST_F(ScreenSizeTest, EveryResizeShowsTheSameCardAgainInAWindowThatFits) {
    const std::string path = writeCard(pagedFile(true), "fills");
    machine.setDisplay({120, 40});
    machine.pushKeys({kKeyPgDn});
    const CellSize storm[] = {{80, 20}, {300, 100}, {20, 5}, {10, 3}, {133, 41}, {80, 25}};
    for (const CellSize s : storm) machine.pushResize(s);
    ASSERT_EQ(run({path}, {kKeyDown, kKeyEsc}), 0);
    const Screen& after = atKey(machine.seen.size() - 2);
    EXPECT_EQ(after.cols, 80);
    EXPECT_EQ(after.rows(), 25);
    // Still the last page, from where it was: line 23 at the top.
    EXPECT_EQ(after.find("L23").row, 1);
    EXPECT_EQ(atKey(machine.seen.size() - 1).find("L24").row, 1) << "Down scrolls on from there";
}

// A resize while a prompt holds the keys reaches the card once the prompt is gone.
TEST_F(ScreenSizeTest, AResizeWhileAPromptIsOpenIsFollowedWhenItCloses) {
    const std::string path = writeCard(pagedFile(true), "fills");
    machine.setDisplay({120, 40});
    machine.pushKeys({kKeySlash});
    machine.pushResize({80, 25});
    ASSERT_EQ(run({path}, {kKeyEsc, kKeyDown, kKeyEsc}), 0);
    const Screen& after = atKey(machine.seen.size() - 1);
    EXPECT_EQ(after.cols, 80);
    EXPECT_EQ(after.rows(), 25);
    EXPECT_EQ(after.find("L02").row, 1) << "Down scrolled the card in the new window";
}

// Whatever the display's size, paging from the top to the next card shows every line
// of the card: with the screen the terminal's size (a marked file) and with the
// classic 80 x 25 screen of which a smaller display shows a part.
TEST_F(ScreenSizeTest, PagingShowsEveryLineAtEverySize) {
    std::vector<CellSize> sizes = {{20, 5}, {300, 100}, {80, 20}, {80, 25}, {20, 100}, {300, 5}, {79, 24}};
    std::mt19937 random(28);
    std::uniform_int_distribution<int> cols(20, 300);
    std::uniform_int_distribution<int> rows(5, 100);
    for (int i = 0; i < 60; ++i) sizes.push_back({cols(random), rows(random)});
    const std::string marked = writeCard(pagedFile(true), "fills");
    const std::string plain = writeCard(pagedFile(false), "plain");
    for (const CellSize size : sizes) {
        for (const std::string& path : {marked, plain}) {
            viewerGlobalsReset();
            machine.setScreenSize({80, 25});
            prepareScreen();
            machine.seen.clear();
            std::vector<std::uint16_t> script(kLines + 2, kKeyPgDn);
            script.push_back(kKeyEsc);
            ASSERT_EQ(runOn(size, {path}, script), 0);
            std::set<std::string> shown;
            for (const Screen& s : machine.seen) {
                const auto labels = labelsShown(s);
                if (s.shows("SECOND") || (labels.empty() && !shown.empty())) break;
                shown.insert(labels.begin(), labels.end());
            }
            EXPECT_EQ(shown.size(), std::size_t{kLines})
                << size.cols << " x " << size.rows << (path == marked ? " marked" : " plain");
        }
    }
}

}  // namespace
}  // namespace lv
