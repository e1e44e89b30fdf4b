// lvtool import man as a user runs it, over a manual tree of its own: one
// page into a file, every page of some sections into the library (only what
// changed, again), and the directory of the library.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "LibraryLinks.h"
#include "ManTree.h"
#include "support/codec/TestCards.h"
#include "support/pc/MemoryPcFixture.h"
#include "tools/import/man/ManImport.h"
#include "tools/inspect/Check.h"
#include "tools/inspect/Dump.h"

namespace lv::import::man {
namespace {

namespace fs = std::filesystem;

// Builds the source of a small page. The NAME line gives it the description "the X page", which
// the tests later look for in cards and in the directory; the body is passed through, so it may
// hold requests of its own.
std::string page(const std::string& name, const std::string& section, const std::string& body) {
    return ".TH " + name + " " + section + "\n.SH NAME\n" + name + " \\- the " + name + " page\n.SH DESCRIPTION\n" +
           body + "\n";
}

class ManImport : public MemoryPcFixture {
protected:
    void SetUp() override {
        if (::access("/usr/bin/groff", X_OK) != 0 && ::access("/usr/bin/mandoc", X_OK) != 0)
            GTEST_SKIP() << "neither groff nor mandoc is installed";
        // Copied before setenv below, which may overwrite the text that getenv returned.
        if (const char* old = std::getenv("MANPATH")) oldManpath_ = old;
        ::setenv("MANPATH", tree_.root().c_str(), 1);
        // Page a refers to a page of its own section, one of section 8, one of section 3 and
        // itself, so the tests can tell links to imported pages from plain text.
        tree_.write("man1/a.1", page("a", "1", "See\n.BR b (1),\n.BR c (8),\n.BR z (3)\nand\n.BR a (1)."));
        tree_.write("man1/b.1", page("b", "1", "The b page."));
        // The stub has no text of its own: it shows the content of b under another name.
        tree_.write("man1/stub.1", ".so man1/b.1\n");
        // c exists only in compressed form, so importing section 8 depends on reading gzip.
        tree_.writeGzip("man8/c.8.gz", page("c", "8", "The c page."));
        tree_.write("man3/z.3", page("z", "3", "The z page."));
    }
    void TearDown() override {
        if (oldManpath_.empty()) ::unsetenv("MANPATH");
        else ::setenv("MANPATH", oldManpath_.c_str(), 1);
    }

    // Empties both streams first, so the checks after a run see the output of that run alone.
    int run(std::vector<std::string> args) {
        out_.str("");
        err_.str("");
        return importManCommand(args, out_, err_);
    }

    // Returns the dump as text to search. A failing dump is recorded as a test failure, but the
    // test goes on with whatever was written.
    std::string dump(const std::string& file) {
        std::ostringstream o, e;
        EXPECT_EQ(tool::dumpCommand(file, -1, o, e), 0) << e.str();
        return o.str();
    }

    void expectChecked(const std::string& file) {
        std::ostringstream o;
        EXPECT_EQ(tool::checkCommand(file, o, o), 0) << o.str();
    }

    test::ManTree tree_;
    lv::test::TempDir library_;
    std::ostringstream out_, err_;
    std::string oldManpath_;
};

TEST_F(ManImport, OnePageByNameThroughItsSoStub) {
    const std::string file = library_.file("stub.lvc");
    ASSERT_EQ(run({"stub", "-o", file}), 0) << err_.str();
    expectChecked(file);
    const std::string d = dump(file);
    // The text comes from b, while the title asked for on the next line keeps the name the user
    // gave.
    EXPECT_NE(d.find("b - the b page"), std::string::npos) << d;
    EXPECT_NE(d.find("\"stub(1)\""), std::string::npos) << d;
    EXPECT_NE(out_.str().find(file + ": "), std::string::npos) << out_.str();
}

TEST_F(ManImport, OnePageByItsFileIntoTheLibrary) {
    ASSERT_EQ(run({tree_.root() + "/man8/c.8.gz", "--into", library_.path()}), 0) << err_.str();
    expectChecked(library_.file("c.8.lvc"));
    // Importing a single page with --into must bring the library's directory up to date as well.
    expectChecked(library_.file("dir.lvc"));
    EXPECT_NE(dump(library_.file("dir.lvc")).find("c(8)"), std::string::npos);
}

TEST_F(ManImport, Errors) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"nothere"}, 1, "no manual page nothere is installed"},
        {{"./nothere.1"}, 1, "./nothere.1: no such file"},
        {{}, 2, "usage: lvtool import man"},
        {{"a", "b"}, 2, "usage: lvtool import man"},
        {{"--all", "-o", "x.lvc"}, 2, "-o names the file of one page"},
        {{"--bogus"}, 2, "unknown option --bogus"},
        {{"a", "--into", tree_.root() + "/man1/a.1/\x1b]0;X\x07"}, 1, "a.1/\\e]0;X\\x07: Not a directory"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), c.status) << c.says;
        EXPECT_NE(err_.str().find(c.says), std::string::npos) << err_.str();
        EXPECT_EQ(err_.str().find('\x1b'), std::string::npos) << c.says;
    }
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(run({"a"}), 1);
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_NE(err_.str().find("Debian packages groff-base or mandoc"), std::string::npos) << err_.str();
}

