#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cardview/SearchPattern.h"
#include "screen/Keyboard.h"
#include "setup/ConfigBlock.h"
#include "shell/internal/IndexPrompt.h"
#include "shell/internal/Search.h"
#include "shell/internal/Start.h"
#include "support/shell/ViewerFixture.h"
#include "viewer/FileLoad.h"
#include "viewer/Viewer.h"

namespace lv {
namespace {

// The card window of a 40 x 10 text area: interior columns 20 to 59, rows 7 to 16;
// the prompt line is its last row.
constexpr int kPromptRow = 16;
constexpr int kTextAttr = 0x30;
constexpr int kFoundAttr = 0x4F;   // the match gone to: a background none of the window's
constexpr int kOtherAttr = 0x60;   // the other matches in view

constexpr std::uint16_t kAltSlash = 0x3500;

// A key script: key codes and typed text (the prompt reads the character alone).
struct Script {
    std::vector<std::uint16_t> keys;
    Script& operator<<(std::uint16_t key) {
        keys.push_back(key);
        return *this;
    }
    Script& operator<<(const std::string& text) {
        for (const char c : text) keys.push_back(static_cast<std::uint8_t>(c));
        return *this;
    }
    operator const std::vector<std::uint16_t>&() const { return keys; }
};

class SearchTest : public ViewerFixture {
protected:
    SearchTest() { config.start.flags = 0; }

