#include "terminal/internal/Trace.h"
#include "terminal/internal/TraceReplay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "support/pc/TempFiles.h"

namespace lv {
namespace {

constexpr std::uint16_t kEscCode = 0x011B;
constexpr std::uint16_t kAltXCode = 0x2D00;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TraceReplay replay(const std::string& text) {
    std::istringstream in(text);
    return replayTrace(in);
}

// What the trace writes is what a replay reads: the header, the bytes and times in,
// the keys, and the bytes out, which a replay passes over.
TEST(TraceTest, AWrittenTraceReplaysThroughTheDecoderToItsKeys) {
    test::TempDir dir;
    const std::string path = dir.file("trace");
    std::string message;
    {
        Trace trace;
        ASSERT_TRUE(trace.open(path, {"xterm-256color", false, true, 25}, 1000, message)) << message;
        trace.output("\x1b[H\x1b[2J", 1000);
        trace.input("\x1b", 1010);       // a lone Esc: settled by time
        trace.tick(1020);
        trace.tick(1040);
        trace.key(kEscCode, 1040);
        trace.input("\x1bx", 1100);      // Esc with a key close behind: Alt-X
        trace.key(kAltXCode, 1100);
        trace.tick(1100);
    }
    const std::string text = readFile(path);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "lv-trace 1 term=xterm-256color tmux=0 utf8=1 escdelay=25");
    EXPECT_NE(text.find("\nout 0 1b5b481b5b324a\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nin 10 1b\ntick 20\ntick 40\nkey 40 011b\n"), std::string::npos) << text;

    const TraceReplay r = replay(text);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.recorded, (std::vector<std::uint16_t>{kEscCode, kAltXCode}));
    EXPECT_EQ(r.replayed, r.recorded);
}

// A trace is replayed with the decoder its header describes: the same bytes are
// another key on another terminal family.
TEST(TraceTest, TheHeaderChoosesTheDecoder) {
    const std::string ss3Up = "in 0 1b4f41\ntick 1\n";   // ESC O A
    const TraceReplay xterm = replay("lv-trace 1 term=xterm tmux=0 utf8=1\n" + ss3Up);
    const TraceReplay putty = replay("lv-trace 1 term=putty tmux=0 utf8=1\n" + ss3Up);
    EXPECT_EQ(xterm.replayed, (std::vector<std::uint16_t>{0x4800}));   // Up
    ASSERT_EQ(putty.replayed.size(), 1u);
    EXPECT_NE(putty.replayed, xterm.replayed);                         // Ctrl-Up there
}

TEST(TraceTest, ALineThatIsNotAnEventIsNamed) {
    EXPECT_EQ(replay("something else\n").error, "line 1: not an lv trace");
    for (const char* bad : {"in 5 1b5\n", "in x 1b\n", "key 5 1b\n", "wait 5\n", "tick\n"}) {
        const TraceReplay r = replay(std::string("lv-trace 1 term=xterm tmux=0 utf8=1\n") + bad);
        EXPECT_EQ(r.error, "line 2: " + std::string(bad, std::strlen(bad) - 1)) << bad;
    }
}

TEST(TraceTest, AFileThatCannotBeCreatedIsReported) {
    Trace trace;
    std::string message;
    EXPECT_FALSE(trace.open("/nonexistent-folder/trace", {"xterm", false, true, 100}, 0, message));
    EXPECT_EQ(message, "LV_TRACE: cannot create /nonexistent-folder/trace: No such file or directory");
    trace.input("x", 1);   // closed: records nothing, and does not fail
}

}  // namespace
}  // namespace lv