TEST_F(ManImport, AllPagesOfSectionsIncrementally) {
    tree_.write("man1/empty.1", "\n");
    tree_.write("man1/broken.1", ".so man1/gone.1\n");
    EXPECT_EQ(run({"--all", "--into", library_.path()}), 1);
    EXPECT_NE(out_.str().find("sections 1, 8: 6 pages, 4 imported, 0 unchanged, 1 empty, 1 failed"),
              std::string::npos)
        << out_.str();
    EXPECT_NE(err_.str().find("broken(1): " + tree_.root() + "/man1/broken.1: the page it includes, man1/gone.1, "
                              "is not installed"),
              std::string::npos)
        << err_.str();
    for (const char* f : {"a.1.lvc", "b.1.lvc", "stub.1.lvc", "c.8.lvc", "dir.lvc"}) expectChecked(library_.file(f));
    EXPECT_FALSE(fs::exists(library_.file("z.3.lvc")));

    // Links to the pages imported; z(3) is neither imported nor in the library.
    const std::string a = dump(library_.file("a.1.lvc"));
    EXPECT_NE(a.find("-> =b.1.lvc"), std::string::npos) << a;
    EXPECT_NE(a.find("-> =c.8.lvc"), std::string::npos) << a;
    EXPECT_EQ(a.find("z.3"), std::string::npos) << a;
    const std::string dir = dump(library_.file("dir.lvc"));
    for (const char* s : {"Manual pages", "Section 1: User commands", "Section 8: System administration", "a(1)",
                          "the a page", "c(8)"})
        EXPECT_NE(dir.find(s), std::string::npos) << s << "\n" << dir;

    tree_.write("man1/broken.1", page("broken", "1", "Mended."));
    EXPECT_EQ(run({"--all", "1,8", "--into", library_.path()}), 0) << err_.str();
    EXPECT_NE(out_.str().find("6 pages, 1 imported, 4 unchanged, 1 empty, 0 failed"), std::string::npos)
        << out_.str();

    // Nothing changed: nothing is formatted, and nothing of the library written.
    const auto written = [&] {
        std::vector<std::pair<ino_t, std::int64_t>> files;
        for (const char* f : {"dir.lvc", ".dir-man", ".import-stamps", ".library-index", "a.1.lvc"}) {
            struct stat st{};
            EXPECT_EQ(::stat(library_.file(f).c_str(), &st), 0) << f;
            files.emplace_back(st.st_ino, st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec);
        }
        return files;
    };
    const auto before = written();
    EXPECT_EQ(run({"--all", "1,8", "--into", library_.path()}), 0) << err_.str();
    EXPECT_NE(out_.str().find("6 pages, 0 imported, 5 unchanged, 1 empty"), std::string::npos) << out_.str();
    EXPECT_EQ(written(), before);

    // A page imported on its own joins the directory; the others keep their lines.
    EXPECT_EQ(run({"z(3)", "--into", library_.path()}), 0) << err_.str();
    const std::string after = dump(library_.file("dir.lvc"));
    for (const char* s : {"Section 3: Library functions", "the z page", "the a page", "the broken page"})
        EXPECT_NE(after.find(s), std::string::npos) << s << "\n" << after;
}

// A run that finds nothing changed opens no page, yet the next run finds each
// change made since: a page rewritten where it is, the file a stub includes, a
// page added or removed, a card file gone from the library, and a page of an
// earlier tree of the manual path that now hides the one imported.
TEST_F(ManImport, AllFindsWhatChangedSinceTheLastRun) {
    const test::ManTree earlier;
    ::setenv("MANPATH", (earlier.root() + ':' + tree_.root()).c_str(), 1);
    ASSERT_EQ(run({"--all", "--into", library_.path()}), 0) << err_.str();
    const struct {
        const char* what;
        std::function<void()> change;
        const char* says;
        const char* directoryHas;  // and the card files then hold
        const char* directoryLacks;
    } cases[] = {
        {"a page rewritten", [&] { tree_.write("man1/a.1", page("a", "1", "Rewritten.")); },
         "4 pages, 1 imported, 3 unchanged", "the a page", ""},
        {"the file a stub includes",
         [&] { tree_.write("man1/b.1", page("b", "1", "The b page, again.")); },
         "4 pages, 2 imported, 2 unchanged", "the b page", ""},
        {"a page added", [&] { tree_.write("man8/d.8", page("d", "8", "New.")); },
         "5 pages, 1 imported, 4 unchanged", "d(8)", ""},
        {"a card file removed", [&] { fs::remove(library_.file("c.8.lvc")); },
         "5 pages, 1 imported, 4 unchanged", "c(8)", ""},
        {"a page removed", [&] { fs::remove(tree_.root() + "/man8/d.8"); },
         "4 pages, 0 imported, 4 unchanged", "c(8)", "d(8)"},
        {"a page of an earlier tree",
         [&] { earlier.write("man1/a.1", page("a", "1", "Found earlier.")); },
         "4 pages, 1 imported, 3 unchanged", "a(1)", ""},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(run({"--all", "--into", library_.path()}), 0) << c.what << ": " << err_.str();
        EXPECT_NE(out_.str().find(c.says), std::string::npos) << c.what << ": " << out_.str();
        const std::string dir = dump(library_.file("dir.lvc"));
        EXPECT_NE(dir.find(c.directoryHas), std::string::npos) << c.what << "\n" << dir;
        if (*c.directoryLacks) {
            EXPECT_EQ(dir.find(c.directoryLacks), std::string::npos) << c.what << "\n" << dir;
        }
        EXPECT_EQ(run({"--all", "--into", library_.path()}), 0) << c.what << ": " << err_.str();
        EXPECT_NE(out_.str().find(" 0 imported"), std::string::npos)
            << c.what << ", again: " << out_.str();
    }
    EXPECT_NE(dump(library_.file("stub.1.lvc")).find("The b page, again."), std::string::npos);
    EXPECT_NE(dump(library_.file("a.1.lvc")).find("Found earlier."), std::string::npos);
    EXPECT_EQ(test::libraryFaults(library_.path()), std::vector<std::string>{});
}

