// lvtool import md as a user runs it: card files beside their sources or
// where -o says, links between the files given together, missing files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/codec/TestCards.h"
#include "support/pc/MemoryPcFixture.h"
#include "tools/import/md/MarkdownImport.h"
#include "tools/inspect/Check.h"
#include "tools/inspect/Dump.h"

namespace lv::import::md {
namespace {

namespace fs = std::filesystem;

// Every test gets a new fixture object, so each starts from the same two source files and from
// empty streams. Tests call run() as the command line would, then read the card files back through
// dump().
class MarkdownImport : public MemoryPcFixture {
protected:
    // The two files link to each other, once down into docs and once up out of it, and one link
    // carries a fragment. That covers relative paths in both directions and a place inside the
    // other file.
    void SetUp() override {
        write("README.md", "# Project\n\nRead [the guide](docs/guide.md) and [its keys](docs/guide.md#keys).\n");
        write("docs/guide.md", "# Guide\n\nBack to [the start](../README.md).\n\n## Keys\n\nTab.\n");
    }

    // The parent folders are made first because ofstream doesn't create them. An existing file is
    // replaced, and the temporary stream closes at the end of the statement, so the text is on
    // disk before the importer runs.
    void write(const std::string& relative, const std::string& text) {
        const fs::path p = dir_.file(relative);
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }

    // Both streams are emptied first, so that checks after a call see only that call's messages.
    // The result is the exit status: 0 when all went well, 1 when a file could not be imported or
    // written, 2 for a wrong command line.
    int run(std::vector<std::string> args) {
        out_.str("");
        err_.str("");
        return importMdCommand(args, out_, err_);
    }

    // The file must pass checkCommand before it is dumped, so every test that looks into a card
    // file also proves it well formed by that check. The checks are EXPECTs because ASSERT can't
    // be used in a function that returns a value.
    std::string dump(const std::string& file) {
        std::ostringstream o, e, c;
        EXPECT_EQ(tool::checkCommand(file, c, c), 0) << c.str();
        EXPECT_EQ(tool::dumpCommand(file, -1, o, e), 0) << e.str();
        return o.str();
    }

