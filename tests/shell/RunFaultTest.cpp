#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "base/ErrorCodes.h"
#include "base/LinkCommand.h"
#include "setup/ConfigBlock.h"
#include "shell/Errors.h"
#include "shell/Main.h"
#include "shell/internal/Start.h"
#include "support/shell/ViewerFixture.h"
#include "viewer/Viewer.h"

// Faults of the file services and the heap injected at every point of a run: each
// must end with its own error code where the design reports one, the screen as found,
// and the user's place kept where a failed load falls back to the file shown before.

namespace lv {
namespace {

// A RecordingPc whose heap can also run dry for good from one allocation on.
class DryHeapPc : public RecordingPc {
public:
    void* heapAlloc(std::size_t bytes) override {
        const long call = calls++;
        if (dryFrom >= 0 && call >= dryFrom) return nullptr;
        return RecordingPc::heapAlloc(bytes);
    }
    long dryFrom = -1;
    long calls = 0;
};

// One run of the viewer on a PC of its own, so a test can make many.
struct Trial {
    Trial() {
        installPc(pc);
        viewerGlobalsReset();
        pc.fillPattern();
        pc.putText(3, 20, " alpha ", 0x07);   // the word under the cursor: card 0 of A
        pc.setCursorPos(5, 20);
        found = pc.screen();
    }
    ~Trial() { viewerGlobalsReset(); }
    Trial(const Trial&) = delete;
    Trial& operator=(const Trial&) = delete;

    int run(const std::string& path, std::initializer_list<std::uint16_t> keys) {
        pc.pushKeys(keys);
        std::string program = "lv", name = path;
        char* argv[] = {program.data(), name.data(), nullptr};
        return lvMain(2, argv);
    }
    const Screen& atKey(std::size_t i) const { return pc.seen.at(i); }
    bool restored() const {
        const Screen s = pc.screen();
        return s.cells == found.cells && s.cursorCol == found.cursorCol &&
               s.cursorRow == found.cursorRow;
    }
    // Cells changed outside the console rows, from the cursor's row down.
    int changedAboveConsole() const {
        const Screen s = pc.screen();
        int changed = 0;
        for (int i = 0; i < found.cursorRow * 160; ++i) changed += s.cells[i] != found.cells[i];
        return changed;
    }

    DryHeapPc pc;
    Screen found;
};

struct FileFault {
    const char* name;
    FileOp op;
    Status code;
};

void PrintTo(const FileFault& f, std::ostream* os) { *os << f.name; }

std::string faultName(const ::testing::TestParamInfo<FileFault>& info) { return info.param.name; }

const FileFault kFileFaults[] = {{"Read", FileOp::read, errReadWrite},
                                 {"Seek", FileOp::seek, errSeek},
                                 {"Close", FileOp::close, errClose},
                                 {"Open", FileOp::open, errOpen}};

// File A: card 0 with a link into file B, card 1; keyword alpha names card 0.
// File B: one card without links.
struct TwoFiles {
    TwoFiles() {
        TextBuilder zero;
        zero.text("card A zero").lineEnd().link(cmdOtherFile, "into B", "b");
        CardDraft first;
        first.title = "zero";
        first.text = zero.symbols();
        CardFileDraft a = cardFileOf("File A", {first, plainCard({"card A one"})});
        a.keywords = {{"alpha", 0}};
        pathA = test::writeCardFile(a, dir.path(), "a.lvc");
        pathB = test::writeCardFile(cardFileOf("File B", {plainCard({"card B zero"})}), dir.path(),
                                    "b.lvc");
    }