// A tree of the manual path named from the current folder: the next run finds
// every page as it was (the stamps name files by absolute paths).
TEST_F(ManImport, ARelativeManualPathIsTakenFromTheCurrentFolder) {
    const fs::path tree = tree_.root(), here = fs::current_path();
    fs::current_path(tree.parent_path());
    ::setenv("MANPATH", tree.filename().c_str(), 1);
    const int first = run({"--all", "--into", library_.path()});
    const std::string firstOut = out_.str();
    const int second = run({"--all", "--into", library_.path()});
    fs::current_path(here);
    EXPECT_EQ(first, 0) << firstOut << err_.str();
    EXPECT_EQ(second, 0) << err_.str();
    EXPECT_NE(out_.str().find("4 pages, 0 imported, 4 unchanged"), std::string::npos) << out_.str();
}

// Page names with a tab, a blank or a comma: card files of their own, one entry
// each in the record, and the directory's links lead to them.
TEST_F(ManImport, OddPageNamesGetFilesTheDirectoryLinksTo) {
    for (const char* name : {"tab\tname", "two words", "a,K=b"}) tree_.write(std::string("man1/") + name + ".1", page("odd", "1", "Odd."));
    ASSERT_EQ(run({"--all", "1", "--into", library_.path()}), 0) << err_.str();
    for (const char* f : {"tab%09name.1.lvc", "two%20words.1.lvc", "a%2CK%3Db.1.lvc"}) expectChecked(library_.file(f));
    EXPECT_EQ(test::libraryFaults(library_.path()), std::vector<std::string>{});
    ASSERT_EQ(run({"--all", "1", "--into", library_.path()}), 0) << err_.str();
    EXPECT_NE(out_.str().find("0 imported, 6 unchanged"), std::string::npos) << out_.str();
}

// A page includes pages of its own tree only: a file elsewhere, reached by an
// absolute name, by "..", through a link or by groff's own requests, stays out
// of the card file, and the formatter sees nothing of lvtool's environment.
TEST_F(ManImport, APageReadsNoFileOutsideItsTree) {
    const std::string secret = library_.file("secret");
    std::ofstream(secret) << "SECRET-TEXT\n";
    const std::string relative = fs::relative(secret, tree_.root() + "/man1").string();
    fs::create_symlink(secret, tree_.root() + "/man1/link.1");
    ::setenv("LV_TEST_SECRET", "SECRET-TEXT", 1);
    const struct {
        std::string request;
        bool refused;  // said so by the importer; else groff reads nothing
    } cases[] = {
        {".so " + secret, true},
        {".so man1/" + relative, true},
        {".so man1/link.1", true},
        {".so /proc/self/environ", true},
        {".do so " + secret, false},
        {".nx " + secret, false},
        {".ds x so\n.\\*x " + secret, false},
        {".do so /proc/self/environ", false},
    };
    for (const auto& c : cases) {
        tree_.write("man1/evil.1", page("evil", "1", "Text.\n" + c.request));
        const std::string file = library_.file("evil.lvc");
        EXPECT_EQ(run({tree_.root() + "/man1/evil.1", "-o", file}), 0) << c.request << ": " << err_.str();
        EXPECT_EQ(dump(file).find("SECRET-TEXT"), std::string::npos) << c.request;
        EXPECT_EQ(err_.str().find("is outside the page's manual tree; left out") != std::string::npos, c.refused)
            << c.request << ": " << err_.str();
    }
    ::unsetenv("LV_TEST_SECRET");
}

}  // namespace
}  // namespace lv::import::man
