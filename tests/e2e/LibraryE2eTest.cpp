// The help library as a user meets it: `lv NAME` opens installed documentation
// that was never imported, `lv -k` looks across the library, the index survives
// damage and concurrent imports. A manual and a page installed in folders of the
// test (INFOPATH, MANPATH), the library in another; the real lv and lvtool.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Tmux.h"

namespace lv::e2e {
namespace {

const char kManual[] =
    "This is tiny.info, made by hand for a test.\n\n"
    "INFO-DIR-SECTION Test\nSTART-INFO-DIR-ENTRY\n* Tiny: (tiny).   A tiny manual.\nEND-INFO-DIR-ENTRY\n\n"
    "\x1f\nFile: tiny.info,  Node: Top,  Next: Frobbing,  Up: (dir)\n\nTiny\n****\n\nThe top of tiny.\n\n"
    "* Menu:\n\n* Frobbing::     How to frob.\n\n"
    "\x1f\nFile: tiny.info,  Node: Frobbing,  Prev: Top,  Up: Top\n\n1 Frobbing\n==========\n\n"
    "Frob the widget with care.\n\n\x1f\nTag Table:\n\x1f\nEnd Tag Table\n";

const char kPage[] =
    ".TH FROB 1\n.SH NAME\nfrob \\- frob a widget gently\n.SH DESCRIPTION\nThe frob page speaks.\n";

class LibraryE2e : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
        useTestEnvironment();
        dir = shell("mktemp -d /tmp/lv-e2e-library-XXXXXX | tr -d '\\n'");
        shell("mkdir -p " + quote(dir + "/info") + " " + quote(dir + "/man/man1"));
        std::ofstream(dir + "/info/tiny.info") << kManual;
        std::ofstream(dir + "/man/man1/frob.1") << kPage;
        const std::string log = shell(quote(LVTOOL_PROGRAM) + " import 2>&1");
        if (log.find("built without import") != std::string::npos) GTEST_SKIP() << log;
    }
    void TearDown() override {
        if (!dir.empty()) shell("chmod -R u+w " + quote(dir) + "; rm -rf " + quote(dir));
    }

    std::string library() const { return dir + "/data/lanternview"; }
    std::vector<std::string> env() const {
        return {"XDG_DATA_HOME=" + dir + "/data", "INFOPATH=" + dir + "/info", "MANPATH=" + dir + "/man",
                "LVPATH=" + dir + "/none", "LV_LVTOOL=" + std::string(LVTOOL_PROGRAM)};
    }
    std::string shellEnv() const {
        std::string s = "env -u LV_NO_IMPORT ";
        for (const std::string& e : env()) s += quote(e) + " ";
        return s;
    }
    bool inLibrary(const std::string& file) const { return ::access((library() + "/" + file).c_str(), F_OK) == 0; }

    std::string dir;
};

const std::string kThenStatus = "; echo status=$?; sleep 600";

TEST_F(LibraryE2e, InstalledDocumentationOpensWithoutAnImportStep) {
    {
        Tmux t(std::string(LV_PROGRAM) + " tiny", env());
        ASSERT_TRUE(t.waitFor("The top of tiny.")) << t.screen();
        t.keys("Escape");
        EXPECT_EQ(t.waitExit(), 0);
    }
    EXPECT_TRUE(inLibrary("tiny.lvc"));
    {
        Tmux t(std::string(LV_PROGRAM) + " frob", env());
        ASSERT_TRUE(t.waitFor("frob - frob a widget gently")) << t.screen();
        t.keys("Escape");
        EXPECT_EQ(t.waitExit(), 0);
    }
    EXPECT_TRUE(inLibrary("frob.1.lvc"));
    // Both are in the library index now: one lookup finds them and leads there.
    Tmux k(std::string(LV_PROGRAM) + " -k frob", env());
    ASSERT_TRUE(k.waitFor("entries hold frob")) << k.screen();
    ASSERT_TRUE(k.waitFor("frob(1)")) << k.screen();
    ASSERT_TRUE(k.waitFor("Frobbing")) << k.screen();
    k.keys("Enter");
    ASSERT_TRUE(k.waitFor("frob - frob a widget gently")) << k.screen();
    k.keys("P");
    ASSERT_TRUE(k.waitFor("entries hold frob")) << k.screen();
    k.keys("Escape");
    EXPECT_EQ(k.waitExit(), 0);
    const std::string lines = shell(shellEnv() + quote(LVTOOL_PROGRAM) + " apropos frob");
    EXPECT_NE(lines.find("frob(1)\tfrob(1)\t" + library() + "/frob.1.lvc\t\tfrob a widget gently\n"),
              std::string::npos) << lines;
}