    lv::test::TempDir dir_;
    std::ostringstream out_, err_;
};

// Without -o each card file takes the place and name of its source with the ending .lvc, so the
// links keep the relative paths of the sources.
TEST_F(MarkdownImport, BesideTheSourcesLinkedByTheirPaths) {
    ASSERT_EQ(run({dir_.file("README.md"), dir_.file("docs/guide.md")}), 0) << err_.str();
    const std::string readme = dump(dir_.file("README.lvc"));
    EXPECT_NE(readme.find("-> =docs/guide"), std::string::npos) << readme;
    // The fragment #keys of the Markdown link becomes K=keys after the file.
    EXPECT_NE(readme.find("-> =docs/guide,K=keys"), std::string::npos) << readme;
    const std::string guide = dump(dir_.file("docs/guide.lvc"));
    EXPECT_NE(guide.find("-> =../README.lvc"), std::string::npos) << guide;
    EXPECT_NE(guide.find("\"keys\""), std::string::npos) << guide;
}

// With -o naming a folder the cards lie side by side in it and the docs folder is gone, so the
// links become =guide and =README instead of =docs/guide and =../README.lvc.
TEST_F(MarkdownImport, IntoAFolderOrAFile) {
    const std::string out = dir_.file("cards");
    ASSERT_EQ(run({dir_.file("README.md"), dir_.file("docs/guide.md"), "-o", out}), 0) << err_.str();
    EXPECT_NE(dump(out + "/README.lvc").find("-> =guide"), std::string::npos);
    EXPECT_NE(dump(out + "/guide.lvc").find("-> =README"), std::string::npos);

    // A file alone: its links to files not given show their address.
    ASSERT_EQ(run({dir_.file("README.md"), "-o", dir_.file("one.lvc")}), 0) << err_.str();
    const std::string one = dump(dir_.file("one.lvc"));
    EXPECT_NE(one.find("the guide <docs/guide.md>"), std::string::npos) << one;
    // The guide was not among the files given, so no link to another card file may be written.
    EXPECT_EQ(one.find("-> ="), std::string::npos) << one;
}

// Both sources would become README.lvc. The first given keeps the name and the second gets -2, and
// the text looked for in each shows that neither overwrote the other.
TEST_F(MarkdownImport, SameNamesIntoAFolderAreKeptApart) {
    write("other/README.md", "# Other\n");
    const std::string out = dir_.file("cards");
    ASSERT_EQ(run({dir_.file("README.md"), dir_.file("other/README.md"), "-o", out}), 0) << err_.str();
    EXPECT_NE(dump(out + "/README.lvc").find("Project"), std::string::npos);
    EXPECT_NE(dump(out + "/README-2.lvc").find("Other"), std::string::npos);
}

TEST_F(MarkdownImport, AMissingFileIsReportedAndTheOthersWritten) {
    // The missing file comes first, so README.lvc below proves that the run went on after the
    // failure.
    EXPECT_EQ(run({dir_.file("gone.md"), dir_.file("README.md")}), 1);
    EXPECT_NE(err_.str().find("gone.md: No such file"), std::string::npos) << err_.str();
    EXPECT_TRUE(fs::exists(dir_.file("README.lvc")));
    // No input, -o without its value and an unknown option are errors of the command line,
    // reported with 2 rather than 1.
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({"-o"}), 2);
    EXPECT_EQ(run({"--bogus", "x.md"}), 2);
    EXPECT_NE(err_.str().find("unknown option --bogus"), std::string::npos) << err_.str();
    // A folder name is outside input too.
    EXPECT_EQ(run({dir_.file("README.md"), dir_.file("docs/guide.md"), "-o", dir_.file("README.md/\x1b]0;X\x07")}), 1);
    // README.md is a regular file, so no folder can be made below it. The escape and bell
    // characters in the name must be printed as \e and \x07, because a terminal would act on the
    // raw bytes.
    EXPECT_NE(err_.str().find("README.md/\\e]0;X\\x07: Not a directory"), std::string::npos) << err_.str();
    EXPECT_EQ(err_.str().find('\x1b'), std::string::npos) << err_.str();
}

// Files made to break the import: nesting deeper than any reader would show,
// lines and words longer than a card takes, a reference used thousands of
// times, more lines than a card file holds. Each is written, cut and counted,
// or refused with a reason; none crashes or takes the machine's memory.
TEST_F(MarkdownImport, HostileFilesAreWrittenCutOrRefused) {
    std::string noise;  // nothing repeats, as in a picture's data
    // A generator with a fixed start, so the text is the same in each run; unsigned arithmetic
    // wraps without harm. The first step gives 1103527590, whose remainder by 26 is 22, hence 'w'.
    for (unsigned i = 0, x = 1; i < 8000; ++i) noise += static_cast<char>('a' + (x = x * 1103515245u + 12345u) % 26);
    // The address is defined once and used 10000 times. Written out in full at each use, its 50 KB
    // would come to about 500 MB.
    std::string references = "[r]: http://example.org/" + std::string(50000, 'a') + "\n\n";
    for (int i = 0; i < 10000; ++i) references += "[x][r] ";
    const struct {
        const char* what;
        std::string text;
        int status;
        const char* says;  // on standard error, or nothing
        const char* shows;  // in the card file
    } cases[] = {
        {"quotes 50000 deep", std::string(50000, '>') + "x\n", 0, "", "> > x"},
        {"lists 50000 deep", [] {
             // The repeated mark is two characters long, so the string constructor that repeats
             // one character can't build it.
             std::string t;
             for (int i = 0; i < 50000; ++i) t += "- ";
             return t + "x\n";
         }(), 0, "", "x"},
        {"numbered lists 50000 deep", [] {
             std::string t;
             for (int i = 0; i < 50000; ++i) t += "1. ";
             return t + "x\n";
         }(), 0, "", "x"},
        {"a code line of 8000 characters", "# T\n\n```\n" + noise + "\n```\n\nAfter.\n", 0,
         "1 line longer than 1024 bytes cut", "6976 more characters"},
        {"a picture's data in an HTML block", "# T\n\n<img src=\"data:image/png;base64," + noise + "\">\n\nAfter.\n", 0,
         "1 line longer than 1024 bytes cut", "After."},
        {"a table row of 8000 characters", "# T\n\n|a|b|\n|-|-|\n|" + noise + "|c|\n\nAfter.\n", 0,
         "1 line longer than 1024 bytes cut", "After."},
        {"a reference of 50 KB used 10000 times", references, 0, "lines longer than 1024 bytes cut", "http://example.org/"},
        {"more lines than a card file holds", "# T\n\n```\n" + std::string(1100000, '\n') + "```\n", 1,
         "lines: more than a card file holds (1048576)", nullptr},
    };
    // All cases share one source and one output name. For the code line of 8000 characters, 1024
    // are kept and the card counts the other 6976. The last case has 1100000 lines against a limit
    // of 1048576 and is refused, so there is no card file to look into.
    for (const auto& c : cases) {
        write("hostile.md", c.text);
        EXPECT_EQ(run({dir_.file("hostile.md"), "-o", dir_.file("hostile.lvc")}), c.status) << c.what << ": " << err_.str();
        EXPECT_NE(err_.str().find(c.says), std::string::npos) << c.what << ": " << err_.str();
        if (c.shows) {
            EXPECT_NE(dump(dir_.file("hostile.lvc")).find(c.shows), std::string::npos) << c.what;
        }
        // Removed so that the next case can't be judged by this one's output. After a refusal
        // there may be nothing to remove, which fs::remove reports by returning false, not by
        // throwing.
        fs::remove(dir_.file("hostile.lvc"));
    }
}

}  // namespace
}  // namespace lv::import::md
