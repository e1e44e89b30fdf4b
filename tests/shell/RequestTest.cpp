/*
 * Checks how a start request picks the card a reader sees, both from start-up and from a request
 * run later. The card-number test, and the one for a keyword's line, go through whole runs and
 * read the recorded screens. The others load a file with start(), usually put the position
 * somewhere telling with moveTo(), then hand a request to requestRun() and compare its return
 * value with viewer.pos. A keyword that is found decides the card; otherwise the request's card
 * field does, as a number from one or as the mark that keeps the position.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "base/LinkCommand.h"
#include "codec/Compile.h"
#include "setup/ConfigBlock.h"
#include "setup/StartRequest.h"
#include "shell/Errors.h"
#include "shell/internal/Request.h"
#include "shell/internal/Start.h"
#include "support/shell/ViewerFixture.h"
#include "viewer/FileLoad.h"
#include "viewer/History.h"
#include "viewer/Viewer.h"

namespace lv {
namespace {

// start() has to come before moveTo(), which builds the new position from the name and path of the
// file already loaded.
class RequestTest : public ViewerFixture {
protected:
    // Five cards "card 0" to "card 4"; keywords alpha (card 1), beta (card 2), gamma
    // (card 3).
    std::string fiveCards(const std::string& name = "five.lvc") {
        std::vector<CardDraft> cards;
        for (int i = 0; i < 5; ++i) cards.push_back(plainCard({"card " + std::to_string(i)}));
        CardFileDraft fileDraft = cardFileOf("Five", cards);
        // Keyword targets count from zero while a request's card counts from one: alpha leads to
        // "card 1", but a request for card 1 shows "card 0".
        fileDraft.keywords = {{"alpha", 1}, {"beta", 2}, {"gamma", 3}};
        return writeCard(fileDraft, name);
    }

    // Start-up done as the entry point does it, the file closed again.
    void start(const std::string& path) {
        // A failed ASSERT leaves just this helper, so the calling test would still go on.
        ASSERT_EQ(viewerStart(viewer, path.c_str(), 25, 0), 1);
        keepSize = true;
        errorsInBox = true;
    }

    // A position away from the first card, to see whether a request keeps it.
    void moveTo(std::uint16_t card) {
        // The values differ from zero so that a jump, which resets link and row, can be told from
        // a kept position.
        posSet(viewer.pos, static_cast<std::int16_t>(card), 4, 2, 1, viewer.name, viewer.path);
    }

    // The strings are copied without a length check, so callers must pass ones that fit the
    // request's fields.
    static StartRequest request(std::uint16_t flags, std::int16_t card,
                                const std::string& keyword = "", const std::string& file = "") {
        StartRequest r;
        r.flags = flags;
        r.card = card;
        std::strcpy(r.keyword, keyword.c_str());
        std::strcpy(r.file, file.c_str());
        return r;
    }
};

struct CardCase {
    std::int16_t card;
    int shown;  // 0-based
};

// A short name in test listings instead of the raw bytes of the case.
void PrintTo(const CardCase& c, std::ostream* os) { *os << "card " << c.card; }

// The fixture already brings the gtest base class, so the parameter comes in through
// WithParamInterface rather than TestWithParam.
class StartCardTest : public RequestTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(StartCardTest, TheStartRequestsCardCountsFromOne) {
    config.start.flags = 0;
    config.start.card = GetParam().card;
    EXPECT_EQ(run({fiveCards()}, {kKeyAltX}), 0);
    EXPECT_TRUE(atKey(0).shows("card " + std::to_string(GetParam().shown)));
    EXPECT_EQ(viewer.pos.card, GetParam().shown);
}

// With five cards, -1 gives the last one (index 4). Zero, a number past the end such as 6, and the
// other negatives tried all fall back to the first.
INSTANTIATE_TEST_SUITE_P(Numbers, StartCardTest,
                         ::testing::Values(CardCase{3, 2}, CardCase{1, 0}, CardCase{0, 0},
                                           CardCase{-1, 4}, CardCase{5, 4}, CardCase{6, 0},
                                           CardCase{-7, 0}, CardCase{-2, 0}));

TEST_F(RequestTest, ReopenOnlyKeepsThePosition) {
    start(fiveCards());
    moveTo(3);
    const HistEntry before = viewer.pos;
    StartRequest r = request(0, kRequestKeepPosition);
    EXPECT_EQ(requestRun(viewer, r), 0);
    EXPECT_TRUE(histSame(viewer.pos, before));
    EXPECT_EQ(viewer.file.isOpen, 1);
}

TEST_F(RequestTest, AKeywordThatIsFoundOverridesKeepingThePosition) {
    start(fiveCards());
    moveTo(4);
    // The capitals show that the lookup ignores case; the request's own spelling is what stays in
    // config.start.
    StartRequest byKeyword = request(kRequestKeyword, kRequestKeepPosition, "GAMMA");
    EXPECT_EQ(requestRun(viewer, byKeyword), 0);
    EXPECT_EQ(viewer.pos.card, 3);
    EXPECT_EQ(viewer.pos.link, 0);
    EXPECT_EQ(viewer.pos.row, 0);
    EXPECT_STREQ(config.start.keyword, "GAMMA");

    moveTo(4);
    const HistEntry before = viewer.pos;
    // With no such keyword the card field takes over, and here it asks to keep the position.
    StartRequest missing = request(kRequestKeyword, kRequestKeepPosition, "delta");
    EXPECT_EQ(requestRun(viewer, missing), 0);
    EXPECT_TRUE(histSame(viewer.pos, before));
}

TEST_F(RequestTest, AGivenKeywordIsUsedAndTheScreenIsNotRead) {
    // The word covers columns 10 to 13, so the cursor at column 11 stands inside it.
    putScreenText(9, 20, " beta ", 0x07);
    machine.setCursorPos(11, 20);
    start(fiveCards());
    StartRequest given = request(kRequestKeyword | kRequestScreenWord, 0, "alpha");
    EXPECT_EQ(requestRun(viewer, given), 0);
    EXPECT_EQ(viewer.pos.card, 1);

    // Without kRequestKeyword the "alpha" passed along is ignored, and the word from the screen
    // replaces it in config.start.
    StartRequest screen = request(kRequestScreenWord, 0, "alpha");
    EXPECT_EQ(requestRun(viewer, screen), 0);
    EXPECT_EQ(viewer.pos.card, 2);
    EXPECT_STREQ(config.start.keyword, "beta");
}

TEST_F(RequestTest, AScreenWordFillingTheWholeRowStaysWithinTheKeywordBuffer) {
    putScreenText(0, 20, std::string(80, 'w'), 0x07);
    machine.setCursorPos(40, 20);
    start(fiveCards());
    StartRequest screen = request(kRequestScreenWord, 2);
    EXPECT_EQ(requestRun(viewer, screen), 0);
    EXPECT_EQ(viewer.pos.card, 1);  // not a keyword: the card number stands
    // The 80 letters are cut to the field's size less one, which leaves room for the closing zero.
    EXPECT_EQ(std::strlen(config.start.keyword), sizeof config.start.keyword - 1);
}

TEST_F(RequestTest, AFileThatFailsToLoadCancelsTheRequestAndKeepsThePositionsLink) {
    start(fiveCards());
    // start() leaves the file closed, so it is opened here to have the request begin with a file
    // in use.
    ASSERT_EQ(cardFileReopen(viewer), 0);
    moveTo(3);
    const HistEntry before = viewer.pos;
    const std::string missing = dir.file("missing.lvc");
    StartRequest r = request(kRequestLoadFile | kRequestKeyword, 1, "alpha", missing);
    // One key is enough: it closes the error box, and the single screen recorded below shows that
    // nothing else waited for input.
    machine.pushKeys({kKeyEnter});

    EXPECT_EQ(requestRun(viewer, r), 0);

    ASSERT_EQ(machine.seen.size(), 1u);
    EXPECT_EQ(machine.seen[0].find("Error opening file").row, 11);
    EXPECT_EQ(machine.seen[0].find(missing).row, 12);
    // The request is rewritten in place: with its flags cleared, alpha is not looked up in the old
    // file, and the card field now keeps the position.
    EXPECT_EQ(r.flags, 0);
    EXPECT_EQ(r.card, kRequestKeepPosition);
    EXPECT_EQ(viewer.hist->keepLink, 1);
    EXPECT_TRUE(histSame(viewer.pos, before));
    EXPECT_EQ(viewer.file.isOpen, 1);
    EXPECT_EQ(std::string(viewer.path), dir.file("five.lvc"));
}

TEST_F(RequestTest, AFileAndKeywordFromALinkLoadThatFileAndLookTheKeywordUpThere) {
    start(fiveCards());
    CardFileDraft other = cardFileOf("Other", {plainCard({"other 0"}), plainCard({"other 1"})});
    other.keywords = {{"alpha", 1}};
    const std::string otherPath = writeCard(other, "other.lvc");

    StartRequest byKeyword = request(kRequestLoadFile | kRequestKeyword, 1, "alpha", otherPath);
    // The result is 1 when the request loaded a file, against 0 when it stayed in the current one.
    // Card number 1 alone would give index 0, so index 1 proves the keyword was used.
    EXPECT_EQ(requestRun(viewer, byKeyword), 1);
    EXPECT_EQ(std::string(viewer.path), otherPath);
    EXPECT_EQ(viewer.pos.card, 1);
    EXPECT_EQ(std::string(viewer.pos.path), otherPath);

    // Not found there: the card number decides.
    StartRequest missing = request(kRequestLoadFile | kRequestKeyword, 1, "gamma", otherPath);
    EXPECT_EQ(requestRun(viewer, missing), 1);
    EXPECT_EQ(viewer.pos.card, 0);
}

// A keyword's line is the top text line, or as near as the card's end allows; the
// start request and a link into another file land alike.
TEST_F(RequestTest, AKeywordLandsOnItsLine) {
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i) lines.push_back("line " + std::to_string(i));
    CardFileDraft fileDraft = cardFileOf("Long", {plainCard({"first"}), plainCard(lines)});
    fileDraft.keywords = {{"middle", 1, 20}, {"near end", 1, 57}, {"top", 1, 0}};
    const std::string path = writeCard(fileDraft, "long.lvc");
    struct Case {
        const char* keyword;
        int top;
    };
    for (const Case c : {Case{"middle", 20}, Case{"NEAR END", 50}, Case{"top", 0}}) {
        SCOPED_TRACE(c.keyword);
        config.start.flags = kRequestKeyword;
        std::strcpy(config.start.keyword, c.keyword);
        const std::size_t shown = machine.seen.size();  // runs add to what was seen
        EXPECT_EQ(run({path}, {kKeyAltX}), 0);
        const Screen& s = atKey(shown);
        const int row = s.find("line " + std::to_string(c.top)).row;
        ASSERT_GE(row, 0);
        // Ten lines in unbroken order, with the one before them absent, pin the top line.
        EXPECT_EQ(s.find("line " + std::to_string(c.top + 9)).row, row + 9);
        EXPECT_FALSE(s.shows("line " + std::to_string(c.top - 1) + " "));
        EXPECT_EQ(s.find("card 2").row, -1);
    }

    CardFileDraft from = cardFileOf(
        "From",
        {CardDraft{"from", 0, TextBuilder().link(cmdOtherFile, "go", "long,K=middle").symbols()}});
    // The loop left the keyword flag set; cleared, the run begins at the first card, where the
    // link is.
    config.start.flags = 0;
    config.start.card = 1;
    const std::size_t shown = machine.seen.size();
    EXPECT_EQ(run({writeCard(from, "from.lvc")}, {kKeyEnter, kKeyAltX}), 0);
    // The first key's screen is still the linking card; the second shows where Enter led.
    const Screen& landed = atKey(shown + 1);
    EXPECT_EQ(landed.find("line 29").row, landed.find("line 20").row + 9);
    EXPECT_FALSE(landed.shows("line 19"));
}

TEST_F(RequestTest, AReopenThatFailsIsReportedReturnedAndLeavesThePosition) {
    start(fiveCards());
    moveTo(2);
    const HistEntry before = viewer.pos;
    // The file is closed after start(), so the request must open it again, and that open fails.
    // Unlike a new file that cannot be loaded, which gives 0, this returns the error code, and
    // gamma is not applied.
    machine.failNextOpen();
    machine.pushKeys({kKeyEnter});
    StartRequest r = request(kRequestKeyword, 1, "gamma");
    EXPECT_EQ(requestRun(viewer, r), errOpen);
    EXPECT_TRUE(histSame(viewer.pos, before));
    ASSERT_EQ(machine.seen.size(), 1u);
    EXPECT_TRUE(machine.seen[0].shows("Error opening file"));
    EXPECT_TRUE(machine.seen[0].shows(dir.file("five.lvc")));
}

}  // namespace
}  // namespace lv
