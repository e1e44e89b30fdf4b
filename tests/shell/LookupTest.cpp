#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cardfile/LibraryIndex.h"
#include "screen/Keyboard.h"
#include "shell/Main.h"
#include "shell/internal/Lookup.h"
#include "support/pc/ScopedEnv.h"
#include "support/shell/ViewerFixture.h"
#include "viewer/Viewer.h"

namespace lv {
namespace {

using Kind = LibraryEntryKind;

// A help library of the test (XDG_DATA_HOME points into it, LVPATH nowhere):
// a manual, pages of three sections and one whose section has a suffix, and
// its index.
class LookupTest : public ViewerFixture {
protected:
    LookupTest()
        : xdg("XDG_DATA_HOME", dir.path()), lvPath("LVPATH", dir.file("nowhere")),
          library(dir.path() + "/lanternview") {
        std::filesystem::create_directories(library);
        CardFileDraft manual = cardFileOf(
            "Coreutils", {plainCard({"top of coreutils"}), plainCard({"all about sort"})});
        manual.keywords = {{"frobnicate", 1}, {"sort invocation", 1}};
        test::writeCardFile(manual, library, "coreutils.lvc");
        for (const char* page : {"ls.1", "ls.8", "chown.2", "openssl.1ssl"})
            test::writeCardFile(cardFileOf(page, {plainCard({std::string("page ") + page})}), library,
                                std::string(page) + ".lvc");
        LibraryIndexContent c;
        c.files = {{"chown.2", "chown(2)", "", 3, 1}, {"coreutils", "Coreutils", "", 0, 1},
                   {"ls.1", "ls(1)", "", 1, 1},      {"ls.8", "ls(8)", "", 2, 1},
                   {"openssl.1ssl", "openssl(1ssl)", "", 4, 1}};
        c.entries = {{Kind::keyword, 1, "sort invocation", "sort invocation", {}},
                     {Kind::keyword, 1, "frobnicate", "frobnicate", {}},
                     {Kind::keyword, 3, "mount", "mount", {}},
                     {Kind::directory, 1, "sort", "sort invocation", "Sort text files."}};
        test::writeBytes(libraryIndexImage(c), library, kLibraryIndexName);
    }

    test::ScopedEnv xdg;
    test::ScopedEnv lvPath;
    std::string library;
};

// A card file first, then a man page of the library in man's order of sections,
// then a keyword of the library.
TEST_F(LookupTest, ANameIsACardFileAManPageOrAKeywordInThatOrder) {
    const struct {
        const char* name;
        const char* file;
        const char* keyword;
    } cases[] = {
        {"coreutils", "coreutils.lvc", ""},
        {"ls", "ls.1.lvc", ""},           // section 1 before 8
        {"ls.8", "ls.8.lvc", ""},
        {"ls(8)", "ls.8.lvc", ""},
        {"chown", "chown.2.lvc", ""},
        {"openssl", "openssl.1ssl.lvc", ""},   // only the index lists the suffix
        {"openssl(1)", "openssl.1ssl.lvc", ""},
        {"SORT invocation", "coreutils.lvc", "sort invocation"},
        {"sort", "coreutils.lvc", "sort invocation"},   // a directory entry
    };
    for (const auto& c : cases) {
        const NameLookup got = lookupName(c.name, true);
        EXPECT_EQ(got.found, Found::file) << c.name;
        EXPECT_EQ(got.path, library + "/" + c.file) << c.name;
        EXPECT_EQ(got.keyword, c.keyword) << c.name;
    }
    EXPECT_EQ(lookupName("ls(3)", true).found, Found::none);
    EXPECT_EQ(lookupName("sort invocation", false).found, Found::none) << "a keyword only for a name alone";
}

TEST_F(LookupTest, TheViewerOpensAKeywordOfTheLibraryAndWordsAfterAManual) {
    const struct {
        std::vector<std::string> args;
        const char* file;
        int card;
    } cases[] = {
        {{"sort", "invocation"}, "coreutils.lvc", 1},
        {{"coreutils", "sort", "invocation"}, "coreutils.lvc", 1},
        {{"8", "ls"}, "ls.8.lvc", 0},
    };
    for (const auto& c : cases) {
        viewerGlobalsReset();
        EXPECT_EQ(run(c.args, {kKeyEsc}), 0);
        EXPECT_EQ(std::string(viewer.pos.path), library + "/" + c.file);
        EXPECT_EQ(viewer.pos.card, c.card);
    }
}

// Context help on a word that is no keyword of the file named opens the card file
// of the library that holds it, at the keyword's card.
TEST_F(LookupTest, ContextHelpFallsBackToTheLibrary) {
    prepareScreen(12, 20);
    putScreenText(8, 20, "see frobnicate here");
    EXPECT_EQ(run({"ls.1"}, {kKeyEsc}), 0);
    EXPECT_TRUE(atKey(0).shows("all about sort")) << "coreutils, at the keyword's card";
    EXPECT_EQ(std::string(viewer.pos.path), library + "/coreutils.lvc");
}

// The index prompt's Ctrl-L, named on its line, looks across the library, and
// Enter opens the place chosen in its own card file.
TEST_F(LookupTest, TheIndexPromptSwitchesToTheWholeLibrary) {
    constexpr std::uint16_t kCtrlL = 0x260C;
    EXPECT_EQ(run({"coreutils"}, {keys::i, kCtrlL, 'm', 'o', 'u', kKeyEnter, kKeyEsc}), 0);
    EXPECT_TRUE(atKey(1).shows("^L: library"));
    EXPECT_TRUE(atKey(2).shows("Library:"));
    EXPECT_TRUE(atKey(2).shows("^L: this file"));
    EXPECT_TRUE(atKey(5).shows("mount"));
    EXPECT_TRUE(atKey(5).shows("ls(8)"));
    EXPECT_TRUE(atKey(6).shows("page ls.8"));
    EXPECT_EQ(std::string(viewer.pos.path), library + "/ls.8.lvc");
}

// What was looked for, and where, instead of one path that was never the point.
TEST_F(LookupTest, NothingOfThatNameSaysWhereItLooked) {
    EXPECT_EQ(run({"nosuch"}, {}), 256 + errOpen);
    const std::string log = machine.teletypeLog();
    EXPECT_NE(log.find("No card file, manual, man page or keyword: nosuch\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("nosuch.lvc in:\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\r\n    " + dir.file("nowhere") + "\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("help library in:\r\n    " + library + "\r\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace lv