    test::TempDir dir;
    std::string pathA;
    std::string pathB;
};

class FileFaultTest : public ::testing::TestWithParam<FileFault>, protected TwoFiles {};
class HeapFaultTest : public ::testing::Test, protected TwoFiles {};

constexpr auto kEsc = kKeyEsc;

// Into B by the link, back into A through the history, the next card, quit; the
// spare Esc keys close whatever boxes the faults bring.
TEST_P(FileFaultTest, AtEveryCallOfARunEndsWithItsCodeAndTheScreenAsFound) {
    const FileFault& f = GetParam();
    const std::string message = errorMessage(f.code);
    int reportedAtStart = 0, ended = 0, survived = 0;
    for (unsigned k = 0;; ++k) {
        Trial t;
        t.pc.failAfter(f.op, k);
        const int status =
            t.run(pathA, {kKeyEnter, keys::p, kKeyPad3, kEsc, kEsc, kEsc, kEsc, kEsc, kEsc});
        const std::string console = t.pc.teletypeLog();
        SCOPED_TRACE("fault at call " + std::to_string(k) + ", exit status " +
                     std::to_string(status) + ", console \"" + console + "\"");
        if (t.pc.fileCalls(f.op) <= k) {   // past the last call: a clean run
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(t.atKey(0).shows("card A zero"));
            EXPECT_TRUE(t.atKey(1).shows("card B zero"));
            EXPECT_TRUE(t.atKey(3).shows("card A one"));
            EXPECT_TRUE(t.restored());
            break;
        }
        if (!console.empty()) {
            // The start-up load: on the console with the path, nothing else touched.
            EXPECT_EQ(console, message + ": " + pathA + "\r\n");
            EXPECT_EQ(status, 256 + f.code);
            EXPECT_EQ(t.changedAboveConsole(), 0);
            ++reportedAtStart;
        } else if (status == 0) {
            EXPECT_TRUE(t.restored());
            ++survived;
        } else {
            EXPECT_EQ(status, 256 + f.code);
            EXPECT_TRUE(t.restored());
            ++ended;
        }
    }
    EXPECT_GT(reportedAtStart + ended + survived, 0);
    std::cout << f.name << " faults: " << reportedAtStart + ended + survived << " injected, "
              << reportedAtStart << " reported at start-up, " << ended << " ended the run, "
              << survived << " survived\n";
}

// A fault while a linked card file loads: the error with that file's path, then the
// card shown before, exactly as it was, with the link still selected.
TEST_P(FileFaultTest, WhileALinkedFileLoadsKeepsTheUsersPlace) {
    const FileFault& f = GetParam();
    const std::string message = errorMessage(f.code);
    int kept = 0, other = 0;
    for (unsigned k = 0;; ++k) {
        Trial t;
        unsigned before = 0;   // calls of the operation before the fault was set up
        t.pc.beforeKey = [&](std::size_t i) {
            if (i != 0) return;
            before = t.pc.fileCalls(f.op);
            t.pc.failAfter(f.op, k);
        };
        const int status = t.run(pathA, {kKeyEnter, kKeyEnter, kEsc, kEsc, kEsc, kEsc});
        SCOPED_TRACE("fault at call " + std::to_string(k) + " after the link was chosen");
        if (t.pc.fileCalls(f.op) - before <= k) break;
        EXPECT_TRUE(t.pc.teletypeLog().empty());
        EXPECT_TRUE(t.restored());
        const Screen& box = t.atKey(1);
        if (box.shows(message) && box.shows("b.lvc")) {
            const Screen& again = t.atKey(2);
            EXPECT_EQ(again.cells, t.atKey(0).cells);
            EXPECT_EQ(again.cursorCol, t.atKey(0).cursorCol);
            EXPECT_EQ(again.cursorRow, t.atKey(0).cursorRow);
            EXPECT_EQ(status, 0);
            ++kept;
        } else {
            // The fall-back to A or the first card of B failed: the run ends with it.
            EXPECT_TRUE(status == 0 || status == 256 + f.code) << status;
            ++other;
        }
    }
    if (f.op != FileOp::seek) {
        EXPECT_GT(kept, 0);
    }
    std::cout << f.name << " faults while a linked file loads: " << kept + other
              << " injected, " << kept << " kept the place, " << other << " ended or went on\n";
}

// A fault while the next card is read: the card window closes, the error is shown
// without detail over the screen as found, and the run ends with its code. A fault
// after the card was shown (closing the file at the end) changes nothing.
TEST_P(FileFaultTest, WhileTheNextCardIsReadEndsWithItsCode) {
    const FileFault& f = GetParam();
    int injected = 0, ended = 0;
    for (unsigned k = 0;; ++k) {
        Trial t;
        unsigned before = 0;
        t.pc.beforeKey = [&](std::size_t i) {
            if (i != 0) return;
            before = t.pc.fileCalls(f.op);
            t.pc.failAfter(f.op, k);
        };
        const int status = t.run(pathA, {kKeyPad3, kKeyEnter, kEsc, kEsc});
        if (t.pc.fileCalls(f.op) - before <= k) break;
        SCOPED_TRACE("fault at call " + std::to_string(k) + " after the next card was asked for");
        ++injected;
        EXPECT_TRUE(t.restored());
        if (t.atKey(1).shows("card A one")) {
            EXPECT_EQ(status, 0);
            continue;
        }
        ++ended;
        EXPECT_EQ(status, 256 + f.code);
        EXPECT_TRUE(t.atKey(1).shows(errorMessage(f.code)));
        EXPECT_FALSE(t.atKey(1).shows("File A"));
    }
    if (f.op == FileOp::read || f.op == FileOp::seek) {
        EXPECT_GT(ended, 0);
    }
    std::cout << f.name << " faults while the next card is read: " << injected << " injected, "
              << ended << " ended the run\n";
}

INSTANTIATE_TEST_SUITE_P(Faults, FileFaultTest, ::testing::ValuesIn(kFileFaults), faultName);

// The heap running dry for good at each allocation of start-up: viewerStart gives
// "Not enough memory", which the console shows, and the run ends with its code.
TEST_F(HeapFaultTest, DryAtEachAllocationOfStartUpSaysSoAndEndsWithItsCode) {
    long startUp = 0;
    {
        Trial t;
        ASSERT_EQ(viewerStart(viewer, pathA.c_str(), 25, 0), 1);
        startUp = t.pc.calls;
    }
    ASSERT_GT(startUp, 0);
    for (long k = 0; k < startUp; ++k) {
        SCOPED_TRACE("heap dry from allocation " + std::to_string(k));
        {
            Trial t;
            t.pc.dryFrom = k;
            EXPECT_EQ(viewerStart(viewer, pathA.c_str(), 25, 0), errNoMemory);
            EXPECT_EQ(t.pc.openFiles(), 0u);
        }
        Trial t;
        t.pc.dryFrom = k;
        EXPECT_EQ(t.run(pathA, {}), 256 + errNoMemory);
        EXPECT_EQ(t.pc.teletypeLog(), "Not enough memory\r\n");
        EXPECT_EQ(t.changedAboveConsole(), 0);
    }
    std::cout << "heap dry at start-up: " << startUp << " allocations tried\n";
}

// The heap failing once, or for good, at each allocation after start-up (card
// window, message boxes): the run ends with "Not enough memory" (status 248) or goes
// on, and the screen is as found at the end.
TEST_F(HeapFaultTest, FailingAtEachAllocationOfTheRunLeavesTheScreenAsFound) {
    long startUp = 0;
    {
        Trial t;
        ASSERT_EQ(viewerStart(viewer, pathA.c_str(), 25, 0), 1);
        startUp = t.pc.calls;
    }
    int injected = 0, ended = 0;
    for (bool forGood : {false, true})
        for (long k = startUp;; ++k) {
            Trial t;
            if (forGood)
                t.pc.dryFrom = k;
            else
                t.pc.failAllocAfter(static_cast<unsigned>(k));
            const int status = t.run(pathA, {keys::e, kEsc, kKeyEnter, kEsc, kEsc, kEsc});
            SCOPED_TRACE(std::string(forGood ? "dry from" : "failing once at") + " allocation " +
                         std::to_string(k));
            if (t.pc.calls <= k) {
                EXPECT_EQ(status, 0);
                break;
            }
            ++injected;
            EXPECT_TRUE(status == 0 || status == 256 + errNoMemory) << status;
            ended += status != 0;
            EXPECT_TRUE(t.pc.teletypeLog().empty());
            EXPECT_TRUE(t.restored());
        }
    EXPECT_GT(ended, 0);
    std::cout << "heap faults in the run: " << injected << " injected, " << ended
              << " ended with Not enough memory\n";
}

}  // namespace
}  // namespace lv
