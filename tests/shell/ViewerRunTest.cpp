#include <gtest/gtest.h>

#include <string>
#include <ostream>
#include <vector>

#include "base/ErrorCodes.h"
#include "cardfile/Format.h"
#include "setup/ConfigBlock.h"
#include "support/shell/ViewerFixture.h"

namespace lv {
namespace {

class ViewerRunTest : public ViewerFixture {
protected:
    // Three cards "card zero" to "card two"; keywords alpha (card 1) and beta (card 2)
    // unless withIndex is false.
    std::string threeCards(bool withIndex = true) {
        CardFileDraft fileDraft = cardFileOf(
            "Context",
            {plainCard({"card zero"}), plainCard({"card one"}), plainCard({"card two"})});
        if (withIndex) fileDraft.keywords = {{"alpha", 1}, {"beta", 2}};
        return writeCard(fileDraft, "context.lvc");
    }
};

// The window of a 40 x 10 text area: 42 x 12, centred.
constexpr int kLeft = 19, kTop = 6, kRight = 60, kBottom = 17;

struct ContextCase {
    const char* name;
    bool withIndex;
    int cursorCol;
    const char* shown;
};

// A short name in test listings instead of the raw bytes of the case.
void PrintTo(const ContextCase& c, std::ostream* os) { *os << c.name; }

class ContextStartTest : public ViewerRunTest,
                         public ::testing::WithParamInterface<ContextCase> {};

TEST_P(ContextStartTest, OpensAtTheCardOfTheWordUnderTheCursor) {
    const ContextCase& c = GetParam();
    // Row 20: "ask beta     then" from column 10.
    putScreenText(10, 20, "ask beta     delta ", 0x1E);
    machine.setCursorPos(static_cast<std::uint8_t>(c.cursorCol), 20);
    found = machine.screen();
    const std::string path = threeCards(c.withIndex);

    EXPECT_EQ(run({path}, {kKeyAltX}), 0);
    EXPECT_TRUE(atKey(0).shows(c.shown)) << c.name;
    EXPECT_EQ(changedOutside(kLeft, kTop, kRight, kBottom), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Words, ContextStartTest,
    ::testing::Values(ContextCase{"on the word", true, 16, "card two"},
                      ContextCase{"right behind the word", true, 18, "card two"},
                      ContextCase{"word not in the index", true, 24, "card zero"},
                      ContextCase{"blanks all round", true, 20, "card zero"},
                      ContextCase{"no keyword index", false, 16, "card zero"}),
    [](const auto& test) {
        std::string n = test.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(ViewerRunTest, TheViewerSwitchesTheMouseOnAndAClickFollowsALink) {
    CardFileDraft fileDraft = cardFileOf(
        "Mouse", {CardDraft{"links", 0, TextBuilder().text("see ").link(2, "two").symbols()},
                  plainCard({"card one"}), plainCard({"card two"})});
    const std::string path = writeCard(fileDraft, "mouse.lvc");
    // The one line stands centred in the 40 x 10 area: "two" at column 40, row 11.
    machine.pushMouse({MouseEvent::Kind::press, 0, 39, 11});   // just before it: nothing
    machine.pushMouse({MouseEvent::Kind::press, 0, 41, 11});
    EXPECT_EQ(run({path}, {kKeyEsc}), 0);
    EXPECT_EQ(machine.mouseUse(), MouseUse::switchOn);
    EXPECT_TRUE(atKey(0).shows("card two"));
    EXPECT_TRUE(screenRestored());
}

TEST_F(ViewerRunTest, TheMouseOptionsSayHowTheMouseIsUsed) {
    const std::string path = threeCards();
    const std::pair<const char*, MouseUse> cases[] = {
        {"-mi", MouseUse::switchOn}, {"-ma", MouseUse::assumeOn}, {"-nm", MouseUse::none}};
    for (auto [option, use] : cases) {
        viewerGlobalsReset();
        machine.useMouse(MouseUse::none);
        EXPECT_EQ(run({option, path}, {kKeyEsc}), 0) << option;
        EXPECT_EQ(machine.mouseUse(), use) << option;
    }
}

class QuitKeyTest : public ViewerRunTest, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(QuitKeyTest, RestoresEveryCellAndTheCursor) {
    const std::string path = threeCards();
    // Next card, previous card, an "Unsupported link type" box, then quit.
    EXPECT_EQ(run({path}, {kKeyPad3, kKeyPad9, keys::e, kKeyEnter, GetParam()}), 0);
    EXPECT_TRUE(atKey(1).shows("card one"));
    EXPECT_TRUE(atKey(3).shows("Unsupported link type"));
    EXPECT_TRUE(screenRestored());
    EXPECT_EQ(machine.keysLeft(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitKeyTest, ::testing::Values(kKeyEsc, keys::q, kKeyQ));

TEST_F(ViewerRunTest, AltXLeavesTheLastCardOnTheScreen) {
    const std::string path = threeCards();
    EXPECT_EQ(run({path}, {kKeyPad3, kKeyAltX}), 0);

    const Screen s = now();
    // The window exactly as it was while the card was shown.
    for (int row = kTop; row <= kBottom; ++row)
        for (int col = kLeft; col <= kRight; ++col) {
            ASSERT_EQ(s.charAt(col, row), atKey(1).charAt(col, row)) << col << "," << row;
            ASSERT_EQ(s.attrAt(col, row), atKey(1).attrAt(col, row)) << col << "," << row;
        }
    EXPECT_TRUE(s.shows("card one"));
    EXPECT_TRUE(s.shows("Context"));
    EXPECT_EQ(s.charAt(kLeft + 1, kBottom), '2');  // the card number
    EXPECT_EQ(s.attrAt(kLeft, kTop), config.colours[0]);
    EXPECT_EQ(changedOutside(kLeft, kTop, kRight, kBottom), 0);
    EXPECT_EQ(s.cursorCol, found.cursorCol);
    EXPECT_EQ(s.cursorRow, found.cursorRow);
}

TEST_F(ViewerRunTest, CardDamagedDuringTheRunClosesTheWindowThenReportsWithStatus250) {
    CardFileDraft fileDraft =
        cardFileOf("Damaged", {plainCard({"card zero"}), plainCard({"card one"})});
    std::vector<std::uint8_t> image = compileCardFile(fileDraft);
    image[cardChainOffset(image, 1) + format::kBlkSync] ^= 0xFF;
    const std::string path = test::writeBytes(image, dir.path(), "damaged.lvc");

    EXPECT_EQ(run({path}, {kKeyPad3, kKeySpace, kKeyEnter}), 250);

    const Screen& box = atKey(1);
    EXPECT_TRUE(box.shows("Invalid lvc file: Sync byte missing"));
    EXPECT_TRUE(box.shows("Press return"));
    EXPECT_FALSE(box.shows("card zero"));
    EXPECT_FALSE(box.shows("Damaged"));
    // The box stands over the restored screen: 38 x 4 at column 21, row 10, with no
    // detail line.
    const Screen::Cell boxAt = {21, 10};
    EXPECT_EQ(box.find("Invalid lvc").row, boxAt.row + 1);
    EXPECT_EQ(box.find("Press return").row, boxAt.row + 2);
    int outside = 0;
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col) {
            if (row >= 10 && row <= 13 && col >= boxAt.col && col < boxAt.col + 38) continue;
            if (box.charAt(col, row) != found.charAt(col, row) ||
                box.attrAt(col, row) != found.attrAt(col, row))
                ++outside;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(screenRestored());
}

// The file start-up checked cannot be opened again: its message, then the end.
TEST_F(ViewerRunTest, ReopenFailingAtTheStartSaysSoAndEndsWithItsStatus) {
    const std::string path = threeCards();
    machine.failAfter(FileOp::open, 1);  // start-up opens once, then the start request
    EXPECT_EQ(run({path}, {kKeyEnter}), 256 + errOpen);
    EXPECT_EQ(machine.teletypeLog(), "");
    EXPECT_EQ(atKey(0).find("Error opening file").row, 11);
    EXPECT_EQ(atKey(0).find(path).row, 12);
    EXPECT_TRUE(screenRestored());
}

}  // namespace
}  // namespace lv
