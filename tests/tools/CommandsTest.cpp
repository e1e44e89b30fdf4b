// The lvtool commands as a user runs them: files written or not, exit statuses,
// what dump shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "ToolTest.h"
#include "support/codec/TestCards.h"
#include "support/pc/MemoryPcFixture.h"
#include "tools/inspect/Dump.h"
#include "tools/lvtool/Commands.h"
#include "tools/source/Build.h"

namespace lv::tool::test {
namespace {

namespace fs = std::filesystem;

// Runs lvtoolMain inside the test process, in a temporary folder, and keeps what it printed in out
// and err. Both hold the latest run alone, so a test must look at them before it calls run again.
class Commands : public MemoryPcFixture {
protected:
    // The text is written as raw bytes, so the line and column numbers in the expected messages
    // can be counted straight from the string. Returns the full path, as messages quote it.
    std::string writeSource(const std::string& name, const std::string& text) {
        const std::string path = dir.file(name);
        lv::test::writeBytes(std::vector<std::uint8_t>(text.begin(), text.end()), dir.path(), name);
        return path;
    }

    int run(std::vector<std::string> args) {
        // The program name must go in before the pointers are taken, since an insertion can move
        // the strings. run({"build", src}) thus becomes an argv of three entries pointing into
        // this function's own copy of args.
        args.insert(args.begin(), "lvtool");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        out.str("");
        err.str("");
        return lvtoolMain(static_cast<int>(argv.size()), argv.data(), out, err);
    }

    // Files of the folder that are not the given ones.
    std::vector<std::string> leftovers() const {
        // Lists the whole folder, sources included, in whatever order the file system gives. The
        // tests therefore expect a single name or compare just the count.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename());
        return names;
    }