    // Card 0: "card 0", a link whose hidden text holds "secret" and a link to card 2;
    // card 1: twenty lines, "find me" on line 15; card 2: "Find me", then "find me"
    // twice on a line.
    std::string searchFile() {
        CardDraft first;
        first.title = "first";
        first.text = TextBuilder()
                         .text("card 0 ")
                         .link(-9, "linked word", "other,secret")
                         .lineEnd()
                         .text("plain line ")
                         .link(2, "to two")
                         .symbols();
        std::vector<std::string> tall;
        for (int i = 0; i < 20; ++i) tall.push_back(i == 15 ? "line 15 find me" : "line " + std::to_string(i));
        return writeCard(cardFileOf("Search", {first, plainCard(tall),
                                              plainCard({"card 2 Find me", "find me, find me"})}),
                         "search.lvc");
    }
};

TEST_F(SearchTest, MarksTheMatchesWhileTheCardIsShownTellsWhichOneAndIsInTheHistory) {
    const std::string path = searchFile();
    EXPECT_EQ(run({path}, Script() << kKeySlash << "find me" << kKeyEnter  // 0-8
                                   << kKeyPad8 << keys::p << kKeyEsc),      // 9-11
              0);
    EXPECT_EQ(atKey(2).find("/f").row, kPromptRow);

    const Screen& shown = atKey(9);
    const Screen::Cell at = shown.find("line 15 find me");
    ASSERT_GE(at.row, 7);
    EXPECT_LT(at.row, kPromptRow);   // clear of the notice
    EXPECT_EQ(shown.attrAt(at.col + 8, at.row), kFoundAttr);
    EXPECT_EQ(shown.attrAt(at.col + 14, at.row), kFoundAttr);
    EXPECT_EQ(shown.attrAt(at.col + 7, at.row), kTextAttr);
    EXPECT_EQ(shown.find("/find me   match 1 of 4").row, kPromptRow);

    // The next key takes the notice off; the marks stay with the text (scrolled a line).
    const Screen::Cell moved = atKey(10).find("line 15 find me");
    EXPECT_EQ(moved.row, at.row + 1);
    EXPECT_EQ(atKey(10).attrAt(moved.col + 8, moved.row), kFoundAttr);
    EXPECT_FALSE(atKey(10).shows("match 1 of 4"));
    // Back in the history: the card the search left.
    EXPECT_TRUE(atKey(11).shows("card 0"));
    EXPECT_TRUE(screenRestored());
}

// One search as the user types it, from the first card, and what the screen shows
// after its last key.
struct SearchCase {
    const char* name;
    Script keys;
    const char* shows;       // a line of the card gone to (or a message)
    int foundAt;             // column in that line where the found match begins, or -1
    const char* notice;      // on the prompt line
    int otherAt = -1;        // column in `shows` of another match in view, or -1
    int escapes = 1;         // Esc keys after the last that end the run
};

TEST_F(SearchTest, Cases) {
    const Script find = Script() << kKeySlash << "find me" << kKeyEnter;
    const SearchCase cases[] = {
        {"text without capitals ignores case", find, "line 15 find me", 8, "/find me   match 1 of 4"},
        {"F3 goes on; the other matches in view are marked", Script(find) << kKeyF3,
         "card 2 Find me", 7, "match 2 of 4"},
        {"an empty prompt repeats", Script(find) << kKeySlash << kKeyEnter, "card 2 Find me", 7,
         "match 2 of 4"},
        {"a line's second match", Script(find) << kKeyF3 << kKeyF3 << kKeyF3, "find me, find me", 9,
         "match 4 of 4", 0},
        {"round the file once", Script(find) << kKeyF3 << kKeyF3 << kKeyF3 << kKeyF3, "line 15 find me", 8,
         "match 1 of 4"},
        {"backward from the first card: the last match", Script() << kKeyQuestion << "find me" << kKeyEnter,
         "find me, find me", 9, "?find me   match 4 of 4", 0},
        {"Shift-F3 goes back", Script(find) << kKeyF3 << kKeyShiftF3, "line 15 find me", 8,
         "match 1 of 4"},
        {"a capital asks for the case", Script() << kKeySlash << "Find" << kKeyEnter, "card 2 Find me", 7,
         "match 1 of 1"},
        {"hidden texts are never searched", Script() << kKeySlash << "secret" << kKeyEnter, "card 0", -1,
         "Not found: secret", -1, 2},
        {"Ctrl-R: an expression", Script() << kKeySlash << kKeyCtrlR << "f.nd me," << kKeyEnter,
         "find me, find me", 0, "Regex /f.nd me,   match 1 of 1"},
        {"an expression ignores case without capitals",
         Script() << kKeySlash << kKeyCtrlR << "^card \\d f" << kKeyEnter, "card 2 Find me", 0,
         "match 1 of 1"},
        {"a capital in an escape is no capital", Script() << kKeySlash << kKeyCtrlR << "\\Sind" << kKeyEnter,
         "line 15 find me", 8, "match 1 of 4"},
        {"a bad expression is told and can be mended",
         Script() << kKeySlash << kKeyCtrlR << "(card 2" << kKeyEnter, "card 0", -1,
         "Bad expression: missing closing", -1, 3},
        {"mended", Script() << kKeySlash << kKeyCtrlR << "(card 2" << kKeyEnter << kKeySpace << ")" << kKeyEnter,
         "card 2 Find me", 0, "match 1 of 1"},
        {"Up recalls the searches before, Down comes back",
         Script() << kKeySlash << "to two" << kKeyEnter << kKeySlash << "Find" << kKeyEnter
                  << kKeySlash << kKeyUp << kKeyUp << kKeyUp << kKeyDown << kKeyEnter,
         "card 2 Find me", 7, "/Find   match 1 of 1"},
        {"each prompt opens for text",
         Script() << kKeySlash << kKeyCtrlR << "f.nd" << kKeyEnter << kKeySlash << "f.nd" << kKeyEnter,
         "line 15 find me", -1, "Not found: f.nd", -1, 2},
        {"a recalled expression is one again",
         Script() << kKeySlash << kKeyCtrlR << "e, f.n" << kKeyEnter << kKeySlash << kKeyCtrlR << kKeyUp
                  << kKeyEnter,
         "find me, find me", 6, "Regex /e, f.n   match 1 of 1"},
    };
    const std::string path = searchFile();
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& k = c.keys.keys;
        if (!searchHasRegex() && std::find(k.begin(), k.end(), kKeyCtrlR) != k.end()) continue;
        // Each run starts afresh, the prompt's history too; the screens add up.
        searchReset();
        const std::size_t last = machine.seen.size() + c.keys.keys.size();
        Script keys = c.keys;
        for (int i = 0; i < c.escapes; ++i) keys << kKeyEsc;
        ASSERT_EQ(run({path}, keys), 0);
        const Screen& s = atKey(last);
        const Screen::Cell at = s.find(c.shows);
        ASSERT_GE(at.row, 0) << s.rowText(at.row < 0 ? 0 : at.row);
        if (c.foundAt >= 0) {
            EXPECT_EQ(s.attrAt(at.col + c.foundAt, at.row), kFoundAttr);
            EXPECT_NE(s.attrAt(at.col + c.foundAt - 1, at.row), kFoundAttr);
        }
        if (c.otherAt >= 0) {
            EXPECT_EQ(s.attrAt(at.col + c.otherAt, at.row), kOtherAttr);
        }
        EXPECT_NE(s.rowText(kPromptRow).find(c.notice), std::string::npos) << s.rowText(kPromptRow);
    }
}

TEST_F(SearchTest, NoMatchAndEscChangeNeitherTheCardNorTheHistory) {
    const std::string path = searchFile();
    EXPECT_EQ(run({path}, Script() << kKeyPad3 << kKeyPad2 << kKeyPad2           // 0-2
                                   << kKeySlash << "nowhere" << kKeyEnter << "x"  // 3-12
                                   << kKeySlash << "x" << kKeyEsc                  // 13-15
                                   << keys::p << kKeyEsc),                          // 16-17
              0);
    EXPECT_TRUE(atKey(12).shows("Not found: nowhere"));
    EXPECT_EQ(atKey(12).find("Not found").row, kPromptRow);
    EXPECT_EQ(atKey(15).find("/x").row, kPromptRow);
    EXPECT_EQ(atKey(13).cells, atKey(3).cells);
    EXPECT_EQ(atKey(16).cells, atKey(3).cells);
    // Nothing was recorded: back from card 1 is card 0.
    EXPECT_TRUE(atKey(17).shows("card 0"));
}

// The text searched is kept between searches of a file, but never outlives the file:
// one written again at the same path is searched as it is now.
TEST_F(SearchTest, AFileWrittenAgainIsSearchedAsItIsNow) {
    const auto searchOf = [](const std::string& path, const char* text) {
        std::string error;
        const auto pattern = SearchPattern::compile(text, false, error);
        EXPECT_EQ(viewerStart(viewer, path.c_str(), kHistoryDefault, 0), 1);
        EXPECT_GE(cardFileReopen(viewer), 0);
        return lv::searchFile(viewer, *pattern, {}, false).match.has_value();
    };
    const std::string path = writeCard(cardFileOf("Old", {plainCard({"an old line"})}), "again.lvc");
    EXPECT_TRUE(searchOf(path, "old"));
    EXPECT_FALSE(searchOf(path, "new"));
    writeCard(cardFileOf("New", {plainCard({"a new line"}), plainCard({"and more"})}), "again.lvc");
    EXPECT_TRUE(searchOf(path, "new"));
    EXPECT_FALSE(searchOf(path, "old"));
}

TEST_F(SearchTest, AMatchInsideALinkSelectsItSoEnterFollowsIt) {
    const std::string path = searchFile();
    // On the card shown and on a card the search goes to; the default link is another.
    EXPECT_EQ(run({path}, Script() << kKeySlash << "two" << kKeyEnter << kKeyEnter  // 0-5
                                   << keys::p << kKeyPad3 << kKeySlash << "to t" << kKeyEnter
                                   << kKeyEnter << kKeyEsc),                      // 6-15
              0);
    EXPECT_TRUE(atKey(6).shows("card 2 Find me"));
    EXPECT_TRUE(atKey(15).shows("card 2 Find me"));
}

TEST_F(SearchTest, ThePromptGivenUpKeepsTheLinkTheUserHadSelected) {
    const std::string path = searchFile();
    EXPECT_EQ(run({path}, {kKeyTab, kKeySlash, kKeyEsc, kKeyEnter, kKeyEsc}), 0);
    EXPECT_EQ(atKey(3).attrOf("to two"), 0x70);
    EXPECT_TRUE(atKey(4).shows("card 2 Find me"));
}

TEST_F(SearchTest, AHotKeyOfTheBarThatClaimsTheSlashKeyKeepsItsMeaning) {
    CardFileDraft fileDraft =
        cardFileOf("Claimed", {plainCard({"card one"}), plainCard({"card two"})});
    fileDraft.hasBar = true;
    fileDraft.hotKeys = {0x35};  // the scan code of the / key
    fileDraft.barText = TextBuilder().link(1, "Two").symbols();
    fileDraft.textHeight = 8;
    const std::string path = writeCard(fileDraft, "claimed.lvc");
    EXPECT_EQ(run({path}, {kKeySlash, kAltSlash, kKeyEsc}), 0);
    EXPECT_EQ(atKey(1).cells, atKey(0).cells);
    EXPECT_TRUE(atKey(2).shows("card two"));
}

class IndexPromptTest : public ViewerFixture {
protected:
    IndexPromptTest() { config.start.flags = 0; }

