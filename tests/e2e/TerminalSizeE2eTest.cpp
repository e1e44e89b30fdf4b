// lv on terminals of every kind: larger and smaller than its 80 x 25 screen, and
// without cursor addressing at all.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "CardFolderSuite.h"
#include "Tmux.h"

namespace lv::e2e {
namespace {

// The tests wait for and look up these texts ("Size Help", "Welcome", "the keys", "Keys card"), so
// a change here must be matched in them.
const char kSource[] = R"(@title Size Help
@bar
 [Contents](#contents){Alt-C}  [Keys](#keys){Alt-K}
@card contents Contents
Welcome to the first card.
Follow [the keys](#keys).
@card keys
Keys card: Tab moves, Enter follows.
)";

class TerminalSizeE2e : public CardFolderSuite<TerminalSizeE2e> {
protected:
    static void SetUpTestSuite() { makeCardFolder("lv-e2e-size", "help", kSource); }

    // Goes unquoted into the pane's shell command, so dir must hold no character that the shell
    // treats specially.
    static std::string lv() { return std::string(LV_PROGRAM) + " " + dir + "/help.lvc"; }
};

TEST_F(TerminalSizeE2e, WithoutCursorAddressingItSaysSoAndSendsNoEscapeSequence) {
    // Both strings are arguments for env: the first sets TERM to a terminal without cursor
    // addressing, the second removes the variable altogether.
    for (const char* term : {"TERM=dumb", "-u TERM"}) {
        const std::string go = dir + "/go-dumb", sent = dir + "/sent-dumb";
        // The second round uses the same go file: left in place, it would start lv before the pipe
        // is attached.
        std::remove(go.c_str());
        // The shell holds lv back until go exists, so that pipe-pane is already copying when lv
        // sends its first byte.
        Tmux t("while [ ! -e " + go + " ]; do sleep 0.05; done; env " + term + " " + lv() +
               "; echo status=$?; sleep 600");
        t.tmux("pipe-pane -o 'cat > " + sent + "'");
        std::ofstream(go) << "go";
        ASSERT_TRUE(t.waitFor("status=")) << term;
        // Without a command pipe-pane closes the pipe, which ends the copying before the file is
        // read.
        t.tmux("pipe-pane");
        const std::string s = t.screen();
        EXPECT_NE(s.find("needs a full-screen terminal"), std::string::npos) << term << s;
        EXPECT_NE(s.find("status=1"), std::string::npos) << term << s;
        std::ifstream in(sent, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const std::size_t statusAt = bytes.find("status=");
        ASSERT_NE(statusAt, std::string::npos) << term;
        // Only what came before the shell's status line is checked for escapes.
        EXPECT_EQ(bytes.substr(0, statusAt).find('\x1b'), std::string::npos) << term << bytes;
    }
}

// A pane of 120 x 40 cells, every one of them written, and the cursor left at
// (col, row): the screen as found.
std::string paneFill(int col, int row) {
    // Each row is addressed by its own sequence instead of a newline, so filling the last cell of
    // the last row does not scroll the pane. Columns 0, 10, 20 and so on hold the last digit of
    // the row number, the others a letter that shifts by one from row to row: row 2 starts "2de".
    // A row moved or copied to a neighbouring place therefore shows up as a difference.
    std::string fill;
    for (int y = 0; y < 40; ++y) {
        fill += "\x1b[" + std::to_string(y + 1) + "H";
        for (int x = 0; x < 120; ++x) fill += static_cast<char>(x % 10 == 0 ? '0' + y % 10 : 'a' + (x + y) % 26);
    }
    // The sequence counts from 1 and takes the row first: (0, 2) becomes ESC [3;1H.
    return fill + "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

// A row of the pane, one UTF-8 character for each cell.
using Row = std::vector<std::string>;

// The pane's rows, all 120 columns of each.
std::vector<Row> paneRows(const Tmux& t) {
    std::vector<Row> rows;
    // With -N tmux keeps the blanks at the end of a row, without which rows would come back
    // shorter than 120 cells.
    const std::string s = t.tmux("capture-pane -p -N");
    Row row;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n') {
            rows.push_back(row);
            row.clear();
        } else if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80 && !row.empty()) {
            // A UTF-8 continuation byte (10xxxxxx) belongs to the cell begun before it: the three
            // bytes of a frame line character make one cell.
            row.back() += s[i];
        } else {
            row.emplace_back(1, s[i]);
        }
    }
    if (!row.empty()) rows.push_back(row);
    return rows;
}

std::string text(const Row& row) {
    std::string s;
    for (const std::string& c : row) s += c;
    return s;
}

// A pane of 120 x 40 cells with known contents, for comparing what lv changes. The constructor
// waits until the fill is drawn, keeps it in before, and only then lets lv start. The file names
// are fixed, so two of these must not live in the same dir at once.
class LargePane {
public:
    // lv runs once go exists; done exists once it has ended (the pane prints nothing more).
    LargePane(const std::string& dir, const std::string& lv, int col, int row)
        : go_(dir + "/go-large"), done_(dir + "/done-large"), fill_(dir + "/fill-large"),
          t_(start(lv, col, row), {}, 120, 40) {
        for (int i = 0; i < 250 && !filled(); ++i) usleep(20000);
        before = paneRows(t_);
        // EXPECT and not ASSERT, since the latter returns from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(filled());
        std::ofstream(go_) << "go";
    }
    ~LargePane() {
        std::remove(go_.c_str());
        std::remove(done_.c_str());
        std::remove(fill_.c_str());
    }
    Tmux& tmux() { return t_; }
    // Polls for the done file for about 5 seconds (250 x 20 ms). Compare the pane with before only
    // after this gives true, or lv may still be restoring it.
    bool ended() const {
        for (int i = 0; i < 250; ++i) {
            if (std::ifstream(done_)) return true;
            usleep(20000);
        }
        return false;
    }
    std::vector<Row> before;

private:
    // The bottom right cell is written last, so its letter means the whole fill has arrived: (119
    // + 39) % 26 is 2, a "c".
    bool filled() const {
        const std::vector<Row> rows = paneRows(t_);
        return rows.size() == 40 && rows[39].size() == 120 &&
               rows[39].back() == std::string(1, static_cast<char>('a' + (119 + 39) % 26));
    }
    // Called while t_ is being initialised, so it may use only the members declared before t_.
    // Leftover go and done files are removed first: an old go would start lv before the snapshot,
    // an old done would report its end too early.
    std::string start(const std::string& lv, int col, int row) {
        std::remove(go_.c_str());
        std::remove(done_.c_str());
        std::ofstream(fill_, std::ios::binary) << paneFill(col, row);
        // With echo off, keys typed while lv is not reading them are not printed over the fill.
        return "stty -echo; cat " + fill_ + "; while [ ! -e " + go_ + " ]; do sleep 0.05; done; " + lv +
               "; touch " + done_ + "; sleep 600";
    }
    // These must stay above t_: members are initialised in the order of declaration, and start()
    // reads all three to build the command for t_.
    std::string go_, done_, fill_;
    Tmux t_;
};

TEST_F(TerminalSizeE2e, OnALargerPaneEscLeavesItExactlyAsFound) {
    LargePane pane(dir, lv(), 0, 2);
    Tmux& t = pane.tmux();
    ASSERT_EQ(pane.before.size(), 40u);
    ASSERT_EQ(pane.before[39].size(), 120u);
    ASSERT_TRUE(t.waitFor("Welcome")) << t.screen();
    // The screen is the top left 80 x 25, which holds the cursor; the rest is untouched.
    const std::vector<Row> during = paneRows(t);
    ASSERT_EQ(during.size(), 40u);
    for (int y = 0; y < 40; ++y) {
        // In row 24 columns 80 to 119 are compared, in row 25 the whole row.
        const std::size_t from = y < 25 ? 80 : 0;
        EXPECT_EQ(Row(during[y].begin() + from, during[y].end()),
                  Row(pane.before[y].begin() + from, pane.before[y].end()))
            << "row " << y << ": " << text(during[y]);
    }
    // lv draws on the normal screen here, so the contents found again below do not come from the
    // terminal switching back from its alternate screen.
    EXPECT_EQ(t.tmux("display -p '#{alternate_on}'"), "0\n");
    t.keys("Escape");
    ASSERT_TRUE(pane.ended());
    EXPECT_EQ(paneRows(t), pane.before);
    EXPECT_EQ(t.tmux("display -p '#{cursor_x} #{cursor_y}'"), "0 2\n");
}

TEST_F(TerminalSizeE2e, OnALargerPaneAltXLeavesTheCardAndEverythingElseAsFound) {
    LargePane pane(dir, lv(), 0, 2);
    Tmux& t = pane.tmux();
    ASSERT_TRUE(t.waitFor("Welcome")) << t.screen();
    t.keys("M-k");
    ASSERT_TRUE(t.waitFor("Keys card"));
    t.keys("M-x");
    ASSERT_TRUE(pane.ended());
    const std::vector<Row> after = paneRows(t);
    ASSERT_EQ(after.size(), 40u);
    // The loop below would also pass on a pane that lv left unchanged; this makes sure the card is
    // really there. A row of -1 means not found.
    ASSERT_GE(find(t.screen(), "Keys card").second, 0);
    // What changed is the card window, within the screen's 80 x 25 cells.
    for (int y = 0; y < 40; ++y) {
        ASSERT_EQ(after[y].size(), 120u) << text(after[y]);
        for (int x = 0; x < 120; ++x)
            if (after[y][x] != pane.before[y][x]) {
                ASSERT_LT(x, 80) << "row " << y << ": " << text(after[y]);
                ASSERT_LT(y, 25) << "row " << y << ": " << text(after[y]);
            }
    }
    EXPECT_EQ(t.tmux("display -p '#{alternate_on}'"), "0\n");
}

TEST_F(TerminalSizeE2e, TheScreenIsTheRectangleThatHoldsTheCursor) {
    // The cursor stands in the bottom right cell of the rectangle: counted from 0, 100 - 79 gives
    // column 21 and 30 - 24 gives row 6.
    LargePane pane(dir, lv(), 100, 30);   // the screen at columns 21-100, rows 6-30
    Tmux& t = pane.tmux();
    ASSERT_TRUE(t.waitFor("Welcome")) << t.screen();
    const std::vector<Row> during = paneRows(t);
    ASSERT_EQ(during.size(), 40u);
    for (int y = 0; y < 40; ++y) {
        ASSERT_EQ(during[y].size(), 120u) << text(during[y]);
        for (int x = 0; x < 120; ++x) {
            if (x >= 21 && x <= 100 && y >= 6 && y <= 30) continue;
            ASSERT_EQ(during[y][x], pane.before[y][x]) << x << "," << y;
        }
    }
    // The loop only shows that the outside is untouched; the title's place shows that lv draws
    // inside the rectangle.
    const auto title = find(t.screen(), "Size Help");
    EXPECT_GE(title.first, 21);
    EXPECT_GE(title.second, 6);
    t.keys("Escape");
    ASSERT_TRUE(pane.ended());
    EXPECT_EQ(paneRows(t), pane.before);
}

TEST_F(TerminalSizeE2e, AClickIsReadInTheCellsOfTheRectangle) {
    LargePane pane(dir, lv(), 100, 30);   // the screen at columns 21-100, rows 6-30
    Tmux& t = pane.tmux();
    ASSERT_TRUE(t.waitFor("Welcome")) << t.screen();
    const auto link = find(t.screen(), "the keys");
    ASSERT_GE(link.first, 21) << t.screen();
    // Mouse reports count from 1, so the row gets 1 added; the column gets 2, which hits the
    // second character of the link. A link at column 30, row 10 gives "32;11".
    const std::string at = std::to_string(link.first + 2) + ";" + std::to_string(link.second + 1);
    // A press (M) and a release (m) of the left button in SGR form. The position is that of the
    // pane, so lv has to take off the rectangle's origin to find the link.
    t.bytes("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
    EXPECT_TRUE(t.waitFor("Keys card")) << t.screen();
    t.keys("Escape");
    ASSERT_TRUE(pane.ended());
    EXPECT_EQ(paneRows(t), pane.before);
}

TEST_F(TerminalSizeE2e, ASmallerPaneShowsTheMessageBoxAndATinyOneAsksForMore) {
    // Through exec lv takes the place of the shell, so waitExit at the end gives the status of lv
    // itself.
    Tmux t("exec " + lv(), {}, 30, 10);
    ASSERT_TRUE(t.waitFor("Size Help"));
    t.keys("e");   // "Unsupported link type" in a box at the middle of the screen
    ASSERT_TRUE(t.waitFor("Press return")) << t.screen();
    EXPECT_TRUE(t.waitFor("Unsupported link type")) << t.screen();
    t.keys("Enter");
    ASSERT_TRUE(t.waitGone("Press return"));
    t.tmux("resize-window -x 15 -y 4");
    ASSERT_TRUE(t.waitFor("Enlarge to 20x5")) << t.screen();
    t.tmux("resize-window -x 80 -y 25");
    ASSERT_TRUE(t.waitFor("Welcome to the first card.")) << t.screen();
    // Looked for only after the card is back, and for just 100 ms, since the expected result is
    // that the wait runs out.
    EXPECT_FALSE(t.waitFor("Enlarge", 100));
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
}

}  // namespace
}  // namespace lv::e2e
