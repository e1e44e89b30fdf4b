#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <unistd.h>
#include <string>
#include <vector>

#include "base/ErrorCodes.h"
#include "base/LinkCommand.h"
#include "setup/ConfigBlock.h"
#include "support/shell/ViewerFixture.h"
#include "viewer/Viewer.h"

namespace lv {
namespace {

// Attributes of the colour set in the configuration block as delivered.
constexpr std::uint8_t kSelected = 0x70;
constexpr std::uint8_t kLink = 0x3F;
constexpr std::uint8_t kFrame = 0x78;

// A window of a 40 x 10 text area stands at column 19, row 6; its text from row 7.
constexpr int kTextTop = 7;
constexpr int kBottom = 17;

class NavigateTest : public ViewerFixture {
protected:
    // Card 0: lines L00 to L13, with links on lines 8 to 10 (shown texts and targets
    // as given); cards 1 and 2: "card one", "card two".
    std::string linkedFile(const std::vector<std::pair<std::string, std::int16_t>>& links,
                           const std::string& name = "linked.lvc") {
        TextBuilder text;
        for (int i = 0; i < 14; ++i) {
            if (i > 0) text.lineEnd();
            char label[8];
            std::snprintf(label, sizeof label, "L%02d ", i);
            text.text(label);
            if (i >= 8 && i - 8 < static_cast<int>(links.size()))
                text.link(links[i - 8].second, links[i - 8].first);
        }
        CardDraft first;
        first.title = "linked";
        first.text = text.symbols();
        return writeCard(cardFileOf("Linked", {first, plainCard({"card one"}), plainCard({"card two"})}),
                         name);
    }
};

// The card number at the left end of the bottom frame row.
char cardNumber(const Screen& s) { return static_cast<char>(s.charAt(20, kBottom)); }

TEST_F(NavigateTest, NextAndPreviousCardWrapAroundAndHomeGoesToTheFirst) {
    const std::string path = writeCard(
        cardFileOf("Three", {plainCard({"card zero"}), plainCard({"card one"}), plainCard({"card two"})}),
        "three.lvc");
    EXPECT_EQ(run({path}, {kKeyPad3, kKeyPgDn, kKeyPad3, kKeyPad9, kKeyPad9, keys::h,
                           kKeyPad3, kKeyHome, kKeyEsc}),
              0);
    const char* expected[] = {"card zero", "card one", "card two", "card zero", "card two",
                              "card one",  "card zero", "card one", "card zero"};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_TRUE(atKey(i).shows(expected[i])) << "key " << i;
        EXPECT_EQ(cardNumber(atKey(i)), expected[i][5] == 'z' ? '1' : expected[i][5] == 'o' ? '2' : '3')
            << "key " << i;
    }
    EXPECT_TRUE(screenRestored());
}

TEST_F(NavigateTest, PgUpAtTheTopShowsThePreviousCardAtItsLastPage) {
    std::vector<std::string> tall;
    for (int i = 0; i < 30; ++i) tall.push_back("row " + std::to_string(100 + i));
    const std::string path = writeCard(
        cardFileOf("Pages", {plainCard(tall), plainCard({"second card"}),
                           plainCard({"s1", "s2", "s3", "s4", "s5"})}),
        "pages.lvc");
    config.start.flags = 0;
    config.start.card = 2;

    EXPECT_EQ(run({path}, {kKeyPgUp, kKeyPad3, kKeyPad9, kKeyPgUp, kKeyEsc}), 0);

    EXPECT_TRUE(atKey(0).shows("second card"));
    // Card 0 has 30 lines in a text area of 10: shown from line 20.
    EXPECT_NE(atKey(1).rowText(kTextTop).find("row 120"), std::string::npos);
    EXPECT_NE(atKey(1).rowText(kTextTop + 9).find("row 129"), std::string::npos);
    // Keypad 9 asks for the previous card without paging: from its top.
    EXPECT_TRUE(atKey(2).shows("second card"));
    EXPECT_NE(atKey(3).rowText(kTextTop).find("row 100"), std::string::npos);
    // A card shorter than the text area is shown whole, centred.
    const Screen& shortCard = atKey(4);
    EXPECT_EQ(shortCard.find("s1").row, kTextTop + 2);
    EXPECT_EQ(shortCard.find("s5").row, kTextTop + 6);
}

TEST_F(NavigateTest, PgUpAtTheTopFindsTheLastPageOfAWindowCutToTheScreen) {
    std::vector<std::string> tall;
    for (int i = 0; i < 40; ++i) tall.push_back("row " + std::to_string(100 + i));
    // A text area of 30 lines: the window is cut to 25 rows, 23 of them text.
    const std::string path = writeCard(
        cardFileOf("Cut", {plainCard(tall), plainCard({"second card"})}, 40, 30), "cut.lvc");
    config.start.flags = 0;
    config.start.card = 2;

    EXPECT_EQ(run({path}, {kKeyPgUp, kKeyEsc}), 0);

    EXPECT_NE(atKey(1).rowText(1).find("row 117"), std::string::npos);
    EXPECT_NE(atKey(1).rowText(23).find("row 139"), std::string::npos);
}

TEST_F(NavigateTest, HistoryGoesBackToTheScrollAndLinkTheUserLeftThenToTheCardAsFirstShown) {
    const std::string path = linkedFile({{"to one", 1}, {"to two", 2}});
    EXPECT_EQ(run({path}, {kKeyPad2, kKeyPad2, kKeyPad2, kKeyTab, kKeyEnter,  // 0-4
                           keys::p, keys::p, keys::n, keys::n, keys::n, kKeyEsc}),   // 5-10
              0);

    EXPECT_TRUE(atKey(5).shows("card two"));
    const Screen& left = atKey(6);  // back: as the user left card 0
    EXPECT_NE(left.rowText(kTextTop).find("L03"), std::string::npos);
    EXPECT_EQ(left.attrOf("to two"), kSelected);
    EXPECT_EQ(left.attrOf("to one"), kLink);
    const Screen& shown = atKey(7);  // back again: as card 0 was first shown
    EXPECT_NE(shown.rowText(kTextTop).find("L00"), std::string::npos);
    EXPECT_EQ(shown.attrOf("to one"), kSelected);
    EXPECT_EQ(shown.attrOf("to two"), kLink);
    const Screen& forward = atKey(8);
    EXPECT_NE(forward.rowText(kTextTop).find("L03"), std::string::npos);
    EXPECT_EQ(forward.attrOf("to two"), kSelected);
    EXPECT_TRUE(atKey(9).shows("card two"));
    // Forward from the newest entry wraps to the oldest.
    EXPECT_NE(atKey(10).rowText(kTextTop).find("L00"), std::string::npos);
    EXPECT_TRUE(screenRestored());
}

// Card lines may be wider than 255 columns: the history keeps the scroll as it was.
TEST_F(NavigateTest, HistoryReturnsToAScrollColumnBeyond255) {
    TextBuilder text;
    text.text(std::string(400, 'a')).link(1, "far link").lineEnd().text("second line");
    CardDraft wide;
    wide.text = text.symbols();
    const std::string path = writeCard(cardFileOf("Wide", {wide, plainCard({"card one"})}), "wide.lvc");
    constexpr int kRights = 380;  // the link at columns 400 to 407 comes into view
    for (int i = 0; i < kRights; ++i) machine.pushKey(kKeyRight);
    machine.pushKeys({kKeyEnter, keys::p, kKeyEsc});

    EXPECT_EQ(run({path}, {}), 0);

    EXPECT_EQ(atKey(kRights).attrOf("far link"), kSelected);
    EXPECT_TRUE(atKey(kRights + 1).shows("card one"));
    const Screen& back = atKey(kRights + 2);
    EXPECT_EQ(back.attrOf("far link"), kSelected);
    EXPECT_EQ(back.find("far link").col, atKey(kRights).find("far link").col);
}

TEST_F(NavigateTest, UnsupportedTargetsShowABoxAndKeepTheCard) {
    const std::string path = linkedFile({{"to one", 1}, {"odd link", test::kUnknownCommand}, {"again", cmdNothing}, {"none", cmdNone}});
    EXPECT_EQ(run({path}, {kKeyPad2, kKeyPad2, kKeyTab, keys::e, kKeyEnter,   // 0-4
                           kKeyTab, kKeyEnter, kKeyEnter,                       // 5-7
                           kKeyTab, kKeyEnter,                                    // 8-9
                           kKeyTab, kKeyTab, kKeyTab, kKeyEnter, kKeyEsc}), // 10-14
              0);

    EXPECT_EQ(atKey(3).attrOf("odd link"), kSelected);
    EXPECT_EQ(atKey(4).find("Unsupported link type").row, 11);
    // E: the scroll stays; the selection is the link the card was shown with.
    EXPECT_NE(atKey(5).rowText(kTextTop).find("L02"), std::string::npos);
    EXPECT_EQ(atKey(5).attrOf("to one"), kSelected);
    EXPECT_EQ(atKey(5).attrOf("odd link"), kLink);
    // A link with an unknown command: the same box, and that link stays selected.
    EXPECT_EQ(atKey(7).find("Unsupported link type").row, 11);
    EXPECT_NE(atKey(8).rowText(kTextTop).find("L02"), std::string::npos);
    EXPECT_EQ(atKey(8).attrOf("odd link"), kSelected);
    // cmdNothing and cmdNone: the same card, the scroll kept, the default link again.
    EXPECT_EQ(atKey(9).attrOf("again"), kSelected);
    EXPECT_NE(atKey(10).rowText(kTextTop).find("L02"), std::string::npos);
    EXPECT_EQ(atKey(10).attrOf("to one"), kSelected);
    EXPECT_EQ(atKey(13).attrOf("none"), kSelected);
    EXPECT_EQ(atKey(14).attrOf("to one"), kSelected);
    EXPECT_TRUE(screenRestored());
}

TEST_F(NavigateTest, ADefaultLinkBeyondTheCardsLinksGivesTheFallbackLink) {
    TextBuilder text;
    text.link(1, "alpha").text(" ").link(1, "beta").text(" ").link(1, "gamma");
    CardDraft card;
    card.text = text.symbols();
    card.defaultLink = 7;
    CardFileDraft fileDraft = cardFileOf("Fallback", {card, plainCard({"card one"})});
    fileDraft.fallbackLink = 2;
    EXPECT_EQ(run({writeCard(fileDraft, "fallback.lvc")}, {kKeyEsc}), 0);
    EXPECT_EQ(atKey(0).attrOf("gamma"), kSelected);
    EXPECT_EQ(atKey(0).attrOf("alpha"), kLink);
}

// Card 0 of a first file with one link into another file, whose hidden text is given,
// and lines more below it.
CardFileDraft firstFile(const std::string& hidden, int extraCards = 1, int moreLines = 0) {
    TextBuilder text;
    text.text("first ").link(cmdOtherFile, "over there", hidden);
    for (int i = 1; i <= moreLines; ++i) text.lineEnd().text("first line " + std::to_string(i));
    CardDraft card;
    card.text = text.symbols();
    std::vector<CardDraft> cards{card};
    for (int i = 1; i <= extraCards; ++i) cards.push_back(plainCard({"first card " + std::to_string(i)}));
    return cardFileOf("First File", cards);
}

CardFileDraft secondFile(int cards, std::int16_t textWidth = 60, std::int16_t textHeight = 5) {
    std::vector<CardDraft> list;
    for (int i = 0; i < cards; ++i) list.push_back(plainCard({"second card " + std::to_string(i)}));
    return cardFileOf("Second File", list, textWidth, textHeight);
}

// The extent of the bottom frame row of a window whose title is on row top.
struct Span {
    int left;
    int right;
};
Span frameRow(const Screen& s, int row) {
    int left = 0;
    while (left < 80 && s.attrAt(left, row) != kFrame) ++left;
    int right = left;
    while (right + 1 < 80 && s.attrAt(right + 1, row) == kFrame) ++right;
    return {left, right};
}

TEST_F(NavigateTest, LinksAndHistoryReachAcrossFilesWithLongBaseNames) {
    const std::string first = "lanternview-first-help-file.lvc";
    const std::string second = "the-second-help-file-with-a-rather-long-name";
    writeCard(secondFile(3), second + ".lvc");
    const std::string path = writeCard(firstFile(second + ",N=2"), first);

    EXPECT_EQ(run({path}, {kKeyEnter, keys::p, keys::n, keys::p, kKeyEsc}), 0);

    EXPECT_TRUE(atKey(0).shows("First File"));
    // The second file's window: reopened where the first stood (column 19, row 6),
    // its text width the larger of 60 and the 40 shown, its height kept at 10;
    // 62 columns do not fit from column 19, so it moves to 18.
    const Screen& other = atKey(1);
    EXPECT_EQ(other.find("Second File").row, 6);
    EXPECT_FALSE(other.shows("First File"));
    EXPECT_TRUE(other.shows("second card 1"));
    const Span bottom = frameRow(other, kBottom);
    EXPECT_EQ(bottom.left, 18);
    EXPECT_EQ(bottom.right, 79);
    EXPECT_EQ(other.charAt(19, kBottom), '2');
    // Back into the first file and forward again: both reload by their base names.
    EXPECT_TRUE(atKey(2).shows("First File"));
    EXPECT_EQ(atKey(2).attrOf("over there"), kSelected);
    EXPECT_TRUE(atKey(3).shows("second card 1"));
    EXPECT_TRUE(atKey(4).shows("First File"));
    EXPECT_TRUE(screenRestored());
}

TEST_F(NavigateTest, AButtonBarLinkIntoAnotherFileTakesItsHiddenTextFromTheBar) {
    CardFileDraft fileDraft = cardFileOf("Barred", {plainCard({"card zero"})});
    fileDraft.hasBar = true;
    fileDraft.hotKeys = {0x1F};  // Alt-S
    fileDraft.barText = TextBuilder().link(cmdOtherFile, "Second", "second,N=3").symbols();
    writeCard(secondFile(3), "second.lvc");
    EXPECT_EQ(run({writeCard(fileDraft, "barred.lvc")}, {0x1F00, kKeyEsc}), 0);
    EXPECT_TRUE(atKey(1).shows("second card 2"));
}

TEST_F(NavigateTest, ALinkIntoAMissingFileReportsItsFullPathAndKeepsCardAndLink) {
    CardFileDraft fileDraft = firstFile("missing-file");
    TextBuilder text;
    text.link(1, "plain link").text(" ").link(cmdOtherFile, "gone", "missing-file");
    fileDraft.cards[0].text = text.symbols();
    const std::string path = writeCard(fileDraft, "first.lvc");

    EXPECT_EQ(run({path}, {kKeyTab, kKeyEnter, kKeyEnter, kKeyEsc}), 0);

    const Screen& box = atKey(2);
    EXPECT_EQ(box.find("Error opening file").row, 11);
    EXPECT_EQ(box.find(dir.file("missing-file.lvc")).row, 12);
    const Screen& after = atKey(3);
    EXPECT_TRUE(after.shows("First File"));
    EXPECT_EQ(after.attrOf("gone"), kSelected);
    EXPECT_EQ(after.attrOf("plain link"), kLink);
    EXPECT_EQ(std::string(viewer.path), path);
    EXPECT_TRUE(screenRestored());
}

// Into the second file, back, a page down, the second file goes away, forward: the
// step fails, its box shows, and the viewer stays where it was before the step,
// history included; with the file back, forward reaches it.
TEST_F(NavigateTest, AHistoryStepIntoAFileThatFailsToLoadPutsBackThePlaceBeforeIt) {
    for (int card : {2, 4}) {  // 4: a card the first file does not have
        SCOPED_TRACE(card);
        viewerGlobalsReset();
        machine.seen.clear();
        const std::string second = writeCard(secondFile(4), "bee.lvc");
        const std::string path = writeCard(firstFile("bee,N=" + std::to_string(card), 1, 30), "first.lvc");
        machine.beforeKey = [&](std::size_t key) {
            if (key == 2) std::filesystem::rename(second, second + ".away");
            if (key == 7) std::filesystem::rename(second + ".away", second);
        };

        EXPECT_EQ(run({path}, {kKeyEnter, keys::p, kKeyPgDn, keys::n, kKeyEnter, keys::n, kKeyEnter,
                               keys::n, kKeyEsc}),
                  0);

        EXPECT_TRUE(atKey(1).shows("second card " + std::to_string(card - 1)));
        EXPECT_TRUE(atKey(2).attrOf("over there") == kSelected);
        const Screen& before = atKey(3);
        EXPECT_TRUE(before.shows("first line 10"));
        EXPECT_FALSE(before.shows("over there"));
        EXPECT_EQ(atKey(4).find("Error opening file").row, 11);
        EXPECT_EQ(atKey(4).find(second).row, 12);
        EXPECT_EQ(atKey(5).cells, before.cells);
        // The ring is where it was: forward leads to the lost file again, and once
        // it is back, to its card.
        EXPECT_TRUE(atKey(6).shows("Error opening file"));
        EXPECT_EQ(atKey(7).cells, before.cells);
        EXPECT_TRUE(atKey(8).shows("second card " + std::to_string(card - 1)));
        EXPECT_EQ(std::string(viewer.path), second);
        EXPECT_TRUE(screenRestored());
    }
}

TEST_F(NavigateTest, ALinkRightAfterAnEmptyLinkFollowsItsOwnHiddenText) {
    writeCard(cardFileOf("File AAA", {plainCard({"card of aaa"})}), "aaa.lvc");
    writeCard(cardFileOf("File BBB", {plainCard({"card of bbb"})}), "bbb.lvc");
    TextBuilder text;
    text.text("next: ").link(-9, "", "aaa").link(-9, "there", "bbb");
    CardDraft card;
    card.text = text.symbols();
    const std::string path = writeCard(cardFileOf("Empty Link", {card}), "empty.lvc");

    EXPECT_EQ(run({path}, {kKeyTab, kKeyEnter, kKeyEsc}), 0);

    EXPECT_EQ(atKey(1).attrOf("there"), kSelected);
    EXPECT_TRUE(atKey(2).shows("card of bbb"));
}

// The first file is help.lvc unless given; the link leads to a second file of 3
// cards elsewhere.
struct OtherFileCase {
    const char* name;
    const char* hidden;  // the link's hidden text
    const char* second;  // where the second file lies, relative to the first
    const char* first = "help.lvc";
    const char* opened = nullptr;  // a symbolic link to the first file, which lv is given
};

void PrintTo(const OtherFileCase& c, std::ostream* os) { *os << c.name; }

class OtherFileTest : public NavigateTest, public ::testing::WithParamInterface<OtherFileCase> {};

TEST_P(OtherFileTest, HistoryStepsReopenTheFileEachEntryCameFrom) {
    const OtherFileCase& c = GetParam();
    std::filesystem::create_directory(dir.file("sub"));
    std::filesystem::create_directory(dir.file("store"));
    writeCard(secondFile(3), c.second);
    const std::string path = writeCard(firstFile(c.hidden), c.first);
    std::string opened = path;
    if (c.opened) {
        opened = dir.file(c.opened);
        std::filesystem::create_symlink(c.first, opened);
    }

    EXPECT_EQ(run({opened}, {kKeyEnter, keys::p, keys::n, keys::p, kKeyEsc}), 0);

    EXPECT_TRUE(atKey(1).shows("second card 1"));
    EXPECT_TRUE(atKey(2).shows("First File"));
    EXPECT_EQ(atKey(2).attrOf("over there"), kSelected);
    EXPECT_TRUE(atKey(3).shows("second card 1"));
    EXPECT_TRUE(atKey(4).shows("First File"));
    for (std::size_t key = 1; key <= 4; ++key) EXPECT_FALSE(atKey(key).shows("Error")) << key;
    EXPECT_EQ(std::string(viewer.path), std::filesystem::canonical(path).string());
    EXPECT_EQ(std::string(viewer.name), std::filesystem::canonical(dir.path()).string() + "/" +
                                            (c.opened ? c.opened : c.first));
    EXPECT_TRUE(screenRestored());
}

INSTANTIATE_TEST_SUITE_P(
    Places, OtherFileTest,
    ::testing::Values(OtherFileCase{"InAFolderBelow", "sub/other,N=2", "sub/other.lvc"},
                      OtherFileCase{"OfTheSameNameInAFolderBelow", "sub/help,N=2", "sub/help.lvc"},
                      OtherFileCase{"WhoseNameDiffersInCase", "HELP.lvc,N=2", "HELP.lvc"},
                      // Back into a file whose name has no dot: that name, no ".lvc" added.
                      OtherFileCase{"FromAFileWithoutADot", "other,N=2", "other.lvc", "plain"},
                      // A card file linked into a folder: its links resolve beside the
                      // link, and back leads to it again, not to its target's name.
                      OtherFileCase{"FromASymbolicLinkToAFileWithoutADot", "other,N=2", "other.lvc",
                                    "store/abc123", "linked.lvc"}),
    [](const auto& test) { return std::string(test.param.name); });

// A folder reached through a symbolic link: ".." leads where the file system says,
// for the name on the command line and for a link's "../" alike; beside the link
// lie decoys where tidying the text alone would lead.
TEST_F(NavigateTest, DotDotAfterASymlinkedFolderLeadsWhereTheFileSystemSays) {
    std::filesystem::create_directories(dir.file("real/inner"));
    std::filesystem::create_directory_symlink("real/inner", dir.file("link"));
    const CardFileDraft decoy = cardFileOf("Decoy", {plainCard({"decoy"}), plainCard({"decoy"})});
    writeCard(decoy, "other.lvc");
    writeCard(decoy, "help.lvc");
    writeCard(secondFile(3), "real/other.lvc");
    writeCard(cardFileOf("Real Help", {plainCard({"real help"})}), "real/help.lvc");
    writeCard(firstFile("../other,N=2"), "real/inner/first.lvc");

    EXPECT_EQ(run({dir.file("link/first")}, {kKeyEnter, kKeyEsc}), 0);
    EXPECT_TRUE(atKey(0).shows("First File"));
    EXPECT_TRUE(atKey(1).shows("second card 1"));
    EXPECT_EQ(std::string(viewer.path), std::filesystem::canonical(dir.file("real/other.lvc")).string());

    viewerGlobalsReset();
    machine.seen.clear();
    EXPECT_EQ(run({dir.file("link/../help")}, {kKeyEsc}), 0);
    EXPECT_TRUE(atKey(0).shows("real help"));
}

// Works in a folder whose path is close to the longest a path may be, and goes back
// to the previous working folder at the end.
class DeepFolder {
public:
    explicit DeepFolder(const std::string& base, std::size_t length) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(base);
        path_ = base;
        while (path_.size() + 1 < length) {
            const std::string part(std::min<std::size_t>(200, length - path_.size() - 1), 'f');
            std::filesystem::create_directory(part);
            std::filesystem::current_path(part);
            path_ += "/" + part;
        }
    }
    ~DeepFolder() { std::filesystem::current_path(previous_); }
    const std::string& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::string path_;
};