    std::string indexFile(bool keywords = true) {
        std::vector<CardDraft> cards;
        for (int i = 0; i < 6; ++i) cards.push_back(plainCard({"card " + std::to_string(i)}));
        CardFileDraft fileDraft = cardFileOf("Index", cards);
        if (keywords)
            fileDraft.keywords = {{"alpha", 1},      {"alphabet", 2},    {"beta", 3},
                                  {"config-dir", 4}, {"config-file", 5}, {"zalpha", 3}};
        return writeCard(fileDraft, keywords ? "index.lvc" : "bare.lvc");
    }
};

// The first rows of the keyword list, a framed window over the card window's
// interior down to the prompt line.
std::vector<std::string> listRows(const Screen& s, int count) {
    std::vector<std::string> rows;
    for (int r = 8; r < 8 + count; ++r) {
        std::string text = s.rowText(r).substr(21, 38);
        text.erase(text.find_last_not_of(' ') + 1);
        rows.push_back(text);
    }
    return rows;
}

TEST_F(IndexPromptTest, TypingNarrowsToPrefixesThenSubstringsAndEnterJumpsIntoTheHistory) {
    const std::string path = indexFile();
    EXPECT_EQ(run({path}, Script() << keys::i << "al" << kKeyDown << kKeyEnter  // 0-4
                                   << keys::p << kKeyEsc),                          // 5-6
              0);
    EXPECT_EQ(listRows(atKey(1), 3), (std::vector<std::string>{"alpha", "alphabet", "beta"}));
    EXPECT_EQ(listRows(atKey(3), 3), (std::vector<std::string>{"alpha", "alphabet", "zalpha"}));
    EXPECT_TRUE(atKey(3).shows("Index: al"));
    const Screen::Cell chosen = atKey(4).find("alphabet");
    EXPECT_EQ(atKey(4).attrAt(chosen.col, chosen.row), 0x70);
    EXPECT_TRUE(atKey(5).shows("card 2"));
    EXPECT_TRUE(atKey(6).shows("card 0"));
}

TEST_F(IndexPromptTest, TabCompletesTheSharedBeginningAndEscLeavesEverythingAsItWas) {
    const std::string path = indexFile();
    EXPECT_EQ(run({path}, Script() << kKeyPad3 << keys::i << "CO" << kKeyTab << "f" << kKeyEsc  // 0-6
                                   << keys::p << kKeyEsc),                                          // 7-8
              0);
    EXPECT_TRUE(atKey(5).shows("Index: config-"));
    EXPECT_EQ(listRows(atKey(6), 1), (std::vector<std::string>{"config-file"}));
    EXPECT_EQ(atKey(7).cells, atKey(1).cells);
    EXPECT_TRUE(atKey(8).shows("card 0"));  // back from card 1: nothing was recorded between
}

// A card window too low for the list still takes the page keys, one match at a time
// and never past either end.
TEST_F(IndexPromptTest, PageKeysInACardWindowTooLowForTheListStayWithinTheMatches) {
    const std::string path = writeCard(
        [] {
            CardFileDraft fileDraft = cardFileOf(
                "Tiny", {plainCard({"card 0"}), plainCard({"card 1"}), plainCard({"card 2"})}, 40,
                1);
            fileDraft.keywords = {{"alpha", 1}, {"beta", 2}, {"gamma", 0}};
            return fileDraft;
        }(),
        "tiny.lvc");
    EXPECT_EQ(run({path}, Script() << keys::i << kKeyPgUp << kKeyPgUp << kKeyPgUp << kKeyEnter  // 0-4
                                   << keys::i << kKeyPgDn << kKeyEnter                          // 5-7
                                   << keys::i << kKeyPgDn << kKeyPgDn << kKeyPgDn << kKeyPgDn
                                   << kKeyEnter << kKeyEsc),                                      // 8-14
              0);
    EXPECT_TRUE(atKey(5).shows("card 1"));
    EXPECT_TRUE(atKey(8).shows("card 2"));
    EXPECT_TRUE(atKey(14).shows("card 0"));
}

// What the index prompt lists for typed, best first.
std::vector<std::string> narrowed(const std::vector<std::string>& keywords, const char* typed) {
    std::vector<int> found;
    indexNarrow(IndexKeywords(keywords), typed, found);
    std::vector<std::string> words;
    for (int i : found) words.push_back(keywords[static_cast<std::size_t>(i)]);
    return words;
}

struct NarrowCase {
    const char* typed;
    std::vector<std::string> found;
};

TEST(IndexNarrow, WholeTextThenWholeWordPrefixesThenAnywhere) {
    const std::vector<std::string> keywords{"-n, --numeric-sort", "general numeric sort", "numeric sort",
                                            "sort", "sort invocation", "unsorted", "Version sort"};
    const NarrowCase cases[] = {
        {"sort",
         {"sort", "sort invocation", "-n, --numeric-sort", "general numeric sort", "numeric sort",
          "Version sort", "unsorted"}},
        {"NUMERIC S", {"numeric sort", "-n, --numeric-sort", "general numeric sort"}},
        {"sort num", {"-n, --numeric-sort", "general numeric sort", "numeric sort"}},
        {"ort",
         {"-n, --numeric-sort", "general numeric sort", "numeric sort", "sort", "sort invocation",
          "unsorted", "Version sort"}},
        {"sort  zzz", {}},
        {"", keywords},
    };
    for (const NarrowCase& c : cases) EXPECT_EQ(narrowed(keywords, c.typed), c.found) << c.typed;
}

// Each keyword is matched on its own, each typed word in it, a word's beginning
// found after the same letters inside a word.
TEST(IndexNarrow, EveryTypedWordWithinOneKeyword) {
    const std::vector<std::string> keywords{"ab", "cd", "resorting", "unsorted sort", "x-ray"};
    const NarrowCase cases[] = {
        {"bc", {}},           {"b c", {}},   {"sort", {"unsorted sort", "resorting"}},
        {"RAY X", {"x-ray"}}, {"ray q", {}}, {"  ", keywords},
    };
    for (const NarrowCase& c : cases) EXPECT_EQ(narrowed(keywords, c.typed), c.found) << c.typed;
}

// Thousands of keywords: the list scrolls with the choice and says how many match.
TEST_F(IndexPromptTest, TheListScrollsAndCountsTheMatches) {
    CardFileDraft fileDraft = cardFileOf("Many", {plainCard({"card 0"}), plainCard({"card 1"})});
    for (int i = 0; i < 3000; ++i) {
        const std::string n = std::to_string(1000 + i);
        fileDraft.keywords.push_back({"entry " + n, static_cast<std::uint16_t>(i % 2)});
    }
    fileDraft.keywords.push_back({"the last entry", 1});
    Script keys;
    keys << keys::i;
    for (int i = 0; i < 10; ++i) keys << kKeyDown;
    keys << "last" << kKeyEsc << kKeyEsc;
    EXPECT_EQ(run({writeCard(fileDraft, "many.lvc")}, keys), 0);
    EXPECT_TRUE(atKey(1).shows(" 3001 of 3001 "));
    EXPECT_EQ(listRows(atKey(1), 1), (std::vector<std::string>{"entry 1000"}));
    const Screen& scrolled = atKey(11);
    EXPECT_EQ(listRows(scrolled, 7).front(), "entry 1004");  // seven rows in this window
    EXPECT_EQ(listRows(scrolled, 7).back(), "entry 1010");
    EXPECT_EQ(scrolled.attrAt(scrolled.find("entry 1010").col, scrolled.find("entry 1010").row), 0x70);
    EXPECT_EQ(listRows(atKey(15), 2), (std::vector<std::string>{"the last entry", ""}));
    EXPECT_TRUE(atKey(15).shows(" 1 of 3001 "));
    // The longer count before it is gone from the frame's edge.
    const Screen::Cell count = atKey(15).find(" 1 of 3001 ");
    const std::string edge =
        atKey(15).rowText(count.row).substr(21, static_cast<std::size_t>(count.col - 21));
    EXPECT_EQ(edge.find_first_of("0123456789"), std::string::npos) << edge;
}

TEST_F(IndexPromptTest, AFileWithoutKeywordsSaysSo) {
    const std::string path = indexFile(false);
    EXPECT_EQ(run({path}, Script() << keys::i << kKeyEnter << kKeyEsc), 0);
    EXPECT_TRUE(atKey(1).shows("This card file has no keyword index"));
    EXPECT_EQ(atKey(2).cells, atKey(0).cells);
}

}  // namespace
}  // namespace lv