// The card of `lv -k` is a file in the user's runtime folder while lv runs, and
// goes with it; one that a killed run left goes with the next lookup.
TEST_F(LibraryE2e, TheCardOfALookupDoesNotOutliveLv) {
    int status = -1;
    shell(shellEnv() + quote(LVTOOL_PROGRAM) + " import man frob >/dev/null", &status);
    ASSERT_EQ(status, 0);
    const std::string run = dir + "/run";
    shell("mkdir " + quote(run));
    std::vector<std::string> vars = env();
    vars.push_back("XDG_RUNTIME_DIR=" + run);
    const auto cards = [&] { return shell("ls " + quote(run)); };
    {
        // lv runs as a child of the pane's shell, which reaps it at once when it is
        // killed: a zombie would still count as running.
        Tmux killed(std::string(LV_PROGRAM) + " -k frob" + kThenStatus, vars);
        ASSERT_TRUE(killed.waitFor("entries hold frob")) << killed.screen();
        const std::string named = cards();
        ASSERT_EQ(named.find("lv-k-"), 0u) << named;
        const int pid = std::atoi(named.c_str() + 5);
        ASSERT_EQ(shell("ps -o comm= -p " + std::to_string(pid)), "lv\n");
        ::kill(pid, SIGKILL);
        bool gone = false;
        for (int i = 0; i < 200 && !gone; ++i) {
            gone = ::kill(pid, 0) != 0 && errno == ESRCH;
            if (!gone) ::usleep(50'000);
        }
        ASSERT_TRUE(gone) << "lv " << pid << " still runs 10 s after SIGKILL";
    }
    ASSERT_NE(cards(), "");
    Tmux t(std::string(LV_PROGRAM) + " -k frob", vars);
    ASSERT_TRUE(t.waitFor("entries hold frob")) << t.screen();
    const std::string during = cards();
    EXPECT_EQ(std::count(during.begin(), during.end(), '\n'), 1) << during;
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("frob - frob a widget gently")) << t.screen();
    t.keys("P");
    ASSERT_TRUE(t.waitFor("entries hold frob")) << t.screen();
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
    EXPECT_EQ(cards(), "");
}

// Turned off, or with a library that cannot be written, nothing is imported and
// lv says what to run instead.
TEST_F(LibraryE2e, WithoutImportLvSaysWhatToRun) {
    std::vector<std::string> off = env();
    off.push_back("LV_NO_IMPORT=1");
    for (const auto& [command, vars] : {std::pair{std::string(LV_PROGRAM) + " -ni tiny", env()},
                                        std::pair{std::string(LV_PROGRAM) + " tiny", off}}) {
        Tmux t(command + kThenStatus, vars);
        ASSERT_TRUE(t.waitFor("status=254")) << t.screen();
        EXPECT_TRUE(t.waitFor("lvtool import info tiny")) << t.screen();
    }
    EXPECT_FALSE(inLibrary("tiny.lvc"));
}

TEST_F(LibraryE2e, AReadOnlyLibraryIsNotWrittenAndLvSaysWhatToRun) {
    // Root writes into any folder, so as root lv runs as an unprivileged user.
    std::string asUser;
    if (::geteuid() == 0) {
        if (shell("command -v setpriv").empty()) GTEST_SKIP() << "setpriv (util-linux) is not installed";
        asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        shell("chmod -R a+rX " + quote(dir));
    }
    shell("mkdir -p " + quote(library()) + "; chmod a-w " + quote(library()));
    Tmux t(asUser + LV_PROGRAM + " tiny" + kThenStatus, env());
    ASSERT_TRUE(t.waitFor("status=254")) << t.screen();
    EXPECT_TRUE(t.waitFor("the help library cannot be written")) << t.screen();
    EXPECT_TRUE(t.waitFor("lvtool import info tiny --into FOLDER")) << t.screen();
    EXPECT_FALSE(inLibrary("tiny.lvc"));
}

// Opens NAME in lv, waits for text, and leaves.
void opens(const std::string& name, const std::string& text, const std::vector<std::string>& env) {
    Tmux t(std::string(LV_PROGRAM) + " " + name, env);
    ASSERT_TRUE(t.waitFor(text)) << t.screen();
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
}

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

void replaceIn(const std::string& path, const std::string& from, const std::string& to) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    std::string s = text.str();
    s.replace(s.find(from), from.size(), to);
    std::ofstream(path) << s;
}

