/*
 * Runs the config command on copies of a program and checks its output, its exit status and the
 * bytes it leaves in the file. The configuration block comes from this test's own executable. Most
 * tests wrap it in filler to get a small program with the block at a known offset, then compare
 * single fields or the whole file after a run. A test that needs untouched settings writes its
 * program anew, since changes stay in the file from one run to the next. The last tests call the
 * name and number parsers directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "setup/ConfigBlock.h"
#include "support/codec/TestCards.h"
#include "tools/config/ConfigTool.h"
#include "tools/config/internal/ConfigFile.h"
#include "tools/config/internal/ConfigNames.h"

namespace lv::tool {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What one run gives back: its exit status and the text of both streams, kept apart so that a test
// can demand that one of them is empty.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Calls the command in this process. The arguments are those that follow "lvtool config", so the
// list starts with the program path or an option.
Outcome runConfig(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = configCommand(args, out, err);
    return {status, out.str(), err.str()};
}

// The view borrows the bytes: it is good only as long as the vector lives and is not resized.
std::string_view view(const Bytes& b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// This test program carries the viewer's block, exactly as the lv program does.
const Bytes& selfImage() {
    // The running executable is read once and shared by all tests, which write their changes to
    // copies on disk.
    static const Bytes image = test::readBytes("/proc/self/exe");
    return image;
}

std::size_t blockOffset(const Bytes& image) {
    const auto hits = configFind(view(image));
    // An ASSERT would need a function that returns nothing, so a wrong count is recorded here and
    // the test goes on with the first hit, or with 0 when there is none.
    EXPECT_EQ(hits.size(), 1u);
    return hits.empty() ? 0 : hits.front();
}

// The block as the program file holds it.
Bytes storedBlock() {
    const Bytes& image = selfImage();
    const std::size_t at = blockOffset(image);
    return Bytes(image.begin() + static_cast<std::ptrdiff_t>(at),
                 image.begin() + static_cast<std::ptrdiff_t>(at + sizeof(ConfigBlock)));
}

// A small stand-in program: the stored block between filler bytes.
constexpr std::size_t kFiller = 3000;
// The block begins right after the first filler, so a field of it lies at kFiller plus its offset
// in ConfigBlock. The two filler values differ from each other, and nothing but the given block is
// in between.
Bytes smallProgram(const Bytes& block = storedBlock()) {
    Bytes image(kFiller, 0xCC);
    image.insert(image.end(), block.begin(), block.end());
    image.insert(image.end(), kFiller, 0x90);
    return image;
}

// The lines of --show without the first (which names the file and offset).
std::vector<std::string> shownLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    // Reads the first line and drops it; the loop below then collects the others.
    std::getline(in, line);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The block's integer fields are packed: the test macros take them by reference.
template <class T>
T byValue(T v) {
    return v;
}

// A --show line without its note.
std::string setting(const std::string& line) {
    // "history=25      # the last 24 positions are kept" becomes "history=25". Without a note,
    // find gives npos and the whole line is kept. The result can be passed back to the command as
    // a setting.
    std::string s = line.substr(0, line.find("  #"));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

class ConfigToolTest : public ::testing::Test {
protected:
    // Writing under the same name again replaces the contents, which is how the loops below start
    // each case from an unchanged program. The mode is set explicitly, so it does not depend on
    // the umask.
    std::string writeProgram(const Bytes& image, const std::string& name = "lv") {
        const std::string path = test::writeBytes(image, dir.path(), name);
        ::chmod(path.c_str(), 0755);
        return path;
    }

    // What --show prints for the program, checked to end well.
    std::vector<std::string> show(const std::string& path) {
        // The expectations here let callers use the lines directly; a failed run is reported
        // against the test that called.
        const Outcome r = runConfig({path, "--show"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return shownLines(r.out);
    }

    test::TempDir dir;
};

// The full listing in the order it is printed, notes included. In a colour byte the upper half is
// the background and the lower half the foreground: 0x30 is background 3, cyan, with foreground 0,
// black.
const char* const kDefaults[] = {
    "colour.frame=0x78           # frame: darkgrey-on-grey",
    "colour.text=0x30            # text: black-on-cyan",
    "colour.title=0x70           # title: black-on-grey",
    "colour.selected=0x70        # selected link: black-on-grey",
    "colour.link=0x3f            # link: white-on-cyan",
    "colour.extra1=0x7b          # further byte, not read: lightcyan-on-grey",
    "colour.extra2=0x78          # further byte, not read: darkgrey-on-grey",
    "colour.frame-style=blank    # window flags 0x3f03",
    "colour.save-under=on",
    "mono.frame=0x0f             # frame: bright",
    "mono.text=0x07              # text: normal",
    "mono.title=0x07             # title: normal",
    "mono.selected=0x70          # selected link: reverse",
    "mono.link=0x0f              # link: bright",
    "mono.extra1=0x0f            # further byte, not read: bright",
    "mono.extra2=0x70            # further byte, not read: reverse",
    "mono.frame-style=single     # window flags 0x2701",
    "mono.save-under=on",
    "display=auto                # mono settings on a monochrome display, else colour",
    "snow=off",
    "history=25                  # the last 24 positions are kept",
    "screen=auto                 # the terminal's size for imported files, else 80 x 25",
    "start.flags=0x0002          # look up the word under the cursor",
    "start.card=0                # the first card",
    "start.file=%1               # card file when the command line names none",
    "start.keyword=",
};

TEST_F(ConfigToolTest, ShowOfAFreshProgramPrintsTheStoredDefaults) {
    std::vector<std::string> programs = {"/proc/self/exe"};
    const std::string lv = std::string(LV_BINARY_DIR) + "/lv";
    // The lv program is checked as well when it has been built; otherwise the test program alone
    // is used.
    if (::access(lv.c_str(), X_OK) == 0) programs.push_back(lv);
    for (const auto& program : programs) {
        SCOPED_TRACE(program);
        const Bytes image = test::readBytes(program);
        // The command gets a copy, never the running program itself.
        const std::string path = writeProgram(image);
        const Outcome r = runConfig({path, "--show"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
                  "# " + path + ": configuration block at offset " +
                      std::to_string(blockOffset(image)));
        EXPECT_EQ(shownLines(r.out), std::vector<std::string>(std::begin(kDefaults), std::end(kDefaults)));
        // Showing the settings must not write anything.
        EXPECT_EQ(test::readBytes(path), image);
    }
}

// A setting, the --show line that must come back, and the block bytes it may
// touch: every other byte of the file stays as it was.
struct RoundTrip {
    // The spelling given on the command line, which may be an alias or use another number base.
    const char* setting;
    const char* shown;  // the line's setting part
    // Offset of the field within ConfigBlock, not within the file; the test adds kFiller to it.
    std::size_t from;
    std::size_t size;
};

// Each of these macros fills two members of a RoundTrip, from and size. FIELD covers a whole
// field, ROLE a single byte of a colour array.
#define FIELD(f) offsetof(ConfigBlock, f), sizeof(ConfigBlock::f)
#define ROLE(set, i) offsetof(ConfigBlock, set) + (i), 1

// The longest keyword or file name that is accepted; one character more is refused further down.
const std::string kLongest(79, 'k');

// The cases mix spellings on purpose. Decimal 31 comes back as 0x1f, and history=0x28 as 40. For
// blink-yellow-on-red, blink is 0x80, red as background 0x40 and yellow 0x0e, together 0xce.
const RoundTrip kRoundTrips[] = {
    {"colour.frame=0x1e", "colour.frame=0x1e", ROLE(colours, 0)},
    {"colour.text=31", "colour.text=0x1f", ROLE(colours, 1)},
    {"colour.title=blink-yellow-on-red", "colour.title=0xce", ROLE(colours, 2)},
    {"colour.selected=black-on-grey", "colour.selected=0x70", ROLE(colours, 3)},
    {"colours.link=white-on-blue", "colour.link=0x1f", ROLE(colours, 4)},
    {"color.extra1=lightgray-on-brown", "colour.extra1=0x67", ROLE(colours, 5)},
    {"colors.extra2=0XFF", "colour.extra2=0xff", ROLE(colours, 6)},
    {"mono.frame=underline", "mono.frame=0x01", ROLE(monoColours, 0)},
    {"mono.text=bright", "mono.text=0x0f", ROLE(monoColours, 1)},
    {"mono.title=reverse", "mono.title=0x70", ROLE(monoColours, 2)},
    {"mono.selected=normal", "mono.selected=0x07", ROLE(monoColours, 3)},
    {"mono.link=0x09", "mono.link=0x09", ROLE(monoColours, 4)},
    {"mono.extra1=0", "mono.extra1=0x00", ROLE(monoColours, 5)},
    {"mono.extra2=white-on-black", "mono.extra2=0x0f", ROLE(monoColours, 6)},
    {"colour.frame-style=double", "colour.frame-style=double", FIELD(winFlags)},
    {"colour.frame-style=none", "colour.frame-style=none", FIELD(winFlags)},
    {"colour.frame-style=15", "colour.frame-style=15", FIELD(winFlags)},
    {"mono.frame-style=plain", "mono.frame-style=plain", FIELD(monoWinFlags)},
    {"colour.save-under=off", "colour.save-under=off", FIELD(winFlags)},
    {"mono.save-under=off", "mono.save-under=off", FIELD(monoWinFlags)},
    {"display=mono", "display=mono", FIELD(displaySelect)},
    {"display=colour", "display=colour", FIELD(displaySelect)},
    {"display=color", "display=colour", FIELD(displaySelect)},
    {"snow=on", "snow=on", FIELD(snow)},
    {"history=2", "history=2", FIELD(historySize)},
    {"history=1500", "history=1500", FIELD(historySize)},
    {"history=0x28", "history=40", FIELD(historySize)},
    {"screen=terminal", "screen=terminal", FIELD(screen)},
    {"screen=80x25", "screen=80x25", FIELD(screen)},
    {"start.flags=5", "start.flags=0x0005", FIELD(start.flags)},
    {"start.card=12", "start.card=12", FIELD(start.card)},
    {"start.card=last", "start.card=last", FIELD(start.card)},
    {"start.card=keep", "start.card=keep", FIELD(start.card)},
    {"start.file=other.lvc", "start.file=other.lvc", FIELD(start.file)},
    {"start.keyword=printf", "start.keyword=printf", FIELD(start.keyword)},
    {"start.keyword=", "start.keyword=", FIELD(start.keyword)},
};

TEST_F(ConfigToolTest, EachSettingComesBackInShowAndTouchesOnlyItsField) {
    const Bytes original = smallProgram();
    for (const auto& t : kRoundTrips) {
        SCOPED_TRACE(t.setting);
        // Written anew for each case, so that the comparison below sees the effect of one setting
        // alone.
        const std::string path = writeProgram(original);
        const Outcome r = runConfig({path, t.setting});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");

        const std::string name = std::string(t.shown).substr(0, std::string(t.shown).find('='));
        // Without this flag a setting missing from the listing would pass, as the loop would
        // compare nothing.
        bool found = false;
        for (const auto& line : show(path)) {
            // The equals sign belongs to the comparison, so that colour.frame does not also match
            // colour.frame-style.
            if (line.substr(0, name.size() + 1) != name + "=") continue;
            EXPECT_EQ(setting(line), t.shown);
            found = true;
        }
        EXPECT_TRUE(found);

        const Bytes now = test::readBytes(path);
        ASSERT_EQ(now.size(), original.size());
        for (std::size_t i = 0; i < now.size(); ++i) {
            // Bytes inside the field may change; all others must equal the original. For a frame
            // style the whole flags field is exempt, and the next test looks at its bits.
            if (i >= kFiller + t.from && i < kFiller + t.from + t.size) continue;
            ASSERT_EQ(now[i], original[i]) << "byte " << i;
        }
    }
}

TEST_F(ConfigToolTest, FrameStyleAndSaveUnderKeepTheOtherFlagBits) {
    const std::string path = writeProgram(smallProgram());
    ASSERT_EQ(runConfig({path, "colour.frame-style=double", "colour.save-under=off",
                         "mono.frame-style=9", "mono.save-under=off"})
                  .status,
              0);
    ConfigBlock b;
    // The bytes are copied out because the block may begin at any address within the vector. The
    // temporary vector lives until the end of this statement, long enough for the copy.
    std::memcpy(&b, test::readBytes(path).data() + kFiller, sizeof b);
    // The style sits in the low four bits and save-under in bit 0x0100. The default 0x3F03 becomes
    // 0x3F02 with double and 0x3E02 without save-under; for mono, 0x2701 becomes 0x2709 and then
    // 0x2609.
    EXPECT_EQ(byValue(b.winFlags), 0x3E02);
    EXPECT_EQ(byValue(b.monoWinFlags), 0x2609);
}

// A start setting and the four request fields it must leave behind, including those it does not
// mention.
struct StartCase {
    const char* setting;
    std::uint16_t flags;
    std::int16_t card;
    const char* file;
    const char* keyword;
};

TEST_F(ConfigToolTest, StartSetsTheWholeRequest) {
    // Flags add up: a file gives 4 and a keyword 1, so both give 5, while word gives 2. A card
    // number sets no flag, and last is stored as -1. Parts left out return to their defaults, such
    // as "%1" for the file.
    const StartCase cases[] = {
        {"start=word", 2, 0, "%1", ""},
        {"start=keyword:printf", 1, 0, "%1", "printf"},
        {"start=card:7", 0, 7, "%1", ""},
        {"start=last", 0, -1, "%1", ""},
        {"start=file:other.lvc", 4, 0, "other.lvc", ""},
        {"start=word,card:3", 2, 3, "%1", ""},
        {"start=card:32767,keyword:Index,file:x/help", 5, 32767, "x/help", "Index"},
    };
    // Begin from a request whose every field differs from the results.
    Bytes block = storedBlock();
    // The long keyword matters most: if a shorter one were written over it without clearing the
    // rest, k's would remain behind the text.
    ASSERT_EQ(runConfig({writeProgram(smallProgram(block)), "start.flags=7", "start.card=keep",
                         "start.keyword=" + kLongest})
                  .status,
              0);
    const Bytes base = test::readBytes(dir.file("lv"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        const std::string path = writeProgram(base);
        const Outcome r = runConfig({path, c.setting});
        ASSERT_EQ(r.status, 0) << r.err;
        ConfigBlock b;
        // Read from the file and not from the listing, so that the zero bytes behind the texts can
        // be checked too.
        std::memcpy(&b, test::readBytes(path).data() + kFiller, sizeof b);
        EXPECT_EQ(byValue(b.start.flags), c.flags);
        EXPECT_EQ(byValue(b.start.card), c.card);
        EXPECT_STREQ(b.start.file, c.file);
        EXPECT_STREQ(b.start.keyword, c.keyword);
        // The fields are filled with zeros behind their text.
        for (std::size_t i = std::strlen(b.start.keyword); i < sizeof b.start.keyword; ++i)
            ASSERT_EQ(b.start.keyword[i], 0);
        for (std::size_t i = std::strlen(b.start.file); i < sizeof b.start.file; ++i)
            ASSERT_EQ(b.start.file[i], 0);
    }
}

TEST_F(ConfigToolTest, TheLongestKeywordAndFileNameFit) {
    const std::string path = writeProgram(smallProgram());
    ASSERT_EQ(runConfig({path, "start=keyword:" + kLongest + ",file:" + kLongest}).status, 0);
    const auto lines = show(path);
    // The setting is compared with the whole listed line: an accepted keyword must not be
    // shortened when it is shown.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "start.keyword=" + kLongest), lines.end());
    ConfigBlock b;
    std::memcpy(&b, test::readBytes(path).data() + kFiller, sizeof b);
    EXPECT_EQ(std::string(b.start.file), kLongest);
}

// What --show prints, given back as settings to an untouched copy, rebuilds the
// rewritten program byte for byte.
TEST_F(ConfigToolTest, ShowOutputGivenBackRebuildsTheProgram) {
    const Bytes original = selfImage();
    const std::string changed = writeProgram(original, "changed");
    ASSERT_EQ(runConfig({changed, "colour.frame=yellow-on-blue", "colour.extra2=0x81",
                         "colour.frame-style=plain", "mono.link=underline", "mono.save-under=off",
                         "display=mono", "snow=on", "history=3", "start=keyword:keys,card:2",
                         "start.file=help"})
                  .status,
              0);
    // The path comes first, then one argument for each listed line, stripped of its note.
    std::vector<std::string> args = {writeProgram(original, "fresh")};
    for (const auto& line : show(changed)) args.push_back(setting(line));
    const Outcome r = runConfig(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::readBytes(dir.file("fresh")), test::readBytes(changed));
    // Guards against an empty success: if the first run had changed nothing, the two copies would
    // be equal anyway.
    EXPECT_NE(test::readBytes(changed), original);
}

TEST_F(ConfigToolTest, SettingsApplyInOrderAndShowFollowsThem) {
    const std::string path = writeProgram(smallProgram());
    // --show stands between the settings, yet the listing has the values after the last of them:
    // history is 7, not 3. The later setting of the same name wins.
    const Outcome r = runConfig({path, "history=3", "--show", "history=7", "display=mono",
                                 "display=auto"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = shownLines(r.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "history=7                   # the last 6 positions are kept"),
              lines.end());
    // The listing made during the run must agree with what a new run reads from the file.
    EXPECT_EQ(lines, show(path));
    ConfigBlock b;
    std::memcpy(&b, test::readBytes(path).data() + kFiller, sizeof b);
    EXPECT_EQ(byValue(b.historySize), 7);
    EXPECT_EQ(byValue(b.displaySelect), 1);
}

TEST_F(ConfigToolTest, RefusedSettingsLeaveTheFileByteIdentical) {
    // One character longer than kLongest.
    const std::string tooLong(80, 'k');
    const std::vector<std::string> refused = {
        "history=1", "history=1501", "history=-5", "history=0", "history=", "history=12a",
        "history= 40", "colour.frame=0x100", "colour.frame=-1", "colour.frame=pink-on-blue",
        "colour.frame=white-on-yellow", "colour.frame=white-on", "colour.text=normal",
        "mono.text=loud", "colour.frame-style=16", "mono.frame-style=triple",
        "colour.save-under=yes", "display=grey", "display=", "snow=1",
        "start=keyword:" + tooLong, "start=file:" + tooLong, "start.keyword=" + tooLong,
        "start.file=" + tooLong, "start=", "start=word,", "start=word,keyword:x",
        "start=keyword:a,keyword:b", "start=keyword:", "start=file:", "start=card:0",
        "start=card:32768", "start=card:3,last", "start=cards:3", "start=word:x",
        "start.flags=8", "start.flags=-1", "start.card=-3", "start.card=32768",
        "start.card=first", "frame=double", "colour.bogus=1", "mono=0x07", "history",
        "=3", "Snow=on",
    };
    const Bytes original = selfImage();
    const std::string path = writeProgram(original);
    // The inode number tells whether the file was replaced. A rewrite puts a new file in place, so
    // equal contents alone would not show that nothing was written.
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    for (const auto& s : refused) {
        SCOPED_TRACE(s);
        // A good setting beside the refused one is not applied either.
        const Outcome r = runConfig({path, "history=40", s});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        // One line about the setting, naming it, and one that the file is as it was.
        const std::string head = "lvtool config: " + s + ": ";
        const std::string tail = "\nlvtool config: " + path + " was not changed\n";
        // This must stop the test: with a shorter text the subtraction below would wrap around,
        // and substr would throw.
        ASSERT_GT(r.err.size(), head.size() + tail.size());
        EXPECT_EQ(r.err.substr(0, head.size()), head);
        EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2);
    }
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(test::readBytes(path), original);
}

TEST_F(ConfigToolTest, EveryRefusedSettingIsReported) {
    const std::string path = writeProgram(smallProgram());
    // The good setting in the middle is not mentioned, and the refusals come in the order of the
    // command line. Checking goes on after the first refusal, so the user can correct them all at
    // once.
    const Outcome r = runConfig({path, "history=1", "snow=on", "display=grey"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "lvtool config: history=1: the history size must be a number from 2 to 1500\n"
              "lvtool config: display=grey: must be auto, mono or colour\n"
              "lvtool config: " + path + " was not changed\n");
    EXPECT_EQ(test::readBytes(path), smallProgram());
}

TEST_F(ConfigToolTest, AProgramWithoutExactlyOneWholeBlockIsRefused) {
    const Bytes block = storedBlock();
    Bytes wrongProduct = block;
    // Flipping this bit changes the case of one ASCII letter right behind the signature: the
    // signature still matches, the product name no longer does.
    wrongProduct[kConfigSignatureSize] ^= 0x20;  // "lanternview"
    // The second block follows both fillers and the first block, at 2 * 3000 plus the block size,
    // as the expected message says.
    Bytes twice = smallProgram();
    twice.insert(twice.end(), block.begin(), block.end());
    Bytes cutOff(kFiller, 0);
    // The block lacks just its last byte, the smallest cut there can be. It counts as found but
    // unusable, so it gets a message of its own.
    cutOff.insert(cutOff.end(), block.begin(), block.end() - 1);

    struct Case {
        const char* name;
        Bytes image;
        std::string message;
    };
    const Case cases[] = {
        {"no block", Bytes(kFiller, 0x41), "no configuration block found; is it an lv program?"},
        {"empty", Bytes(), "no configuration block found; is it an lv program?"},
        {"other product", smallProgram(wrongProduct),
         "no configuration block found; is it an lv program?"},
        {"two blocks", twice,
         "2 configuration blocks found, at offsets 3000 " +
             std::to_string(2 * kFiller + sizeof(ConfigBlock)) +
             "; not knowing which one the viewer reads, it is left alone"},
        {"cut off", cutOff,
         "the configuration block at offset 3000 is cut off by the end of the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeProgram(c.image);
        // Reading is refused as strictly as writing, with the same message.
        for (const auto& args : {std::vector<std::string>{path, "--show"},
                                 std::vector<std::string>{path, "history=40"}}) {
            const Outcome r = runConfig(args);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "lvtool config: " + path + ": " + c.message + "\n");
            EXPECT_EQ(test::readBytes(path), c.image);
        }
    }
}

TEST_F(ConfigToolTest, TheRewrittenFileReplacesTheOldOneAndKeepsItsMode) {
    const std::string path = writeProgram(smallProgram());
    // A mode other than the one writeProgram sets, so a new file with merely usual permissions
    // would be noticed.
    ASSERT_EQ(::chmod(path.c_str(), 0750), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    // A reader that has the old program open keeps reading the old one.
    const Bytes old = test::readBytes(path);
    // Opened before the rewrite: on a POSIX system an open file keeps its contents after another
    // file has taken over its name.
    std::FILE* reader = std::fopen(path.c_str(), "rb");
    ASSERT_NE(reader, nullptr);

    ASSERT_EQ(runConfig({path, "history=40"}).status, 0);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    // A different inode shows that a new file took the name and the old one was not overwritten in
    // place.
    EXPECT_NE(after.st_ino, before.st_ino);
    Bytes seen(old.size());
    EXPECT_EQ(std::fread(seen.data(), 1, seen.size(), reader), old.size());
    std::fclose(reader);
    EXPECT_EQ(seen, old);
    // Nothing is left beside it.
    EXPECT_EQ(test::readBytes(dir.file("lv")).size(), old.size());
    std::size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    // The program alone is left, so the temporary copy is gone.
    EXPECT_EQ(entries, 1u);
}

TEST_F(ConfigToolTest, ASymbolicLinkLeadsToTheProgramItself) {
    const std::string path = writeProgram(smallProgram());
    const std::string link = dir.file("link");
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    ASSERT_EQ(runConfig({link, "history=40"}).status, 0);
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it. The link must still be a link,
    // not a regular file that has taken its place.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ConfigBlock b;
    std::memcpy(&b, test::readBytes(path).data() + kFiller, sizeof b);
    EXPECT_EQ(byValue(b.historySize), 40);
}

TEST_F(ConfigToolTest, AFolderThatCannotTakeTheCopyLeavesTheProgramAlone) {
    if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
    const std::string path = writeProgram(smallProgram());
    // Without write permission on the folder no file can be created in it, though the program
    // itself could still be written. The command must then fail rather than write in place. The
    // mode is put back right after the run, before the checks.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    const Outcome r = runConfig({path, "history=40"});
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write " + path + ": cannot create a file beside it"),
              std::string::npos);
    EXPECT_EQ(test::readBytes(path), smallProgram());
}

TEST_F(ConfigToolTest, UsageErrors) {
    const std::string path = writeProgram(smallProgram());
    const std::string missing = dir.file("missing");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::string usage =
        "usage: lvtool config PROGRAM [--show] [SETTING...]\n"
        "(lvtool config --help lists the settings)\n";
    // Status 2 comes with the usage text, 1 with a message about the file alone. /dev/zero never
    // ends, so the kind of file has to be checked before its contents are read.
    const Case cases[] = {
        {{}, 2, usage},
        {{path}, 2, usage},
        {{"--show"}, 2, usage},
        {{path, "--shwo"}, 2, "lvtool config: unknown option --shwo\n" + usage},
        {{missing, "--show"}, 1,
         "lvtool config: cannot read " + missing + ": No such file or directory\n"},
        {{dir.path(), "--show"}, 1, "lvtool config: " + dir.path() + ": not a regular file\n"},
        {{"/dev/zero", "history=40"}, 1, "lvtool config: /dev/zero: not a regular file\n"},
    };
    for (const auto& c : cases) {
        // back() must not be called on an empty list, which the first case has.
        SCOPED_TRACE(c.args.empty() ? "" : c.args.back());
        const Outcome r = runConfig(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(test::readBytes(path), smallProgram());
}

TEST_F(ConfigToolTest, AfterTwoDashesAProgramNameMayBeginWithADash) {
    writeProgram(smallProgram(), "-lv");
    // A full path begins with a slash, so the name can begin with a dash only when it is relative
    // to the working folder. That folder belongs to the whole process and is restored before the
    // checks.
    const auto home = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const Outcome r = runConfig({"--show", "--", "-lv"});
    std::filesystem::current_path(home);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 6), "# -lv:");
}

TEST_F(ConfigToolTest, HelpNamesEverySetting) {
    const Outcome r = runConfig({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const auto& line : show(writeProgram(smallProgram()))) {
        // "colour.frame" is looked for as "frame", while "colour.frame-style", "start.card" and
        // "history" are looked for as they stand.
        std::string name = line.substr(0, line.find('='));
        // The colour roles are given once as colour.ROLE and mono.ROLE.
        if (name.find("frame-style") == std::string::npos &&
            name.find("save-under") == std::string::npos && name.find('.') != std::string::npos &&
            name.substr(0, 6) != "start.")
            name = name.substr(name.find('.') + 1);
        EXPECT_NE(r.out.find(name), std::string::npos) << name;
    }
}

TEST(ConfigNamesTest, EveryAttributeNameReadsBackToItsByte) {
    // Goes through all 256 bytes with both sets of names. A name that cannot be read gives
    // nullopt, which differs from any byte, so it fails here too.
    for (int mono = 0; mono < 2; ++mono)
        for (int a = 0; a < 256; ++a) {
            const auto attr = static_cast<std::uint8_t>(a);
            EXPECT_EQ(attrParse(attrName(attr, mono), mono), attr) << attrName(attr, mono);
        }
    EXPECT_EQ(attrName(0x1F, false), "white-on-blue");
    // 0x80 is the blink bit, the background bits are 0 for black, and 0x0E is yellow.
    EXPECT_EQ(attrName(0x8E, false), "blink-yellow-on-black");
    EXPECT_EQ(attrName(0x70, true), "reverse");
    EXPECT_EQ(attrParse("gray-on-black", false), 0x07);
    // The parts around the separators must not be empty, and a mono name such as reverse is
    // unknown among the colour names.
    EXPECT_EQ(attrParse("blink-", false), std::nullopt);
    EXPECT_EQ(attrParse("-on-", false), std::nullopt);
    EXPECT_EQ(attrParse("reverse", false), std::nullopt);
}

TEST(ConfigNamesTest, NumbersAreDecimalOrHexadecimalAndNothingElse) {
    const std::pair<const char*, std::optional<long>> cases[] = {
        {"0", 0}, {"1500", 1500}, {"0x5dc", 1500}, {"0X5DC", 1500}, {"-2", -2}, {"007", 7},
        {"", std::nullopt}, {"-", std::nullopt}, {"0x", std::nullopt}, {"+1", std::nullopt},
        {" 1", std::nullopt}, {"1 ", std::nullopt}, {"1e3", std::nullopt}, {"0x1g", std::nullopt},
        {"--1", std::nullopt}, {"123456789", std::nullopt}, {"99999999", 99999999},
    };
    // 0x5dc is 5 * 256 + 13 * 16 + 12 = 1500. A leading zero does not mean octal, so 007 is 7.
    // Eight digits are accepted and nine refused, and blanks or a plus sign are not skipped.
    for (const auto& [text, value] : cases) EXPECT_EQ(configNumber(text), value) << text;
}

}  // namespace
}  // namespace lv::tool
