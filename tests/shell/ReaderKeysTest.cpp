// The keys readers of info and less expect: the node keys over the head line an
// importer writes, the card and page keys, and their giving way to the viewer's own keys and
// a file's hot keys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/Keyboard.h"
#include "setup/ConfigBlock.h"
#include "support/shell/ViewerFixture.h"

namespace lv {
namespace {

// The card window of a 40 x 10 text area: interior rows 7 to 16.
constexpr int kPromptRow = 16;

constexpr std::uint16_t kKeyU = 0x1675;
constexpr std::uint16_t kKeyT = 0x1474;
constexpr std::uint16_t kKeyD = 0x2064;
constexpr std::uint16_t kKeyL = 0x266C;

class ReaderKeysTest : public ViewerFixture {
protected:
    ReaderKeysTest() { config.start.flags = 0; }

    // As an info manual imports: 0 Top, 1 and 2 the two parts of Intro, 3 Usage (no
    // Next or Prev), 4 Index (no head links). Top's Up leads to the directory beside.
    std::string manual() {
        const auto head = [](TextBuilder t, const std::string& rest) {
            return t.text(rest).lineEnd();
        };
        std::vector<CardDraft> cards(5);
        cards[0].text = head(TextBuilder().text("Next: ").link(1, "Intro").text("   Up: ").link(-9, "(dir)", "dir"), "")
                            .text("Top node").symbols();
        // The second part's head as a narrower card breaks it: between fields, the part
        // mark on a line of its own.
        for (int part = 1; part <= 2; ++part) {
            TextBuilder t = TextBuilder().text("Next: ").link(3, "Usage").text("   Prev: ").link(0, "Top");
            if (part == 1) t.text("   Up: ").link(0, "Top").text("  (part 1 of 2)").lineEnd();
            else t.lineEnd().text("Up: ").link(0, "Top").lineEnd().text("(part 2 of 2)").lineEnd();
            for (int i = 1; i < 30; ++i) t.text("intro " + std::to_string(part) + " line " + std::to_string(i)).lineEnd();
            t.text("intro end");
            cards[static_cast<std::size_t>(part)].text = t.symbols();
        }
        cards[3].text = head(TextBuilder().text("Up: ").link(0, "Top"), "").text("Usage node").symbols();
        cards[4].text = TextBuilder().text("Index").lineEnd().text("Index node").symbols();
        writeCard(cardFileOf("Dir", {plainCard({"The help library"})}), "dir.lvc");
        return writeCard(cardFileOf("Manual", cards), "manual.lvc");
    }
};

// From the card a few keys reach, a key and the card line then shown.
struct KeyCase {
    const char* name;
    std::vector<std::uint16_t> keys;
    const char* shows;
    int escapes = 1;   // Esc keys that end the run (a notice takes one)
};

TEST_F(ReaderKeysTest, Cases) {
    const KeyCase cases[] = {
        {"] from Top", {kKeyBracketClose}, "intro 1 line 1"},
        {"] from a later part follows its Next", {kKeyBracketClose, kKeyPad3, kKeyBracketClose}, "Usage node"},
        {"] without Next: the next node of the file", {kKeyPad9, kKeyPad9, kKeyBracketClose}, "Index node"},
        {"[ follows Prev", {kKeyBracketClose, kKeyPad3, kKeyBracketOpen}, "Top node"},
        {"[ without Prev: the first part of the node before", {kKeyPad9, kKeyPad9, kKeyBracketOpen},
         "intro 1 line 1"},
        {"u follows Up", {kKeyBracketClose, kKeyPad3, kKeyU}, "Top node"},
        {"u into another file", {kKeyU}, "The help library"},
        {"u without Up says so", {kKeyPad9, kKeyU}, "No Up node", 2},
        {"t and < the first card, > the last", {kKeyGreater, kKeyT}, "Top node"},
        {"<", {kKeyGreater, kKeyLess}, "Top node"},
        {">", {kKeyGreater}, "Index node"},
        {"d: the directory beside", {kKeyPad3, kKeyD}, "The help library"},
        {"l steps back as P", {kKeyPad3, kKeyPad3, kKeyL}, "intro 1 line 1"},
        {"G the end of the card", {kKeyPad3, kKeyCapitalG}, "intro end"},
        {"End the same", {kKeyPad3, kKeyEnd}, "intro end"},
        {"g its top again", {kKeyPad3, kKeyEnd, kKeySmallG}, "intro 1 line 1"},
    };
    const std::string path = manual();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t last = machine.seen.size() + c.keys.size();
        std::vector<std::uint16_t> keys = c.keys;
        keys.insert(keys.end(), static_cast<std::size_t>(c.escapes), kKeyEsc);
        ASSERT_EQ(run({path}, keys), 0);
        EXPECT_TRUE(atKey(last).shows(c.shows)) << atKey(last).rowText(kPromptRow);
    }
}

TEST_F(ReaderKeysTest, GAndEndMoveThePageOnlyAndKeepTheViewersOwnKeys) {
    const std::string path = manual();
    // From the last page g goes to the first, where PgUp gives the card before; End at
    // the last page stays (PgDn would go on).
    EXPECT_EQ(run({path}, {kKeyPad3, kKeyEnd, kKeyEnd, kKeySmallG, kKeyPgUp, kKeyEsc}), 0);
    EXPECT_EQ(atKey(3).cells, atKey(2).cells);
    EXPECT_TRUE(atKey(4).shows("intro 1 line 1"));
    EXPECT_TRUE(atKey(5).shows("Top node"));
}

TEST_F(ReaderKeysTest, AHotKeyOfTheBarThatClaimsAKeysScanCodeKeepsItsMeaning) {
    CardFileDraft fileDraft =
        cardFileOf("Claimed", {plainCard({"card one"}), plainCard({"card two"})});
    fileDraft.hasBar = true;
    fileDraft.hotKeys = {0x22, 0x34};  // the scan codes of G and of >
    fileDraft.barText = TextBuilder().link(1, "Two").text(" ").link(1, "Two").symbols();
    fileDraft.textHeight = 8;
    const std::string path = writeCard(fileDraft, "claimed.lvc");
    EXPECT_EQ(run({path}, {kKeyCapitalG, kKeyGreater, kKeyEsc}), 0);
    EXPECT_EQ(atKey(1).cells, atKey(0).cells);
    EXPECT_EQ(atKey(2).cells, atKey(0).cells);
}

}  // namespace
}  // namespace lv
