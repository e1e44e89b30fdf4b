#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "shell/ConfigBlock.h"
#include "support/TestCards.h"
#include "tools/ConfigFile.h"
#include "tools/ConfigTool.h"

namespace lv::tool {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome runConfig(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = configCommand(args, out, err);
    return {status, out.str(), err.str()};
}

std::string_view view(const Bytes& b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// This test program carries the viewer's block, exactly as the lv program does.
const Bytes& selfImage() {
    static const Bytes image = test::readBytes("/proc/self/exe");
    return image;
}

std::size_t blockOffset(const Bytes& image) {
    const auto hits = configFind(view(image));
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
    std::getline(in, line);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// A --show line without its note.
std::string setting(const std::string& line) {
    std::string s = line.substr(0, line.find("  #"));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

class ConfigToolTest : public ::testing::Test {
protected:
    std::string writeProgram(const Bytes& image, const std::string& name = "lv") {
        const std::string path = test::writeBytes(image, dir.path(), name);
        ::chmod(path.c_str(), 0755);
        return path;
    }

    // What --show prints for the program, checked to end well.
    std::vector<std::string> show(const std::string& path) {
        const Outcome r = runConfig({path, "--show"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return shownLines(r.out);
    }

    test::TempDir dir;
};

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
    "history=25                  # positions kept for back and forward",
    "start.flags=0x0002          # look up the word under the cursor",
    "start.card=0                # the first card",
    "start.file=%1               # card file when the command line names none",
    "start.keyword=",
};

TEST_F(ConfigToolTest, ShowOfAFreshProgramPrintsTheStoredDefaults) {
    std::vector<std::string> programs = {"/proc/self/exe"};
    const std::string lv = std::string(LV_BINARY_DIR) + "/lv";
    if (::access(lv.c_str(), X_OK) == 0) programs.push_back(lv);
    for (const auto& program : programs) {
        SCOPED_TRACE(program);
        const Bytes image = test::readBytes(program);
        const std::string path = writeProgram(image);
        const Outcome r = runConfig({path, "--show"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
                  "# " + path + ": configuration block at offset " +
                      std::to_string(blockOffset(image)));
        EXPECT_EQ(shownLines(r.out), std::vector<std::string>(std::begin(kDefaults), std::end(kDefaults)));
        EXPECT_EQ(test::readBytes(path), image);
    }
}

// A setting, the --show line that must come back, and the block bytes it may
// touch: every other byte of the file stays as it was.
struct RoundTrip {
    const char* setting;
    const char* shown;  // the line's setting part
    std::size_t from;
    std::size_t size;
};

#define FIELD(f) offsetof(ConfigBlock, f), sizeof(ConfigBlock::f)
#define ROLE(set, i) offsetof(ConfigBlock, set) + (i), 1

const std::string kLongest(79, 'k');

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
        const std::string path = writeProgram(original);
        const Outcome r = runConfig({path, t.setting});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");

        const std::string name = std::string(t.shown).substr(0, std::string(t.shown).find('='));
        bool found = false;
        for (const auto& line : show(path)) {
            if (line.substr(0, name.size() + 1) != name + "=") continue;
            EXPECT_EQ(setting(line), t.shown);
            found = true;
        }
        EXPECT_TRUE(found);

        const Bytes now = test::readBytes(path);
        ASSERT_EQ(now.size(), original.size());
        for (std::size_t i = 0; i < now.size(); ++i) {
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
    std::memcpy(&b, test::readBytes(path).data() + kFiller, sizeof b);
    EXPECT_EQ(b.winFlags, 0x3E02);
    EXPECT_EQ(b.monoWinFlags, 0x2609);
}

struct StartCase {
    const char* setting;
    std::uint16_t flags;
    std::int16_t card;
    const char* file;
    const char* keyword;
};

TEST_F(ConfigToolTest, StartSetsTheWholeRequest) {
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
        std::memcpy(&b, test::readBytes(path).data() + kFiller, sizeof b);
        EXPECT_EQ(b.start.flags, c.flags);
        EXPECT_EQ(b.start.card, c.card);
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
    std::vector<std::string> args = {writeProgram(original, "fresh")};
    for (const auto& line : show(changed)) args.push_back(setting(line));
    const Outcome r = runConfig(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::readBytes(dir.file("fresh")), test::readBytes(changed));
    EXPECT_NE(test::readBytes(changed), original);
}

TEST_F(ConfigToolTest, SettingsApplyInOrderAndShowFollowsThem) {
    const std::string path = writeProgram(smallProgram());
    const Outcome r = runConfig({path, "history=3", "--show", "history=7", "display=mono",
                                 "display=auto"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = shownLines(r.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "history=7                   # positions kept for back and forward"),
              lines.end());
    EXPECT_EQ(lines, show(path));
    ConfigBlock b;
    std::memcpy(&b, test::readBytes(path).data() + kFiller, sizeof b);
    EXPECT_EQ(b.historySize, 7);
    EXPECT_EQ(b.displaySelect, 1);
}

}  // namespace
}  // namespace lv::tool
