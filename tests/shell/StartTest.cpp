/*
 * Runs the whole viewer on a simulated PC and checks how a run begins: start failures on the
 * console, the choice of card, options and colours. A test writes a card file into the fixture's
 * folder, hands arguments and keys to run(), then compares the returned status, the teletype log
 * and the screens kept for the key reads. Refused starts return 256 plus their Status, while the
 * usage text returns plain 1. Settings in config and the machine are made before run(), and tests
 * with several runs call viewerGlobalsReset() before each one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/ErrorCodes.h"
#include "cardfile/Format.h"
#include "setup/ConfigBlock.h"
#include "shell/Errors.h"
#include "support/shell/ViewerFixture.h"
#include "viewer/History.h"
#include "viewer/Viewer.h"

namespace lv {
namespace {

class StartTest : public ViewerFixture {
protected:
    std::string oneCard(const std::string& name = "start.lvc") {
        return writeCard(cardFileOf("Start", {plainCard({"the card"})}), name);
    }

    // Only the rows the console line was written on (from the cursor) changed.
    void expectOnlyConsoleRowsChanged(int rows) {
        // The range covers full rows, columns 0 to 79. With the cursor found on row 5 and rows =
        // 1, row 5 alone may differ.
        EXPECT_EQ(changedOutside(0, found.cursorRow, 79, found.cursorRow + rows - 1), 0);
    }
};

struct StartFailure {
    // Also the last part of the gtest name, so it has to be unique in the suite and made of
    // letters, digits or underscores.
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;  // empty function: no file at all
    Status code;
    bool directory = false;  // a folder of that name instead of a file
};

// A short name in test listings instead of the raw bytes of the case.
void PrintTo(const StartFailure& c, std::ostream* os) { *os << c.name; }

class StartFailureTest : public StartTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(StartFailureTest, ReportsOnTheConsoleWithTheFullPathAndEndsWithItsCode) {
    const StartFailure& c = GetParam();
    // The folder flag is looked at first, so bytes is ignored for a folder. With neither set
    // nothing is created and the path stays missing.
    if (c.directory)
        std::filesystem::create_directory(dir.file("broken.lvc"));
    else if (c.bytes)
        test::writeBytes(c.bytes(), dir.path(), "broken.lvc");
    // The name without its extension: the report shows the path as completed.
    EXPECT_EQ(run({dir.file("broken")}, {}), 256 + c.code);

    const std::string line = std::string(errorMessage(c.code)) + ": " + dir.file("broken.lvc");
    EXPECT_EQ(machine.teletypeLog(), line + "\r\n");
    // The screen is checked as well as the log: the text has to begin at the cell where the cursor
    // stood before the run.
    EXPECT_EQ(now().rowText(found.cursorRow).substr(found.cursorCol, line.size()), line);
    expectOnlyConsoleRowsChanged(1);
    EXPECT_EQ(machine.openFiles(), 0u);
}

std::vector<std::uint8_t> builtFile() {
    return compileCardFile(cardFileOf("Broken", {plainCard({"text"})}));
}

// An empty file and a wrong version share errWrongFormat, but 200 bytes of 'x' give errNotLvc, so
// the contents decide which code comes back.
INSTANTIATE_TEST_SUITE_P(
    Files, StartFailureTest,
    ::testing::Values(
        StartFailure{"Missing", {}, errOpen},
        StartFailure{"Directory", {}, errOpen, true},
        StartFailure{"Empty", [] { return std::vector<std::uint8_t>{}; }, errWrongFormat},
        StartFailure{"NotACardFile",
                     [] { return std::vector<std::uint8_t>(200, 'x'); },
                     errNotLvc},
        StartFailure{"WrongVersion",
                     [] {
                         std::vector<std::uint8_t> image = builtFile();
                         // Both bytes of the version are replaced and the rest stays as compiled,
                         // so the version is the one reason to refuse the file.
                         image[format::kHdrVersion] = 199;
                         image[format::kHdrVersion + 1] = 0;
                         return image;
                     },
                     errWrongFormat}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(StartTest, NoFileNameShowsTheUsageWithStatus1) {
    EXPECT_EQ(run({}, {}), 1);
    // rfind from position 0 can match at the start of the log only, which leaves the rest of the
    // usage text free to change.
    EXPECT_EQ(machine.teletypeLog().rfind("Lanternview", 0), 0u);
}

TEST_F(StartTest, NoMemoryForTheViewerTablesSaysSoAndEndsWithItsCode) {
    const std::string path = oneCard();
    machine.heapLimit(3000);
    EXPECT_EQ(run({path}, {}), 256 + errNoMemory);
    // No path follows here: unlike a file failure, running out of memory is reported by its
    // message alone.
    EXPECT_EQ(machine.teletypeLog(), "Not enough memory\r\n");
    expectOnlyConsoleRowsChanged(1);
}

TEST_F(StartTest, ANameThatGivesNoFullPathIsRefusedWithItsCode) {
    // The name alone is shorter than kPathMax, but with ".lvc" added it would be kPathMax + 2
    // characters long. The message quotes the name as given, without an extension.
    const std::string name(kPathMax - 2, 'n');
    EXPECT_EQ(run({name}, {}), 256 + errInvalidPath);
    EXPECT_EQ(machine.teletypeLog(), "Invalid path: " + name + "\r\n");
}

TEST_F(StartTest, ACardFileAtALongPathOpens) {
    // Two folders keep each name below the usual limit of 255 bytes for a single name, while the
    // whole path still passes 200.
    const std::string folder = dir.path() + "/" + std::string(120, 'd') + "/" + std::string(90, 'e');
    std::filesystem::create_directories(folder);
    const std::string path = test::writeCardFile(cardFileOf("Far", {plainCard({"far away"})}),
                                                 folder, "far.lvc");
    ASSERT_GT(path.size(), 200u);
    EXPECT_EQ(run({folder + "/far"}, {kKeyEsc}), 0);
    EXPECT_TRUE(atKey(0).shows("far away"));
    EXPECT_EQ(std::string(viewer.path), path);
}

TEST_F(StartTest, HistorySizeOutsideItsRangeGives25Slots) {
    const std::string path = oneCard();
    // Sizes from 2 to 1500 are kept, both ends included. 1 and 1501 lie just outside and fall back
    // to 25, as do zero and negative values.
    const std::pair<std::int16_t, std::int16_t> cases[] = {
        {0, 25}, {1, 25}, {-5, 25}, {1501, 25}, {2, 2}, {1500, 1500}};
    for (const auto& [stored, slots] : cases) {
        // The reset comes before the size is stored, so it cannot undo the value of this case.
        viewerGlobalsReset();
        config.historySize = stored;
        EXPECT_EQ(run({path}, {kKeyEsc}), 0);
        ASSERT_NE(viewer.hist, nullptr);
        EXPECT_EQ(viewer.hist->size, slots) << stored;
    }
}

TEST_F(StartTest, TheCardFileIsClosedAfterANormalEnd) {
    const std::string path = oneCard();
    EXPECT_EQ(run({path}, {kKeyEsc}), 0);
    EXPECT_EQ(machine.openFiles(), 0u);
}

// The card file is found as a user names it; see also FindFileTest.
TEST_F(StartTest, AFolderNamedOnTheCommandLineSaysSo) {
    std::filesystem::create_directory(dir.file("folder"));
    run({dir.file("folder")}, {});
    // The path comes first and has no extension, because the folder exists under the very name
    // given. A folder called "broken.lvc" and named without its extension is reported as errOpen
    // instead.
    EXPECT_EQ(machine.teletypeLog(), dir.file("folder") + ": Is a directory\r\n");
    expectOnlyConsoleRowsChanged(1);
}

TEST_F(StartTest, APlainNameIsFoundAlongLvpath) {
    oneCard("found-by-path.lvc");
    // The first folder in the colon-separated list does not exist, so the search has to go on to
    // the second.
    setenv("LVPATH", ("/nonexistent:" + dir.path()).c_str(), 1);
    const int status = run({"found-by-path"}, {kKeyEsc});
    // Removed before the checks, so the variable cannot reach later tests in this process whatever
    // their outcome.
    unsetenv("LVPATH");
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(atKey(0).shows("the card"));
    EXPECT_STREQ(viewer.path, dir.file("found-by-path.lvc").c_str());
}

TEST_F(StartTest, CommandLineChoosesTheCardAndTheWindowOfThisRun) {
    CardFileDraft cards = cardFileOf(
        "Options", {plainCard({"card one"}), plainCard({"card two"}), plainCard({"card three"})});
    // Keyword targets count from 0, so "third" leads to the card that -n would call 3.
    cards.keywords = {{"third", 2}};
    const std::string path = writeCard(cards, "options.lvc");
    // -n counts from 1, or from the end when negative, so -1 is card three. Keywords for -c match
    // without regard to case, and one that is not found leaves the choice to -d. The first value
    // after -a picks the frame, where 2 gives the double-line corner 0xC9, and the second is the
    // frame's attribute in hex.
    const struct {
        std::vector<std::string> args;
        const char* text;
        std::uint8_t corner;   // top-left cell of the card window, and its attribute
        std::uint8_t frame;
    } cases[] = {
        {{path}, "card one", ' ', 0x78},
        {{"-n", "2", path}, "card two", ' ', 0x78},
        {{"-n", "-1", path}, "card three", ' ', 0x78},
        {{"-c", "THIRD", path}, "card three", ' ', 0x78},
        {{"-c", "none", "-d", "2", path}, "card two", ' ', 0x78},   // card one, three: not
        {{"-r", "-d", "3", path}, "card three", ' ', 0x78},
        {{"-m", path}, "card one", 0xDA, 0x0F},
        {{"-a", "2", "1E", "1F", "1F", "70", "1B", "0", "0", path}, "card one", 0xC9, 0x1E},
    };
    for (const auto& c : cases) {
        viewerGlobalsReset();
        // Screens of the previous run are dropped, so atKey(0) belongs to this run.
        machine.seen.clear();
        EXPECT_EQ(run(c.args, {kKeyEsc}), 0) << c.text;
        const Screen& card = atKey(0);
        EXPECT_TRUE(card.shows(c.text)) << c.args[0] << " " << c.text;
        // The card window of 42 x 12 stands at column 19, row 6.
        EXPECT_EQ(card.charAt(19, 6), c.corner) << c.args[0];
        EXPECT_EQ(card.attrAt(19, 6), c.frame) << c.args[0];
    }
}

// Colour choice: where the card window is 42 x 12 at column 19, row 6, and the box
// of "Unsupported link type" 24 x 4 at column 28, row 10.
struct ColourCase {
    const char* name;
    std::uint8_t mode;
    // With 1 the video mode decides; 2 gives the monochrome pair even in mode 3, and 3 the colour
    // pair even in mode 7.
    std::int16_t displaySelect;
    std::uint8_t corner;      // top-left cell of the card window
    std::uint8_t frame;       // its attribute
    std::uint8_t text;        // attribute of its interior
    std::uint8_t boxFrame;
    std::uint8_t boxText;
    // Follows the video mode, not the colours: mode 3 waits for retrace even with the monochrome
    // pair, mode 7 does not.
    bool synchronised;        // with snow set in the block
};

// A short name in test listings instead of the raw bytes of the case.
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class ColourTest : public StartTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourTest, ChoosesTheColourOrMonochromePair) {
    const ColourCase& c = GetParam();
    machine.setVideoMode(c.mode);
    // Done after the mode change, since screenRestored() compares the end of the run with the
    // screen prepared here.
    prepareScreen();
    config.displaySelect = c.displaySelect;
    config.snow = 1;
    const std::string path = oneCard();

    // The e key brings up the box, Enter closes it and Esc ends the run, so atKey(1) is the screen
    // as Enter is read, with the box still up.
    EXPECT_EQ(run({path}, {keys::e, kKeyEnter, kKeyEsc}), 0);

    const Screen& card = atKey(0);
    EXPECT_EQ(card.charAt(19, 6), c.corner);
    EXPECT_EQ(card.attrAt(19, 6), c.frame);
    EXPECT_EQ(card.attrAt(20, 7), c.text);
    const Screen& box = atKey(1);
    ASSERT_EQ(box.find("Unsupported link type").row, 11);
    EXPECT_EQ(box.charAt(28, 10), 0xDA);
    EXPECT_EQ(box.attrAt(28, 10), c.boxFrame);
    EXPECT_EQ(box.attrAt(29, 11), c.boxText);
    EXPECT_EQ(machine.retraceWaits() > 0, c.synchronised);
    EXPECT_TRUE(screenRestored());
}

INSTANTIATE_TEST_SUITE_P(
    Displays, ColourTest,
    ::testing::Values(
        ColourCase{"ColourMode", 3, 1, ' ', 0x78, 0x30, 0x4F, 0x4F, true},
        ColourCase{"MonoMode", 7, 1, 0xDA, 0x0F, 0x07, 0x0F, 0x07, false},
        ColourCase{"ColourModeSelect2", 3, 2, 0xDA, 0x0F, 0x07, 0x0F, 0x07, true},
        ColourCase{"MonoModeSelect3", 7, 3, ' ', 0x78, 0x30, 0x70, 0x70, false},
        ColourCase{"ColourModeSelect3", 3, 3, ' ', 0x78, 0x30, 0x4F, 0x4F, true}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace lv
