/*
 * Checks the path helpers, which work on character buffers whose size the caller passes in.
 * defaultExt and replaceBase change a path in place and leave it as it was when the result does
 * not fit, baseName returns a pointer into its argument, and fullPath writes to a separate buffer
 * and empties it on failure. The size tests give sizes one byte apart around the exact fit, with
 * marker bytes behind to show any write past the end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "cardfile/Path.h"
#include "pc/MemoryPc.h"

namespace lv {
namespace {

// A path and the result expected for it; the FullPathTest cases put the current folder in front of
// out.
struct Case {
    const char* in;
    const char* out;
};

// The dot is looked for behind the last separator only, so the one in /v1.2/help does not count. A
// dot at either end of the name does count: "help." and ".profile" stay as they are.
TEST(PathTest, DefaultExtAddsOnlyWhenLastComponentHasNoDot) {
    const Case cases[] = {
        {"help", "help.lvc"},
        {"HELP.TXT", "HELP.TXT"},
        {"help.", "help."},
        {"/v1.2/help", "/v1.2/help.lvc"},
        {"/v1.2/help.x", "/v1.2/help.x"},
        {".profile", ".profile"},
        {"", ".lvc"},
    };
    for (const Case& c : cases) {
        char buf[64];
        std::strcpy(buf, c.in);
        EXPECT_EQ(defaultExt(buf, sizeof buf, ".lvc"), errOk) << c.in;
        EXPECT_STREQ(buf, c.out) << c.in;
    }
}

// The buffer is larger than the size given, filled with a marker, so any byte
// written beyond the size shows.
TEST(PathTest, DefaultExtRefusesWhatDoesNotFit) {
    char buf[32];
    std::memset(buf, '#', sizeof buf);
    std::strcpy(buf, "help");
    EXPECT_EQ(defaultExt(buf, 9, ".lvc"), errOk);  // exactly "help.lvc" and its zero
    EXPECT_STREQ(buf, "help.lvc");
    EXPECT_EQ(buf[9], '#');

    std::memset(buf, '#', sizeof buf);
    std::strcpy(buf, "help");
    EXPECT_EQ(defaultExt(buf, 8, ".lvc"), errInvalidPath);
    EXPECT_STREQ(buf, "help");
    // "help" and its zero take bytes 0 to 4, so byte 5 shows that no part of the extension was
    // written before the refusal.
    EXPECT_EQ(buf[5], '#');
}

TEST(PathTest, BaseNameIsAfterTheLastSeparator) {
    const Case cases[] = {
        {"/docs/help.lvc", "help.lvc"},
        {"help.lvc", "help.lvc"},
        {"/help.lvc", "help.lvc"},  // a file in the root directory
        {"docs/sub/Help.LVC", "Help.LVC"},
        {"/docs/", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(baseName(c.in), c.out) << c.in;
    char path[] = "/a/b";
    // The result points into the caller's string, so it lives only as long as that string does.
    EXPECT_EQ(baseName(path), path + 3);
}

// The old extension goes with the old name, and the default one is added only when the new
// component has no dot. The component may bring a folder of its own.
TEST(PathTest, ReplaceBaseKeepsTheDirectory) {
    struct ReplaceCase {
        const char* path;
        const char* component;
        const char* out;
    };
    const ReplaceCase cases[] = {
        {"/docs/help.lvc", "intro", "/docs/intro.lvc"},
        {"/docs/help.lvc", "intro.txt", "/docs/intro.txt"},
        {"/docs/help.lvc", "Intro", "/docs/Intro.lvc"},
        {"/help.lvc", "intro", "/intro.lvc"},
        {"help.lvc", "intro", "intro.lvc"},
        {"/v1.2/help.lvc", "intro", "/v1.2/intro.lvc"},
        {"/docs/help.lvc", "sub/intro", "/docs/sub/intro.lvc"},
    };
    for (const ReplaceCase& c : cases) {
        char buf[64];
        std::strcpy(buf, c.path);
        EXPECT_EQ(replaceBase(buf, sizeof buf, c.component, ".lvc"), errOk) << c.path;
        EXPECT_STREQ(buf, c.out) << c.path << " + " << c.component;
    }
}

TEST(PathTest, ReplaceBaseRefusesWhatDoesNotFit) {
    char buf[32];
    std::memset(buf, '#', sizeof buf);
    std::strcpy(buf, "/d/help.lvc");
    // "/d/intro.lvc" is 12 characters: 13 bytes fit, 12 do not (the extension
    // counts too, not only the component).
    EXPECT_EQ(replaceBase(buf, 12, "intro", ".lvc"), errInvalidPath);
    // The refusal comes before the old name is touched, so the caller still has a usable path.
    EXPECT_STREQ(buf, "/d/help.lvc");
    EXPECT_EQ(buf[12], '#');
    EXPECT_EQ(replaceBase(buf, 13, "intro", ".lvc"), errOk);
    EXPECT_STREQ(buf, "/d/intro.lvc");
    EXPECT_EQ(buf[13], '#');
}

// Installs the in-memory machine, so that a test can make the platform's fullPath call fail, and
// notes the real current folder, which relative names are completed with.
class FullPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        installPc(machine);
        char buf[kPathMax];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        cwd = buf;
        // The expected endings begin with a slash, so a root folder kept as "/" would double it.
        if (cwd == "/") cwd.clear();
    }
    MemoryPc machine;
    std::string cwd;
    char dest[kPathMax];
};

TEST_F(FullPathTest, CompletesRelativeNamesWithoutTouchingTheFileSystem) {
    const Case cases[] = {
        {"no-such-help", "/no-such-help.lvc"},
        {"Sub/../Help", "/Help.lvc"},
        {"./a//b/./C.TXT", "/a/b/C.TXT"},
    };
    for (const Case& c : cases) {
        // Wipes the previous result, so a call that writes nothing cannot pass on old text.
        std::memset(dest, '#', sizeof dest);
        EXPECT_EQ(fullPath(dest, sizeof dest, c.in, ".lvc"), errOk) << c.in;
        EXPECT_EQ(std::string(dest), cwd + c.out) << c.in;
    }
}

TEST_F(FullPathTest, NormalisesAbsoluteNames) {
    EXPECT_EQ(fullPath(dest, sizeof dest, "/usr/../tmp/./x/Help", ".lvc"), errOk);
    EXPECT_STREQ(dest, "/tmp/x/Help.lvc");
    // Doubled separators shrink to one, and the dot in the folder v1.2 does not keep the extension
    // from being added.
    EXPECT_EQ(fullPath(dest, sizeof dest, "//docs/v1.2//help", ".lvc"), errOk);
    EXPECT_STREQ(dest, "/docs/v1.2/help.lvc");
}

TEST_F(FullPathTest, RefusesEmptyAndOverlongResults) {
    // Old text in dest shows that failure really empties it; the caller cannot mistake an earlier
    // path for the result.
    std::strcpy(dest, "old");
    EXPECT_EQ(fullPath(dest, sizeof dest, "", ".lvc"), errInvalidPath);
    EXPECT_STREQ(dest, "");

    // "/a/help" fits 8 bytes, "/a/help.lvc" needs 12.
    char small[16];
    std::memset(small, '#', sizeof small);
    // The name alone would fit in 11 bytes. With the extension it has 11 characters and needs a
    // twelfth byte for the zero.
    EXPECT_EQ(fullPath(small, 11, "/a/help", ".lvc"), errInvalidPath);
    EXPECT_STREQ(small, "");
    for (std::size_t i = 11; i < sizeof small; ++i) EXPECT_EQ(small[i], '#');
    EXPECT_EQ(fullPath(small, 12, "/a/help", ".lvc"), errOk);
    EXPECT_STREQ(small, "/a/help.lvc");

    // A failing platform call is reported with the same code as a bad name.
    machine.failNext(FileOp::fullPath);
    std::strcpy(dest, "old");
    EXPECT_EQ(fullPath(dest, sizeof dest, "help", ".lvc"), errInvalidPath);
    EXPECT_STREQ(dest, "");

    const std::string huge(kPathMax + 10, 'x');
    EXPECT_EQ(fullPath(dest, sizeof dest, huge.c_str(), ".lvc"), errInvalidPath);
    EXPECT_STREQ(dest, "");
}

}  // namespace
}  // namespace lv