TEST_F(NavigateTest, ALinkWhoseNameCannotFormAPathIsRefusedWithAMessage) {
    DeepFolder deep(dir.path(), 4040);
    const std::string name(70, 'x');
    TextBuilder text;
    text.link(1, "plain link").text(" ").link(cmdOtherFile, "too far", name);
    CardFileDraft fileDraft = firstFile(name);
    fileDraft.cards[0].text = text.symbols();
    test::writeCardFile(fileDraft, ".", "deep.lvc");
    test::writeCardFile(secondFile(1), ".", name + ".lvc");
    ASSERT_GT(deep.path().size() + name.size() + 6, kPathMax - 1);

    EXPECT_EQ(run({"deep"}, {kKeyTab, kKeyEnter, kKeyEnter, kKeyEsc}), 0);

    const Screen& box = atKey(2);
    EXPECT_EQ(box.find("Invalid path").row, 11);
    EXPECT_EQ(box.find(name).row, 12);
    EXPECT_TRUE(atKey(3).shows("First File"));
    EXPECT_EQ(atKey(3).attrOf("too far"), kSelected);
    EXPECT_EQ(std::string(viewer.path), deep.path() + "/deep.lvc");
    EXPECT_TRUE(screenRestored());
}

}  // namespace
}  // namespace lv