// A manual or page that changed since its import (on demand or by lvtool) is
// imported again as it opens; one that did not is opened as it is; with import
// turned off the card file as it was opens.
TEST_F(LibraryE2e, DocumentationThatChangedSinceItsImportIsImportedAgain) {
    int status = -1;
    shell(shellEnv() + quote(LVTOOL_PROGRAM) + " import man frob >/dev/null", &status);
    ASSERT_EQ(status, 0);
    std::vector<std::string> off = env();
    off.push_back("LV_NO_IMPORT=1");
    struct Case {
        const char* name;
        const char* file;
        std::string source;
        const char* before;
        const char* after;
    };
    for (const Case& c : {Case{"tiny", "tiny.lvc", dir + "/info/tiny.info", "top of tiny", "top, revised"},
                          Case{"frob", "frob.1.lvc", dir + "/man/man1/frob.1", "a widget gently",
                               "a widget, revised"}}) {
        SCOPED_TRACE(c.name);
        opens(c.name, c.before, env());
        const ino_t imported = inodeOf(library() + "/" + c.file);
        ASSERT_NE(imported, 0u);
        opens(c.name, c.before, env());
        EXPECT_EQ(inodeOf(library() + "/" + c.file), imported);   // not written again
        replaceIn(c.source, c.before, c.after);
        opens(c.name, c.before, off);
        opens(c.name, c.after, env());
        EXPECT_NE(inodeOf(library() + "/" + c.file), imported);
    }
    // Found by a keyword of the library, as context help finds it too.
    replaceIn(dir + "/info/tiny.info", "with care", "with more care");
    opens("Frobbing", "Frob the widget with more care.", env());
}

// A reference to a page that is installed but not in the library is a link;
// following it imports the page and opens it, and P comes back.
TEST_F(LibraryE2e, FollowingALinkToAPageNotImportedImportsIt) {
    std::ofstream(dir + "/man/man1/frob.1")
        << ".TH FROB 1\n.SH NAME\nfrob \\- frob a widget gently\n.SH DESCRIPTION\nThe frob page speaks; see\n"
           ".BR widget (1).\n";
    std::ofstream(dir + "/man/man1/widget.1")
        << ".TH WIDGET 1\n.SH NAME\nwidget \\- the widget itself\n.SH DESCRIPTION\nThe widget page.\n";
    int status = -1;
    shell(shellEnv() + quote(LVTOOL_PROGRAM) + " import man frob >/dev/null", &status);
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(inLibrary("widget.1.lvc"));
    Tmux t(std::string(LV_PROGRAM) + " frob", env());
    ASSERT_TRUE(t.waitFor("frob - frob a widget gently")) << t.screen();
    t.keys("PgDn");
    ASSERT_TRUE(t.waitFor("The frob page speaks; see widget(1).")) << t.screen();
    t.keys("Tab");
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("widget - the widget itself")) << t.screen();
    EXPECT_TRUE(inLibrary("widget.1.lvc"));
    t.keys("P");
    ASSERT_TRUE(t.waitFor("The frob page speaks; see widget(1).")) << t.screen();
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
}

// A damaged index is reported, never read; lvtool index makes it anew. Imports
// running together leave an index that holds all of them, and lookups during
// them never fail.
TEST_F(LibraryE2e, TheIndexIsMendedAfterDamageAndHoldsThroughConcurrentImports) {
    int status = -1;
    shell(shellEnv() + quote(LVTOOL_PROGRAM) + " import info tiny --into " + quote(library()), &status);
    ASSERT_EQ(status, 0);
    shell("printf 'XXXX' | dd of=" + quote(library() + "/.library-index") + " bs=1 seek=100 conv=notrunc 2>/dev/null");
    const std::string damaged = shell(shellEnv() + quote(LVTOOL_PROGRAM) + " apropos frob 2>&1", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(damaged.find("cannot be read: lvtool index mends it"), std::string::npos) << damaged;
    shell(shellEnv() + quote(LVTOOL_PROGRAM) + " index", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(shell(shellEnv() + quote(LVTOOL_PROGRAM) + " apropos frob", &status).find("Frobbing"),
              std::string::npos);

    for (int i = 0; i < 6; ++i)
        std::ofstream(dir + "/man/man1/page" + std::to_string(i) + ".1")
            << ".TH PAGE" << i << " 1\n.SH NAME\npage" << i << " \\- page number " << i << "\n";
    std::string imports;
    for (int i = 0; i < 6; ++i)
        imports += shellEnv() + quote(LVTOOL_PROGRAM) + " import man page" + std::to_string(i) + " >/dev/null & ";
    const std::string lookups = "for n in $(seq 40); do " + shellEnv() + quote(LVTOOL_PROGRAM) +
                                " apropos tiny >/dev/null 2>&1 || echo LOOKUP-FAILED; done";
    const std::string log = shell("( " + imports + lookups + "; wait ) 2>&1");
    EXPECT_EQ(log.find("LOOKUP-FAILED"), std::string::npos) << log;
    const std::string all = shell(shellEnv() + quote(LVTOOL_PROGRAM) + " apropos page number");
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(all.find("page" + std::to_string(i) + "(1)\t"), std::string::npos) << all;
}

}  // namespace
}  // namespace lv::e2e