    // gtest makes a new fixture for each test, so the folder starts empty and leftovers() shows
    // what this test alone put there.
    lv::test::TempDir dir;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(Commands, BuildWritesBesideTheSourceWithTheExtensionReplaced) {
    const std::string src = writeSource("help.lvs", "@card a\nHello.\n");
    EXPECT_EQ(run({"build", src}), 0) << err.str();
    EXPECT_TRUE(fs::exists(dir.file("help.lvc")));
    EXPECT_EQ(run({"build", src, "-o", dir.file("other.lvc")}), 0);
    // The same source gives the same bytes under either output name, so nothing about the output
    // path gets into the card file.
    EXPECT_EQ(lv::test::readBytes(dir.file("other.lvc")), lv::test::readBytes(dir.file("help.lvc")));
    // A dot in a folder name starts no extension, so .lvc is appended here; in the next case the
    // last extension alone is replaced and ".c" stays.
    EXPECT_EQ(defaultOutputPath("dir.v2/help"), "dir.v2/help.lvc");
    EXPECT_EQ(defaultOutputPath("a/b.c.lvs"), "a/b.c.lvc");
}

TEST_F(Commands, AFailedBuildLeavesNoFileAndKeepsTheOldOne) {
    const std::string src = writeSource("bad.lvs", "@card a\n[x](#nowhere)\n");
    EXPECT_EQ(run({"build", src}), 1);
    // Line and column count from 1, and the column is that of the name, not of the link: in
    // "[x](#nowhere)" the n is the sixth character.
    EXPECT_EQ(err.str(), src + ":2:6: unknown card 'nowhere'\n");
    EXPECT_EQ(leftovers(), std::vector<std::string>{"bad.lvs"});

    const std::vector<std::uint8_t> old = {1, 2, 3};
    // A card file from an earlier build must survive a failed one with its bytes intact; the count
    // of two afterwards shows that no partial file stays beside it either.
    lv::test::writeBytes(old, dir.path(), "bad.lvc");
    EXPECT_EQ(run({"build", src}), 1);
    EXPECT_EQ(lv::test::readBytes(dir.file("bad.lvc")), old);
    EXPECT_EQ(leftovers().size(), 2u);
}

TEST_F(Commands, BuildProblemsWithFiles) {
    EXPECT_EQ(run({"build", dir.file("none.lvs")}), 1);
    EXPECT_NE(err.str().find("cannot read"), std::string::npos);
    const std::string src = writeSource("ok.lvs", "@card a\n");
    EXPECT_EQ(run({"build", src, "-o", dir.file("no/such/folder.lvc")}), 1);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos);
    EXPECT_EQ(run({"build", src, "-o", src}), 1);  // never over the source
    // "@card a" and its newline are 8 bytes: the refused build has not touched the source.
    EXPECT_EQ(lv::test::readBytes(src).size(), 8u);
}

TEST_F(Commands, WarningsArePrintedAndTheBuildSucceeds) {
    const std::string src = writeSource("w.lvs", "@card a\n@card b\n");
    EXPECT_EQ(run({"build", src}), 0);
    // Comparing the whole text also shows that card a, the first, gets no such warning although
    // nothing links to it either.
    EXPECT_EQ(err.str(), src + ":2:1: warning: card 'b' is reached by no link or keyword, only by paging\n");
}

TEST_F(Commands, WithWerrorAWarningFailsTheBuildAndWritesNothing) {
    const std::string src = writeSource("w.lvs", "@card a\n@card b\n");
    EXPECT_EQ(run({"build", "--werror", src}), 1);
    // The warning itself is still printed, followed by the reason for the failure, so the user
    // sees what to mend.
    EXPECT_NE(err.str().find("warning: card 'b'"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("warnings are errors here (--werror)"), std::string::npos) << err.str();
    EXPECT_EQ(leftovers(), std::vector<std::string>{"w.lvs"});
    const std::string clean = writeSource("c.lvs", "@card a\nHello.\n");
    // The option works behind the file name as well as before it, and does no harm to a source
    // without warnings.
    EXPECT_EQ(run({"build", clean, "--werror"}), 0) << err.str();
}

// A line wider than the window shows cut until the user scrolls: worth a warning.
TEST_F(Commands, ALineWiderThanTheWindowIsWarnedAbout) {
    const std::string src = writeSource(
        "wide.lvs", "@size 10 x 5\n@card a\n0123456789\n[0123456789](#a)X\nshort\n");
    EXPECT_EQ(run({"build", src}), 0);
    EXPECT_EQ(err.str(), src + ":4:1: warning: the line is 11 columns wide; the window shows 10 "
                               "(the rest only by scrolling right)\n");
}

// A card source given where a card file belongs: said once, with a hint, and no
// reading of its text as offsets.
TEST_F(Commands, CheckAndDumpStopAfterTheHeaderOfAFileThatIsNoCardFile) {
    const std::string src = writeSource("help.lvs", "@title Help\n@card a\nSome text that is long enough.\n");
    for (const char* command : {"check", "dump"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(run({command, src}), 1);
        // The two streams are joined because the test does not care which of them carries the
        // message, only that it is there and that no card or keyword listing follows.
        const std::string said = out.str() + err.str();
        EXPECT_NE(said.find("not a card file: nothing after its header is read"), std::string::npos) << said;
        EXPECT_NE(said.find("it looks like a card source: lvtool build makes a card file of it"),
                  std::string::npos) << said;
        EXPECT_EQ(said.find("card 1"), std::string::npos) << said;
        EXPECT_EQ(said.find("keyword"), std::string::npos) << said;
    }
    // This source is just 10 bytes long; even so little is enough for the hint.
    const std::string tiny = writeSource("tiny.lvs", "@card a\nx\n");
    EXPECT_EQ(run({"check", tiny}), 1);
    EXPECT_NE(out.str().find("it looks like a card source"), std::string::npos) << out.str();
}

TEST_F(Commands, ANameWithoutExtensionGetsLvcAsTheViewerGivesIt) {
    const std::string src = writeSource("help.lvs", "@card a\nHello.\n");
    ASSERT_EQ(run({"build", src}), 0);
    // The folder holds help.lvs and help.lvc, and the bare name leads to the second.
    EXPECT_EQ(run({"check", dir.file("help")}), 0) << out.str();
    EXPECT_NE(out.str().find(dir.file("help.lvc") + ": no problems"), std::string::npos) << out.str();
    EXPECT_EQ(run({"dump", dir.file("help")}), 0) << err.str();
}

// Links into other files are followed as the viewer follows them, from the folder of
// the checked file: what it would not find is a warning, not a fault of this file.
TEST_F(Commands, CheckFollowsLinksIntoOtherFilesBesideIt) {
    ASSERT_EQ(run({"build", writeSource("other.lvs", "@card a\n@keywords there\nA.\n@card b\nB.\n")}), 0);
    // The build succeeds although junk.lvc and missing.lvc do not exist yet: links to other files
    // are not looked up until check runs.
    ASSERT_EQ(run({"build", writeSource("main.lvs",
                                         "@card start\n"
                                         "[fine](=other,N=2) [word](=other,K=THERE) [plain](=other)\n"
                                         "[far](=other,N=5) [gone](=missing) [none](=other,K=nowhere)\n"
                                         "[junk](=junk.lvc)\n")}),
              0);
    writeSource("junk.lvc", "plain text, no card file\n");
    // Warnings about other files leave the status at 0. The first three links are in order,
    // K=THERE among them, as the case of a keyword does not matter.
    EXPECT_EQ(run({"check", dir.file("main.lvc")}), 0) << out.str();
    const std::string said = out.str();
    EXPECT_NE(said.find("warning: link 'other,N=5': " + dir.file("other.lvc") +
                        " has no card 5 (it has 2); the viewer shows its first"),
              std::string::npos) << said;
    EXPECT_NE(said.find("warning: link 'other,K=nowhere': " + dir.file("other.lvc") +
                        " has no keyword 'nowhere'"),
              std::string::npos) << said;
    EXPECT_NE(said.find("warning: link 'missing': no card file " + dir.file("missing.lvc")),
              std::string::npos) << said;
    EXPECT_NE(said.find("warning: link 'junk.lvc': " + dir.file("junk.lvc") +
                        " is not a card file the viewer reads"),
              std::string::npos) << said;
    // In the order of the links, though each file is read once for all its links.
    EXPECT_LT(said.find("'other,N=5'"), said.find("'missing'")) << said;
    EXPECT_LT(said.find("'missing'"), said.find("'other,K=nowhere'")) << said;
    // Four warnings and the closing line make five, so the good links print nothing.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 5) << said;
    EXPECT_NE(said.find("no problems"), std::string::npos) << said;
}

TEST_F(Commands, UsageErrors) {
    // Status 2 is for a command line that cannot be understood; 1 is for a command that was
    // understood but failed.
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({"frobnicate"}), 2);
    EXPECT_NE(err.str().find("unknown command 'frobnicate'"), std::string::npos);
    EXPECT_EQ(run({"build"}), 2);
    EXPECT_EQ(run({"build", "a", "b"}), 2);
    EXPECT_EQ(run({"build", "a", "-o"}), 2);
    // Cards count from 1 on the command line, so 0 is wrong for any file. A number beyond the last
    // card depends on the file and gives status 1 instead, as the dump test shows.
    EXPECT_EQ(run({"dump", "a", "--card", "0"}), 2);
    EXPECT_EQ(run({"check", "a", "-o", "b"}), 2);
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(out.str().find("lvtool decompile FILE [-o SOURCE]"), std::string::npos);
    EXPECT_EQ(run({"dump", "--help"}), 0);
    EXPECT_NE(out.str().find("usage: lvtool dump FILE [--card N]"), std::string::npos);
}

TEST_F(Commands, DumpShowsHeadersCardsLinksKeywordsAndText) {
    const std::string src = writeSource("d.lvs",
                                        "@title Dumped\n@bar\n[Home](#home){Alt-H}\n"
                                        "@card home Home card\n@keywords home, Start\n"
                                        "See [more](#more) or [HELP2](=HELP2,N=3).\n"
                                        "@card more\nMore \\[text\\].\n@keywords later\nLine two.\n");
    ASSERT_EQ(run({"build", src}), 0);
    ASSERT_EQ(run({"dump", dir.file("d.lvc")}), 0) << err.str();
    const std::string d = out.str();
    // dump counts cards, lines and columns from 1, unlike the link table in memory. In "See more
    // or HELP2" the links take columns 5-8 and 13-17. The keyword "later" stands before the second
    // text line and leads there, not to the top of its card.
    for (const char* part : {
             "title           \"Dumped\"\n",
             "cards           2\n",
             "  hot keys      Alt-H\n",
             "  | [Home](card 1)\n",
             "    link 0  Alt-H  columns 1-4  -> card 1\n",
             "  card 1  \"Home card\"  offset 1184",
             "    link 0  line 1  columns 5-8  -> card 2\n",
             "    link 1  line 1  columns 13-17  -> =HELP2,N=3\n",
             "  \"home\"                 -> card 1\n",
             "  \"Start\"                -> card 1\n",
             "  \"later\"                -> card 2, line 2\n",
             "card 2 \"more\"\n  | More \\[text\\].\n",
         }) {
        EXPECT_NE(d.find(part), std::string::npos) << part << "\nin:\n" << d;
    }
    ASSERT_EQ(run({"dump", dir.file("d.lvc"), "--card", "1"}), 0);
    // The search needs the whole heading, because the text of card 1 still mentions card 2 as the
    // target of its link.
    EXPECT_EQ(out.str().find("card 2 \"more\"\n"), std::string::npos);
    EXPECT_NE(out.str().find("card 1 \"Home card\"\n  | See [more](card 2)"), std::string::npos);
    EXPECT_EQ(run({"dump", dir.file("d.lvc"), "--card", "3"}), 1);
    EXPECT_NE(err.str().find("there is no card 3"), std::string::npos);
}

TEST_F(Commands, DecompileNeverReplacesASourceUnasked) {
    const std::string src = writeSource("h.lvs", "@# the author's comment\n@card a\n");
    ASSERT_EQ(run({"build", src}), 0);
    EXPECT_EQ(run({"decompile", dir.file("h.lvc")}), 1);
    EXPECT_NE(err.str().find("h.lvs exists; give -o"), std::string::npos) << err.str();
    EXPECT_NE(readText(src).find("the author's comment"), std::string::npos);
    EXPECT_EQ(run({"decompile", dir.file("h.lvc"), "-o", src}), 0) << err.str();
    // The comment is gone, since the card file does not carry it, while a title and a size appear
    // that the source never gave. This loss is why replacing a source takes an explicit -o.
    EXPECT_EQ(readText(src), "@title h\n@size 1 x 1\n@card a\n");
    EXPECT_EQ(run({"decompile", dir.file("h.lvc"), "-o", dir.file("h.lvc")}), 1);
}

// A file name or an argument is shown in messages with every byte a terminal
// would act on as an escape, in every command.
TEST_F(Commands, NamesAndArgumentsNeverReachTheTerminalRaw) {
    // The literal is split before 6n because a hexadecimal escape takes all the hexadecimal digits
    // that follow it: "\x9b6" would be read as one character.
    const std::string name = "\x1b]0;X\x07\r\n\x9b" "6n";
    const std::string shown = "\\e]0;X\\x07\\r\\n\\x9B" "6n";
    const std::string badSource = writeSource(name + ".lvs", "@card a\n[x](#nowhere)\n");
    // A file without a configuration block, so that the config runs below fail and have to name
    // it.
    const std::string program = writeSource(name, "no block here");
    const std::vector<std::vector<std::string>> runs = {
        {"check", dir.file(name + ".lvc")},
        {"dump", dir.file(name + ".lvc")},
        {"decompile", dir.file(name + ".lvc")},
        {"build", badSource},
        {"build", dir.file(name + "none.lvs")},
        {"config", program, "history=40"},
        {"config", program, name + "=1"},
        {"config", "--" + name},
        {"dump", "--" + name, "x"},
        {name},
    };
    // Each run must fail, so that each prints a message with the awkward name in it.
    for (const auto& args : runs) {
        EXPECT_NE(run(args), 0);
        const std::string text = out.str() + err.str();
        EXPECT_NE(text.find(shown), std::string::npos) << args[0] << ": " << text;
        // The line feed is left out of this set because messages end in one; the search for the
        // raw name below covers a line feed inside the name.
        EXPECT_EQ(text.find_first_of("\x1b\x07\r\x9b"), std::string::npos) << args[0];
        EXPECT_EQ(text.find(name), std::string::npos) << args[0];
    }
}

}  // namespace
}  // namespace lv::tool::test
